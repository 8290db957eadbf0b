/*
 * Shows plain text with delimiters, keywords and numbers in their own colours, over a Qt editor
 * whose own text colour is transparent. A paint runs the base class first, then walks the visible
 * blocks and their wrapped rows; the visible stretch of a row is encoded, cut into pieces by the
 * lexer and drawn at the positions of Qt's layout. Edits, scrolling, keys and mouse buttons also
 * write the caret's line and column to a linked status bar. Lines are counted as displayed, so a
 * wrapped paragraph counts as several.
 */
#include "editor/TMemo.h"

#include "editor/Codepage.h"
#include "editor/Lexer.h"
#include "editor/PanelStatusBar.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cstdlib>

namespace {

const QColor DelimiterColour(255, 0, 0);
const QColor KeywordColour(0, 0, 255);
const QColor UnderlineColour(255, 128, 0);
const QColor NumberColour(0, 128, 0);
const QColor WordColour(0, 0, 0);
constexpr int UnderlineOffset = 13; // pixels below the row's top, whatever the font size

QColor PieceColour(ov::TokenKind kind)
{
    switch (kind) {
    case ov::TokenKind::Delimiters: return DelimiterColour;
    case ov::TokenKind::Keyword: return KeywordColour;
    case ov::TokenKind::Number: return NumberColour;
    case ov::TokenKind::Word: break;
    }
    return WordColour;
}

// Characters that have no glyph of their own in a row: drawing stops and resumes around them.
bool IsLayoutOnly(QChar c)
{
    return c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// A character outside the code page encodes as a negative number and counts as part of a word, in
// agreement with the 'A' that PaintRow gives the lexer in its place.
bool IsDelimiterChar(QChar c)
{
    const int byte = ov::EncodeCp1251(c.unicode());
    return byte >= 0 && ov::IsDelimiter(static_cast<unsigned char>(byte));
}

// Widens [from, to) to whole delimiter runs and words, so a piece cut by the visible edge
// is still classified as the whole word.
void WidenToPieces(QStringView row, qsizetype& from, qsizetype& to)
{
    // If the edge falls at index 6 of "x = while" and the space is a delimiter, `from` moves back
    // to 4, the start of the word. The search stays inside the row, so a word wrapped over two
    // rows is classified by its part in each.
    if (from < row.size()) {
        const bool delim = IsDelimiterChar(row[from]);
        while (from > 0 && IsDelimiterChar(row[from - 1]) == delim)
            --from;
    }
    if (to > 0) {
        const bool delim = IsDelimiterChar(row[to - 1]);
        while (to < row.size() && IsDelimiterChar(row[to]) == delim)
            ++to;
    }
}

} // namespace

TMemo::TMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    ApplyPalette();
    connect(this, &QPlainTextEdit::textChanged, this, &TMemo::TextChanged);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        UpdateCaretStatus();
        RepaintAll();
    });
}

// The base class draws background, selection and caret; the text itself is drawn by paintEvent,
// so the base class's glyphs are made transparent.
void TMemo::ApplyPalette()
{
    QPalette pal = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Text, Qt::transparent);
        pal.setColor(group, QPalette::HighlightedText, Qt::transparent);
        pal.setColor(group, QPalette::Highlight, QColor(173, 214, 255));
    }
    setPalette(pal);
}

int TMemo::FirstVisibleLine() const
{
    const QTextBlock block = firstVisibleBlock();
    if (!block.isValid())
        return 0;
    // Within a wrapped block the view may start at one of its later lines.
    const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
    const QTextLayout* layout = block.layout();
    int inside = 0;
    // Passes the lines that end at or above the viewport's top, but never the block's last. With
    // box.top() at -40 and line bottoms at 20, 40 and 60, the first two are passed and `inside` is
    // 2.
    while (inside + 1 < layout->lineCount() && box.top() + layout->lineAt(inside).naturalTextRect().bottom() <= 0)
        ++inside;
    return block.firstLineNumber() + inside;
}

