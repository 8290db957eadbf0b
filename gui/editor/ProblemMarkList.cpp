#include "editor/ProblemMarkList.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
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

// Where the visible text begins and ends: the start of the first visible block and the end of the
// last block that reaches into the viewport.
std::pair<int, int> VisibleText(const ShownPart& shown)
{
    int end = 0;
    for (QTextBlock block = shown.first; block.isValid(); block = block.next()) {
        if (shown.Box(block).top() > shown.height)
            break;
        end = block.position() + block.length();
    }
    return {shown.first.isValid() ? shown.first.position() : 0, end};
}

// Where the text of `mark` stands on the visible display rows, one rectangle per row, in the
// viewport's coordinates: wrapped rows included, as the layout places the characters. Marks
// outside the `visible` text are not looked for, which would lay out the blocks between them and
// the view; telling them apart costs two comparisons, so that a page of many marks paints quickly.
QList<QRectF> MarkRows(const ProblemMark& mark, const ShownPart& shown, std::pair<int, int> visible)
{
    QList<QRectF> rows;
    QTextBlock block = shown.first;
    if (!block.isValid() || mark.end <= visible.first || mark.begin >= visible.second)
        return rows;
    if (mark.begin > block.position())
        block = block.document()->findBlock(mark.begin);
    for (; block.isValid() && block.position() < mark.end; block = block.next()) {
        const QRectF box = shown.Box(block);
        if (box.top() > shown.height)
            break;
        const QTextLayout* layout = block.layout();
        for (int i = 0; block.isVisible() && i < layout->lineCount(); ++i) {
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

} // namespace

// A plain text edit's layout gives each block's size alone, its top at 0: the edit stacks the
// blocks one under the other from the first visible one, which stands at the view's offset.
QRectF ShownPart::Box(const QTextBlock& block) const
{
    const QAbstractTextDocumentLayout* layout = block.document()->documentLayout();
    qreal top = offset.y();
    for (QTextBlock above = first; above.isValid() && above.blockNumber() < block.blockNumber(); above = above.next())
        top += layout->blockBoundingRect(above).height();
    return layout->blockBoundingRect(block).translated(offset.x(), top);
}

// Marks after an edit move with the text; a mark that the edit changes inside is dropped until
// the marks are set again, since what is wrong there may have changed.
void ProblemMarkList::Move(int from, int removed, int added)
{
    const int delta = added - removed;
    marks_.removeIf([&](const ProblemMark& mark) {
        return mark.begin < from + removed && from < mark.end && (removed > 0 || from > mark.begin);
    });
    for (ProblemMark& mark : marks_) {
        if (mark.begin >= from + removed) {
            mark.begin += delta;
            mark.end += delta;
        }
    }
}

void ProblemMarkList::Paint(QPainter& painter, const QRectF& clip, const ShownPart& shown) const
{
    painter.setPen(QPen(QColor(colour_), 1));
    const std::pair<int, int> visible = VisibleText(shown);
    for (const ProblemMark& mark : marks_) {
        for (const QRectF& row : MarkRows(mark, shown, visible)) {
            if (row.intersects(clip))
                DrawWave(painter, row);
        }
    }
}

QString ProblemMarkList::MessagesAt(QPointF point, const ShownPart& shown) const
{
    QStringList messages;
    const std::pair<int, int> visible = VisibleText(shown);
    for (const ProblemMark& mark : marks_) {
        const QList<QRectF> rows = MarkRows(mark, shown, visible);
        const bool under = std::any_of(rows.begin(), rows.end(), [&](const QRectF& row) { return row.contains(point); });
        if (under && !messages.contains(mark.message))
            messages << mark.message;
    }
    return messages.join(u'\n');
}
