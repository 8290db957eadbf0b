#include "convert/OneLineBox.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

// Between the frame and the text, as in the platform's line edit.
constexpr int HorizontalMargin = 2;
constexpr int VerticalMargin = 1;
// A slice this long that is still narrower than the box (zero-width characters) is shown as it is.
constexpr qsizetype LongestSlice = 1 << 16;

// Characters the line edit draws as a space: control characters other than TAB, and breaks.
bool ShownAsSpace(QChar c)
{
    return (c.unicode() < 0x20 && c != u'\t') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator
        || c == QChar::ObjectReplacementCharacter;
}

} // namespace

void OneLineBox::InitFrameOption(QStyleOptionFrame& option) const
{
    option.initFrom(this);
    option.rect = contentsRect();
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (readOnly_)
        option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
}

QRect OneLineBox::ContentsArea() const
{
    QStyleOptionFrame option;
    InitFrameOption(option);
    return style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
}

// The line of text: inside the frame, a margin in from each side, centred from top to bottom.
QRectF OneLineBox::TextRect() const
{
    const QRect contents = ContentsArea();
    const int height = fontMetrics().height();
    return QRectF(contents.left() + HorizontalMargin, contents.top() + (contents.height() - height + 1) / 2,
                  contents.width() - 2 * HorizontalMargin, height);
}

qreal OneLineBox::CaretWidth() const
{
    return style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
}

qreal OneLineBox::AverageCharWidth() const
{
    return std::max<qreal>(1, QFontMetricsF(font()).averageCharWidth());
}

// Where the caret is drawn, with a pixel to spare on each side: all that a blink repaints.
QRect OneLineBox::CaretRect() const
{
    UpdateView();
    const QRectF text = TextRect();
    const qreal x = text.left() + ShownX(cursor_);
    return QRectF(x - 1, text.top() - 1, CaretWidth() + 2, std::max(text.height(), shown_.lineAt(0).height()) + 2)
        .toAlignedRect();
}

qreal OneLineBox::ShownX(qsizetype position) const
{
    return shown_.lineAt(0).cursorToX(int(position - first_));
}

// The cursor position under x; left or right of the text it lies further out the further out
// x is, so that dragging past an edge scrolls.
qsizetype OneLineBox::IndexAt(qreal x) const
{
    UpdateView();
    const QRectF text = TextRect();
    if (x < text.left() && first_ > 0)
        return ClusterStart(std::max<qsizetype>(0, first_ - 1 - qsizetype((text.left() - x) / AverageCharWidth())));
    const qsizetype index = first_ + shown_.lineAt(0).xToCursor(x - text.left());
    if (x > text.right() && shownEnd_ < text_.size())
        return ClusterStart(std::min(text_.size(), index + 1 + qsizetype((x - text.right()) / AverageCharWidth())));
    return index;
}

// Brings the view up to date after a change: the caret in view, scrolled as little as it takes,
// and no room left empty at the right while text is hidden at the left.
void OneLineBox::UpdateView() const
{
    if (!viewStale_)
        return;
    viewStale_ = false;
    const qreal room = TextRect().width() - CaretWidth();
    first_ = ClusterStart(std::min({first_, cursor_, text_.size()}));
    LayOutShown();
    if (cursor_ > shownEnd_ || ShownX(cursor_) > room) {
        first_ = FirstShownBefore(cursor_, room);
        LayOutShown();
    }
    if (first_ > 0 && shownEnd_ == text_.size() && ShownX(shownEnd_) < room) {
        first_ = std::min(first_, FirstShownBefore(text_.size(), room));
        LayOutShown();
    }
}

// Lays out the text from first_ on, as far as the box is wide.
void OneLineBox::LayOutShown() const
{
    const qreal width = TextRect().width();
    for (qsizetype count = qsizetype(width / AverageCharWidth()) + 16;; count *= 2) {
        shownEnd_ = std::min(text_.size(), first_ + count);
        if (shownEnd_ < text_.size() && text_[shownEnd_].isLowSurrogate())
            ++shownEnd_;
        LayOutSlice(shown_, first_, shownEnd_);
        if (shownEnd_ == text_.size() || count >= LongestSlice || shown_.lineAt(0).naturalTextWidth() > width)
            return;
    }
}

// The first cursor position from which the text up to `end` fits into `room`.
qsizetype OneLineBox::FirstShownBefore(qsizetype end, qreal room) const
{
    QTextLayout layout;
    for (qsizetype count = qsizetype(room / AverageCharWidth()) + 16;; count *= 2) {
        qsizetype from = std::max<qsizetype>(0, end - count);
        if (from > 0 && text_[from].isLowSurrogate())
            --from;
        LayOutSlice(layout, from, end);
        const QTextLine line = layout.lineAt(0);
        const qreal endX = line.cursorToX(int(end - from));
        if (endX <= room && from > 0 && count < LongestSlice)
            continue;
        int index = endX <= room ? 0 : line.xToCursor(endX - room);
        while (index < end - from && line.cursorToX(index) < endX - room)
            index = layout.nextCursorPosition(index);
        return from + index;
    }
}

void OneLineBox::LayOutSlice(QTextLayout& layout, qsizetype from, qsizetype to) const
{
    QString slice = text_.mid(from, to - from);
    std::replace_if(slice.begin(), slice.end(), ShownAsSpace, QChar(u' '));
    layout.setText(slice);
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
}

QList<QTextLayout::FormatRange> OneLineBox::ShownSelection(const QPalette& palette) const
{
    const qsizetype from = std::max(SelectionStart(), first_);
    const qsizetype to = std::min(SelectionEnd(), shownEnd_);
    if (from >= to)
        return {};
    QTextLayout::FormatRange range;
    range.start = int(from - first_);
    range.length = int(to - from);
    range.format.setBackground(palette.brush(QPalette::Highlight));
    range.format.setForeground(palette.brush(QPalette::HighlightedText));
    return {range};
}

void OneLineBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame option;
    InitFrameOption(option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    UpdateView();
    painter.setClipRect(style()->subElementRect(QStyle::SE_LineEditContents, &option, this));
    painter.setPen(option.palette.color(QPalette::Text));
    const QPointF origin = TextRect().topLeft();
    shown_.draw(&painter, origin, ShownSelection(option.palette));
    if (hasFocus() && caretShown_ && !readOnly_)
        shown_.drawCursor(&painter, origin, int(cursor_ - first_), int(CaretWidth()));
}

void OneLineBox::RestartBlink()
{
    caretShown_ = true;
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && !readOnly_ && flashTime > 0)
        blink_.start(flashTime / 2, this);
    else
        blink_.stop();
    update();
}

QSize OneLineBox::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return FrameAround(QSize(metrics.horizontalAdvance(u'x') * 17, metrics.height()));
}

QSize OneLineBox::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return FrameAround(QSize(metrics.maxWidth(), metrics.height()));
}

QSize OneLineBox::FrameAround(QSize text) const
{
    QStyleOptionFrame option;
    InitFrameOption(option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option,
                                     text + QSize(2 * HorizontalMargin, 2 * VerticalMargin), this);
}