// An estimate from the font, not the layout: a row is taken as the pixel size plus 2, and a
// partial row is dropped. A height of 400 with 16-pixel text gives 400 / 18 = 22.
int TMemo::VisibleLineCount() const
{
    return height() / (QFontInfo(font()).pixelSize() + 2);
}

// Zero-based. With a selection this is the line where the selection starts, whichever end the
// caret is at; a block not yet laid out gives its first line.
int TMemo::CaretLine() const
{
    const QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const QTextBlock block = document()->findBlock(start);
    const QTextLine line = block.layout()->lineForTextPosition(start - block.position());
    return block.firstLineNumber() + (line.isValid() ? line.lineNumber() : 0);
}

int TMemo::CaretColumn() const
{
    const int start = textCursor().selectionStart();
    const QTextBlock block = document()->findBlock(start);
    const QTextLine line = block.layout()->lineForTextPosition(start - block.position());
    // Columns restart at each wrapped row: for a block at 100 whose row starts at 80 within it,
    // position 185 is column 5.
    const int rowStart = block.position() + (line.isValid() ? line.textStart() : 0);
    return start - rowStart;
}

// Lines are shown from 1 and columns from 0. The linked bar needs at least three panels, as
// indexes 1 and 2 are written unchecked.
void TMemo::UpdateCaretStatus()
{
    if (!statusLink_)
        return;
    statusLink_->setPanelText(1, QString::number(CaretLine() + 1));
    statusLink_->setPanelText(2, QString::number(CaretColumn()));
}

void TMemo::InsertAtCaret(const QString& text)
{
    textCursor().insertText(text);
    // Dropping the history means neither this insertion nor any earlier edit can be undone.
    document()->clearUndoRedoStacks();
}

void TMemo::RepaintAll()
{
    // The text is painted on the viewport, so updating the editor widget itself would not redraw
    // it. This only schedules a paint, so handlers may call it before the base class has done its
    // work.
    viewport()->update();
}

void TMemo::TextChanged()
{
    UpdateCaretStatus();
    RepaintAll();
}

bool TMemo::event(QEvent* e)
{
    // The base class would accept this event for its own editing keys, and the window's shortcut
    // would then not fire. Ignoring it for a reserved sequence leaves the key to the shortcut.
    if (e->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(e);
        const QKeySequence pressed(key->keyCombination());
        if (std::any_of(reserved_.begin(), reserved_.end(),
                        [&](const QKeySequence& k) { return k.matches(pressed) == QKeySequence::ExactMatch; })) {
            e->ignore();
            return false;
        }
    }
    return QPlainTextEdit::event(e);
}

void TMemo::keyPressEvent(QKeyEvent* e)
{
    // The base class has not handled the key yet, so this shows the caret as it was before the
    // press; the release handler reads it again.
    UpdateCaretStatus();
    QPlainTextEdit::keyPressEvent(e);
}

void TMemo::keyReleaseEvent(QKeyEvent* e)
{
    UpdateCaretStatus();
    QPlainTextEdit::keyReleaseEvent(e);
}

void TMemo::mousePressEvent(QMouseEvent* e)
{
    UpdateCaretStatus();
    QPlainTextEdit::mousePressEvent(e);
}

void TMemo::mouseReleaseEvent(QMouseEvent* e)
{
    UpdateCaretStatus();
    QPlainTextEdit::mouseReleaseEvent(e);
}

void TMemo::resizeEvent(QResizeEvent* e)
{
    RepaintAll();
    QPlainTextEdit::resizeEvent(e);
}

void TMemo::moveEvent(QMoveEvent* e)
{
    RepaintAll();
    QPlainTextEdit::moveEvent(e);
}

void TMemo::wheelEvent(QWheelEvent* e)
{
    RepaintAll();
    QPlainTextEdit::wheelEvent(e);
}

