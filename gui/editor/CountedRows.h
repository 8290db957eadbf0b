#pragma once
// The display rows of an editor's first blocks, counted ahead of the layout. The editor lays
// blocks out only as they are shown and counts every other block as one row; counting the rows of
// the blocks up to one makes its firstLineNumber() exact. The count holds until the text above
// changes or the rows change shape, so on a long document it is paid once.

#include "editor/RowCounter.h"

#include <QElapsedTimer>
#include <QFont>

#include <algorithm>

class QPlainTextEdit;
class QTextBlock;
class QTextDocument;

class CountedRows {
public:
    // Counts the rows of `editor`'s blocks up to `block`: most from their characters' widths, the
    // rest laid out. With a budget it stops after about that many nanoseconds; it returns
    // whether `block` was reached.
    bool UpTo(const QPlainTextEdit& editor, const QTextBlock& block, qint64 budgetNs = -1);

    // An edit in the block numbered `block` leaves only the blocks before it counted.
    void EditedAt(int block) { counted_ = std::min(counted_, std::max(0, block)); }

private:
    // What the display rows of a block depend on; when it changes, every block is counted anew.
    struct Shape {
        qreal rowWidth; // 0 when lines do not wrap
        bool visible;
        int lineWrap;
        int wordWrap;
        QFont font;
        qreal tabStop;
        bool operator==(const Shape&) const = default;
    };
    static Shape ShapeOf(const QPlainTextEdit& editor);
    bool Count(QTextBlock block);

    int counted_ = 0; // the first blocks, this many, have their rows counted for shape_
    Shape shape_{};
    bool sizeChanged_ = false; // rows counted since the layout was last told the document's size
    QElapsedTimer sizeTold_;
    RowCounter counter_;
};

// The display row of `position` in `document` by the rows counted so far, exact once the blocks
// above it are counted, and its column in that row. Both lay its block out if it is not yet.
int CountedRow(const QTextDocument* document, int position);
int RowColumn(const QTextDocument* document, int position);
