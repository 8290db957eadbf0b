#include "editor/ProblemMarkList.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

constexpr int WaveHeight = 2; // pixels from the wave's crests to its troughs, and half its period

// A zigzag along the bottom pixel row of `row`, which is where a broken tag's text stands.
void DrawWave(QPainter& painter, const QRectF& row)
{
    const int bottom = int(row.bottom()) - 1;
    const int left = int(row.left());
    const int right = int(std::ceil(row.right()));
    QPolygon wave;
    for (int x = left, step = 0; x <= right; x += WaveHeight, ++step)
        wave << QPoint(x, bottom - (step % 2) * WaveHeight);
    painter.drawPolyline(wave);
}

// Where the text of `mark` stands on the visible display rows, one rectangle per row, in the
// viewport's coordinates: wrapped rows included, as the layout places the characters.
QList<QRectF> MarkRows(const ProblemMark& mark, const QList<ShownBlock>& shown)
{
    QList<QRectF> rows;
    for (const auto& [block, box] : shown) {
        if (block.position() >= mark.end || block.position() + block.length() <= mark.begin || !block.isVisible())
            continue;
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int start = std::max(mark.begin - block.position(), line.textStart());
            const int end = std::min(mark.end - block.position(), line.textStart() + line.textLength());
            if (start < end)
                rows << QRectF(QPointF(box.left() + line.cursorToX(start), box.top() + line.y()),
                               QPointF(box.left() + line.cursorToX(end), box.top() + line.y() + line.height()));
        }
    }
    return rows;
}

bool BeginsBefore(const ProblemMark& a, const ProblemMark& b)
{
    return a.begin < b.begin;
}

} // namespace

QList<ShownBlock> ShownPart::Blocks() const
{
    QList<ShownBlock> blocks;
    QPointF top = offset;
    for (QTextBlock block = first; block.isValid() && top.y() <= height; block = block.next()) {
        const QRectF box = block.document()->documentLayout()->blockBoundingRect(block).translated(top);
        blocks.append({block, box});
        top.ry() += box.height();
    }
    return blocks;
}

std::optional<MarkChange> ProblemMarkList::Set(QList<ProblemMark> marks)
{
    if (!std::is_sorted(marks.cbegin(), marks.cend(), BeginsBefore))
        std::stable_sort(marks.begin(), marks.end(), BeginsBefore);
    const std::optional<MarkChange> change = Difference(marks_, marks);
    marks_ = std::move(marks);
    NoteReach();
    return change;
}

// Both lists in order of their beginnings: what lies between the marks they share at either end.
std::optional<MarkChange> ProblemMarkList::Difference(const QList<ProblemMark>& before, const QList<ProblemMark>& after)
{
    const auto [oldFirst, newFirst] = std::mismatch(before.begin(), before.end(), after.begin(), after.end());
    if (oldFirst == before.end() && newFirst == after.end())
        return std::nullopt;
    const auto [oldLast, newLast] = std::mismatch(before.rbegin(), std::make_reverse_iterator(oldFirst), after.rbegin(),
                                                  std::make_reverse_iterator(newFirst));
    MarkChange change{INT_MAX, 0};
    const auto widen = [&change](const ProblemMark& mark) {
        change.begin = std::min(change.begin, mark.begin);
        change.end = std::max(change.end, mark.end);
    };
    std::for_each(oldFirst, oldLast.base(), widen);
    std::for_each(newFirst, newLast.base(), widen);
    return change;
}

void ProblemMarkList::NoteReach()
{
    reach_.resize(std::size_t(marks_.size()));
    int furthest = 0;
    for (qsizetype i = 0; i < marks_.size(); ++i)
        reach_[std::size_t(i)] = furthest = std::max(furthest, marks_[i].end);
}

// Those before the first whose reach passes the first shown character end before it; those from
// the first that begins after the last shown character begin after it.
std::span<const ProblemMark> ProblemMarkList::Near(const QList<ShownBlock>& shown) const
{
    if (shown.isEmpty())
        return {};
    const int top = shown.first().block.position();
    const QTextBlock& last = shown.last().block;
    const int bottom = last.position() + last.length();
    const auto first = std::size_t(std::upper_bound(reach_.begin(), reach_.end(), top) - reach_.begin());
    const std::span<const ProblemMark> marks(marks_.constData(), std::size_t(marks_.size()));
    const auto after = std::partition_point(marks.begin() + first, marks.end(),
                                            [&](const ProblemMark& mark) { return mark.begin < bottom; });
    return {marks.begin() + first, after};
}

// Marks after an edit move with the text; a mark that the edit changes inside is dropped until
// the marks are set again, since what is wrong there may have changed.
bool ProblemMarkList::Move(int from, int removed, int added)
{
    const int delta = added - removed;
    const qsizetype dropped = marks_.removeIf([&](const ProblemMark& mark) {
        return mark.begin < from + removed && from < mark.end && (removed > 0 || from > mark.begin);
    });
    for (ProblemMark& mark : marks_) {
        if (mark.begin >= from + removed) {
            mark.begin += delta;
            mark.end += delta;
        }
    }
    NoteReach();
    return dropped > 0;
}

void ProblemMarkList::Paint(QPainter& painter, const QRectF& clip, const QList<ShownBlock>& shown) const
{
    if (marks_.isEmpty())
        return;
    painter.setPen(QPen(QColor(colour_), 1));
    for (const ProblemMark& mark : Near(shown)) {
        for (const QRectF& row : MarkRows(mark, shown)) {
            if (row.intersects(clip))
                DrawWave(painter, row);
        }
    }
}

QString ProblemMarkList::MessagesAt(QPointF point, const QList<ShownBlock>& shown) const
{
    QStringList messages;
    for (const ProblemMark& mark : Near(shown)) {
        const QList<QRectF> rows = MarkRows(mark, shown);
        const bool under = std::any_of(rows.begin(), rows.end(), [&](const QRectF& row) { return row.contains(point); });
        if (under && !messages.contains(mark.message))
            messages << mark.message;
    }
    return messages.join(u'\n');
}