void TMemo::changeEvent(QEvent* e)
{
    QPlainTextEdit::changeEvent(e);
    // ApplyPalette itself causes a palette change, so the test for transparent text is what ends
    // the recursion.
    if (e->type() == QEvent::PaletteChange && palette().color(QPalette::Text) != Qt::transparent)
        ApplyPalette();
}

void TMemo::paintEvent(QPaintEvent* e)
{
    // Must come first: the background and selection it paints would otherwise cover the coloured
    // text.
    QPlainTextEdit::paintEvent(e);

    QPainter painter(viewport());
    // The colouring takes the face and size of the editor font, not its style.
    QFont face(font().family());
    face.setPointSizeF(font().pointSizeF());
    face.setStyleHint(QFont::TypeWriter);
    painter.setFont(face);

    const QRectF clip = e->rect();
    const QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(offset);
        if (box.top() > clip.bottom())
            break;
        if (!block.isVisible() || box.bottom() < clip.top())
            continue;
        const QTextLayout* layout = block.layout();
        const QString text = block.text();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const qreal top = box.top() + line.y();
            if (top > clip.bottom())
                break;
            if (top + line.height() >= clip.top())
                PaintRow(painter, line, text, box.topLeft(), clip);
        }
    }
}

// Draws the visible part of one display row, piece by piece, each at the x where the layout
// puts its first character, so glyphs sit where the caret and the selection expect them.
void TMemo::PaintRow(QPainter& painter, const QTextLine& line, const QString& text, QPointF origin,
                     const QRectF& clip)
{
    const QStringView row = QStringView(text).mid(line.textStart(), line.textLength());

    // xToCursor rounds to the nearest gap between characters, so one more character is taken on
    // each side to keep one that is partly in view. Its result counts from the block's start,
    // hence the subtraction of textStart().
    qsizetype from = std::max(0, line.xToCursor(clip.left() - origin.x()) - line.textStart() - 1);
    qsizetype to = std::min<qsizetype>(row.size(), line.xToCursor(clip.right() - origin.x()) - line.textStart() + 1);
    if (from >= to)
        return;
    WidenToPieces(row, from, to);


    const QStringView visible = row.mid(from, to - from);
    rowBytes_.clear();
    ov::EncodeCp1251(std::u16string_view(reinterpret_cast<const char16_t*>(visible.utf16()), visible.size()),
                     rowBytes_, 'A'); // a character outside the code page lexes as a word character

    const qreal top = origin.y() + line.y();
    const qreal baseline = top + line.ascent();
    // Each character became one byte, so a piece's byte offset is also a character offset. With
    // textStart() 80 and `from` 4, a piece at offset 6 starts at text[90].
    const int rowStart = line.textStart() + int(from);
    ov::CutRow(rowBytes_, [&](const ov::Piece& piece) {
        const int start = rowStart + int(piece.offset);
        const int end = start + int(piece.length);
        painter.setPen(PieceColour(piece.kind));
        int segment = start;
        // Runs one step past the last character to draw the final segment, without reading
        // text[end]. For "ab", a tab and "cd", it draws "ab", skips the tab and draws "cd" at its
        // own x.
        for (int i = start; i <= end; ++i) {
            if (i < end && !IsLayoutOnly(text[i]))
                continue;
            if (i > segment)
                painter.drawText(QPointF(origin.x() + line.cursorToX(segment), baseline),
                                 text.mid(segment, i - segment));
            segment = i + 1;
        }
        if (piece.kind == ov::TokenKind::Keyword) {
            QPen dotted(UnderlineColour, 1, Qt::DotLine);
            painter.setPen(dotted);
            const qreal y = top + UnderlineOffset;
            painter.drawLine(QPointF(origin.x() + line.cursorToX(start), y),
                             QPointF(origin.x() + line.cursorToX(end), y));
        }
    });
}
