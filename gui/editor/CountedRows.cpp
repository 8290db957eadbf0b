#include "editor/CountedRows.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

constexpr qint64 SizeToldMs = 100;

// The display row of `position` inside its own block, laying that block out if it is not yet.
QTextLine RowAt(const QTextBlock& block, int position)
{
    if (block.layout()->lineCount() == 0)
        block.document()->documentLayout()->blockBoundingRect(block);
    return block.layout()->lineForTextPosition(position - block.position());
}

} // namespace

bool CountedRows::UpTo(const QPlainTextEdit& editor, const QTextBlock& block, qint64 budgetNs)
{
    const QTextDocument* document = editor.document();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    const Shape shape = ShapeOf(editor);
    if (shape != shape_) {
        shape_ = shape;
        counted_ = 0;
        const QTextOption::WrapMode wrap = document->defaultTextOption().wrapMode();
        counter_.Reset(shape.font, shape.rowWidth, layout,
                       wrap == QTextOption::WordWrap || wrap == QTextOption::WrapAtWordBoundaryOrAnywhere);
    }
    const int target = block.blockNumber() + 1;
    // A local count: laying a block out may resize the scroll bar and so come back here.
    int counted = counted_;
    bool recounted = false;
    QElapsedTimer clock;
    clock.start();
    for (QTextBlock b = document->findBlockByNumber(counted); counted < target && b.isValid(); b = b.next()) {
        if (b.layout()->lineCount() == 0)
            recounted = Count(b) || recounted;
        ++counted;
        if (budgetNs >= 0 && counted % 32 == 0 && clock.nsecsElapsed() >= budgetNs)
            break;
    }
    counted_ = std::max(counted_, counted);
    // Rows counted without the layout change the document's height as laying out would have. The
    // scroll bar follows a few times a second and when the count is done: redrawn after every
    // slice, it would take as long as the counting.
    sizeChanged_ = sizeChanged_ || recounted;
    const bool done = counted >= target;
    if (sizeChanged_ && (done || !sizeTold_.isValid() || sizeTold_.elapsed() >= SizeToldMs)) {
        sizeChanged_ = false;
        sizeTold_.start();
        emit layout->documentSizeChanged(layout->documentSize());
    }
    return done;
}

// Gives a block not laid out its rows, by its characters' widths or else by laying it out;
// returns whether the count changed without the layout knowing.
bool CountedRows::Count(QTextBlock block)
{
    const std::optional<int> rows = counter_.Rows(block);
    if (!rows) {
        block.document()->documentLayout()->blockBoundingRect(block);
        return false;
    }
    if (*rows == block.lineCount())
        return false;
    block.setLineCount(*rows);
    return true;
}

CountedRows::Shape CountedRows::ShapeOf(const QPlainTextEdit& editor)
{
    const bool wraps = editor.lineWrapMode() != QPlainTextEdit::NoWrap;
    // The width the layout breaks rows at.
    const qreal rowWidth = wraps ? editor.viewport()->width() - 2 * editor.document()->documentMargin() : 0;
    return {rowWidth, editor.isVisible(), int(editor.lineWrapMode()), int(editor.wordWrapMode()), editor.font(),
            editor.tabStopDistance()};
}

int CountedRow(const QTextDocument* document, int position)
{
    const QTextBlock block = document->findBlock(position);
    const QTextLine line = RowAt(block, position);
    return block.firstLineNumber() + (line.isValid() ? line.lineNumber() : 0);
}

int RowColumn(const QTextDocument* document, int position)
{
    const QTextBlock block = document->findBlock(position);
    const QTextLine line = RowAt(block, position);
    return position - block.position() - (line.isValid() ? line.textStart() : 0);
}
