#pragma once
// The broken tags marked in the editor, each by a wavy line under its text and explained by a tool
// tip. Until they are set again they move with the text; a mark that an edit touches is dropped.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextBlock>

#include <optional>
#include <span>
#include <vector>

class QPainter;

// A broken tag to mark in the editor: its span in the document and what is wrong with it.
struct ProblemMark {
    int begin;
    int end;
    QString message;

    bool operator==(const ProblemMark&) const = default;
};

// The text from `begin` to `end` holds every mark that one list has and another has not.
struct MarkChange {
    int begin;
    int end;
};

// A block the editor shows and where it stands, in the viewport's coordinates.
struct ShownBlock {
    QTextBlock block;
    QRectF box;
};

// The part of the document the editor shows, which is all the marks are looked for in.
struct ShownPart {
    QTextBlock first; // the first visible block
    QPointF offset;   // where the first visible block's top left stands in the viewport
    int height;       // the viewport's height
    // The blocks from the first visible one down to the viewport's bottom. The layout gives each
    // block's size alone, so each stands below the one before, as the editor paints them.
    QList<ShownBlock> Blocks() const;
};

class ProblemMarkList {
public:
    // Broken tags are marked in a colour that no piece of markup is drawn in.
    static constexpr QRgb ProblemColour = 0xCC00CC;

    explicit ProblemMarkList(QRgb colour = ProblemColour) : colour_(colour) {}

    // Where the new marks differ from those set before; nothing when they are the same.
    std::optional<MarkChange> Set(QList<ProblemMark> marks);
    const QList<ProblemMark>& List() const { return marks_; }

    // Follows an edit of the text: `removed` characters at `from` became `added` ones. Tells
    // whether a mark the edit touched was dropped.
    bool Move(int from, int removed, int added);

    // `shown` is what ShownPart::Blocks gives, found once for both lists of a paint.
    void Paint(QPainter& painter, const QRectF& clip, const QList<ShownBlock>& shown) const;
    // The messages of the marks under `point` in the viewport, one a line.
    QString MessagesAt(QPointF point, const QList<ShownBlock>& shown) const;

private:
    static std::optional<MarkChange> Difference(const QList<ProblemMark>& before, const QList<ProblemMark>& after);
    // Notes how far the marks reach, for Near.
    void NoteReach();
    // The marks that may reach into the shown blocks, found without walking the others: a paint
    // (every caret blink) looks at the few marks in view even when the page has a hundred thousand.
    std::span<const ProblemMark> Near(const QList<ShownBlock>& shown) const;

    QList<ProblemMark> marks_; // in order of their beginnings
    std::vector<int> reach_;   // reach_[i]: the furthest end among marks_[0..i]
    QRgb colour_;
};
