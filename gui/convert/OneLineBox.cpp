#include "convert/OneLineBox.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>

#include <algorithm>
#include <optional>

namespace {

// Between the frame and the text, as in the platform's line edit.
constexpr int HorizontalMargin = 2;
constexpr int VerticalMargin = 1;
// Characters looked at on each side of a position, at first, to find the cluster or word edges.
constexpr qsizetype StepWindow = 256;
// A slice this long that is still narrower than the box (zero-width characters) is shown as it is.
constexpr qsizetype LongestSlice = 1 << 16;

// Characters the line edit draws as a space: control characters other than TAB, and breaks.
bool ShownAsSpace(QChar c)
{
    return (c.unicode() < 0x20 && c != u'\t') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator
        || c == QChar::ObjectReplacementCharacter;
}

using Command = OneLineBox::Command;

struct KeyCommand {
    QKeySequence::StandardKey key;
    Command command;
    bool select;
};

constexpr KeyCommand KeyCommands[] = {
    {QKeySequence::MoveToNextChar, Command::NextChar, false},
    {QKeySequence::SelectNextChar, Command::NextChar, true},
    {QKeySequence::MoveToPreviousChar, Command::PreviousChar, false},
    {QKeySequence::SelectPreviousChar, Command::PreviousChar, true},
    {QKeySequence::MoveToNextWord, Command::NextWord, false},
    {QKeySequence::SelectNextWord, Command::NextWord, true},
    {QKeySequence::MoveToPreviousWord, Command::PreviousWord, false},
    {QKeySequence::SelectPreviousWord, Command::PreviousWord, true},
    {QKeySequence::MoveToStartOfLine, Command::Start, false},
    {QKeySequence::SelectStartOfLine, Command::Start, true},
    {QKeySequence::MoveToStartOfDocument, Command::Start, false},
    {QKeySequence::SelectStartOfDocument, Command::Start, true},
    {QKeySequence::MoveToEndOfLine, Command::End, false},
    {QKeySequence::SelectEndOfLine, Command::End, true},
    {QKeySequence::MoveToEndOfDocument, Command::End, false},
    {QKeySequence::SelectEndOfDocument, Command::End, true},
    {QKeySequence::SelectAll, Command::SelectAll, false},
    {QKeySequence::Copy, Command::Copy, false},
    {QKeySequence::Cut, Command::Cut, false},
    {QKeySequence::Paste, Command::Paste, false},
    {QKeySequence::Undo, Command::Undo, false},
    {QKeySequence::Redo, Command::Redo, false},
    {QKeySequence::Delete, Command::DeleteNext, false},
    {QKeySequence::Backspace, Command::DeletePrevious, false},
    {QKeySequence::DeleteEndOfWord, Command::DeleteWordNext, false},
    {QKeySequence::DeleteStartOfWord, Command::DeleteWordPrevious, false},
};

std::optional<KeyCommand> CommandFor(QKeyEvent* e)
{
    for (const KeyCommand& command : KeyCommands)
        if (e->matches(command.key))
            return command;
    // Shift+Backspace deletes like Backspace, as in the platform's line edit.
    if (e->key() == Qt::Key_Backspace && !(e->modifiers() & ~Qt::ShiftModifier))
        return KeyCommand{QKeySequence::Backspace, Command::DeletePrevious, false};
    return std::nullopt;
}

// Text a key types: printable, and not a shortcut with Ctrl held.
QString TypedText(const QKeyEvent* e)
{
    const QString text = e->text();
    if (text.isEmpty() || !text.front().isPrint() || (e->modifiers() & Qt::ControlModifier))
        return {};
    return text;
}

QClipboard* Clipboard()
{
    return QGuiApplication::clipboard();
}

} // namespace

OneLineBox::OneLineBox(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    setBackgroundRole(QPalette::Base);
    shown_.setCacheEnabled(true);
}

void OneLineBox::setText(const QString& text)
{
    text_ = text;
    ResetEdits();
}

// An empty box shares `more` instead of copying it.
void OneLineBox::append(const QString& more)
{
    if (text_.isEmpty())
        text_ = more;
    else
        text_.append(more);
    ResetEdits();
}

void OneLineBox::ResetEdits()
{
    edits_.clear();
    done_ = 0;
    typing_ = false;
    cursor_ = anchor_ = text_.size();
    TextChanged();
}

void OneLineBox::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    RestartBlink();
    update();
}

void OneLineBox::setCursorPosition(qsizetype position)
{
    MoveTo(std::clamp<qsizetype>(position, 0, text_.size()), false);
}

QString OneLineBox::selectedText() const
{
    return text_.mid(SelectionStart(), SelectionEnd() - SelectionStart());
}

void OneLineBox::setSelection(qsizetype anchor, qsizetype position)
{
    anchor_ = std::clamp<qsizetype>(anchor, 0, text_.size());
    MoveTo(std::clamp<qsizetype>(position, 0, text_.size()), true);
}

void OneLineBox::selectAll()
{
    setSelection(0, text_.size());
}

void OneLineBox::copy() const
{
    if (hasSelectedText())
        Clipboard()->setText(selectedText());
}

void OneLineBox::cut()
{
    if (readOnly_ || !hasSelectedText())
        return;
    copy();
    insert({});
}

void OneLineBox::paste()
{
    if (!readOnly_)
        insert(Clipboard()->text());
}

void OneLineBox::undo()
{
    if (readOnly_ || done_ == 0)
        return;
    Apply(edits_[--done_], false);
}

void OneLineBox::redo()
{
    if (readOnly_ || done_ == edits_.size())
        return;
    Apply(edits_[done_++], true);
}

void OneLineBox::insert(QStringView text)
{
    Replace(SelectionStart(), SelectionEnd(), text, false);
}

// Replaces [from, to) with `with` as one undo step; typed text joins the typing just before it.
void OneLineBox::Replace(qsizetype from, qsizetype to, QStringView with, bool typing)
{
    if (readOnly_ || (from == to && with.isEmpty()))
        return;
    edits_.resize(done_);
    const bool joins = typing && typing_ && from == to && !edits_.empty()
        && edits_.back().at + edits_.back().inserted.size() == from;
    if (joins)
        edits_.back().inserted += with;
    else
        edits_.push_back({from, text_.mid(from, to - from), with.toString()});
    done_ = edits_.size();
    text_.replace(from, to - from, with.data(), with.size());
    cursor_ = anchor_ = from + with.size();
    typing_ = typing;
    TextChanged();
}

// Makes an edit again (`forward`) or takes it back; the caret goes after what it leaves in.
void OneLineBox::Apply(const Edit& edit, bool forward)
{
    const QString& out = forward ? edit.removed : edit.inserted;
    const QString& in = forward ? edit.inserted : edit.removed;
    text_.replace(edit.at, out.size(), in);
    cursor_ = anchor_ = edit.at + in.size();
    typing_ = false;
    TextChanged();
}

// Deletes the selection if there is one, otherwise from the caret to `position`.
void OneLineBox::DeleteTo(qsizetype position)
{
    if (hasSelectedText())
        insert({});
    else
        Replace(std::min(cursor_, position), std::max(cursor_, position), {}, false);
}

void OneLineBox::MoveTo(qsizetype position, bool select)
{
    cursor_ = position;
    if (!select)
        anchor_ = position;
    typing_ = false;
    viewStale_ = true;
    update();
}

void OneLineBox::TextChanged()
{
    viewStale_ = true;
    update();
}

void OneLineBox::run(Command command, bool select)
{
    switch (command) {
    case Command::NextChar:
        MoveTo(!select && hasSelectedText() ? SelectionEnd() : Step(cursor_, true, false), select);
        break;
    case Command::PreviousChar:
        MoveTo(!select && hasSelectedText() ? SelectionStart() : Step(cursor_, false, false), select);
        break;
    case Command::NextWord: MoveTo(Step(cursor_, true, true), select); break;
    case Command::PreviousWord: MoveTo(Step(cursor_, false, true), select); break;
    case Command::Start: MoveTo(0, select); break;
    case Command::End: MoveTo(text_.size(), select); break;
    case Command::SelectAll: selectAll(); break;
    case Command::Copy: copy(); break;
    case Command::Cut: cut(); break;
    case Command::Paste: paste(); break;
    case Command::Undo: undo(); break;
    case Command::Redo: redo(); break;
    case Command::DeleteNext: DeleteTo(Step(cursor_, true, false)); break;
    case Command::DeletePrevious: DeleteTo(PreviousCodePoint(cursor_)); break;
    case Command::DeleteWordNext: DeleteTo(Step(cursor_, true, true)); break;
    case Command::DeleteWordPrevious: DeleteTo(Step(cursor_, false, true)); break;
    }
}

// The cursor position after (or before) `position` as the platform's line edit steps: over a
// grapheme cluster, or with `words` to the next start of a word or the previous one. Only a
// window of the text around `position` is looked at, widened until the step lands inside it.
qsizetype OneLineBox::Step(qsizetype position, bool forward, bool words) const
{
    const auto mode = words ? QTextLayout::SkipWords : QTextLayout::SkipCharacters;
    for (qsizetype reach = StepWindow;; reach *= 2) {
        const qsizetype from = std::max<qsizetype>(0, position - reach);
        const qsizetype to = std::min(text_.size(), position + reach);
        const QTextLayout layout(text_.mid(from, to - from));
        const int at = int(position - from);
        const qsizetype step =
            from + (forward ? layout.nextCursorPosition(at, mode) : layout.previousCursorPosition(at, mode));
        if ((forward && (step < to || to == text_.size())) || (!forward && (step > from || from == 0)))
            return step;
    }
}

// Backspace takes one character, a surrogate pair whole, as in the platform's line edit.
qsizetype OneLineBox::PreviousCodePoint(qsizetype position) const
{
    if (position >= 2 && text_[position - 1].isLowSurrogate() && text_[position - 2].isHighSurrogate())
        return position - 2;
    return std::max<qsizetype>(0, position - 1);
}

qsizetype OneLineBox::ClusterStart(qsizetype position) const
{
    return position >= text_.size() ? text_.size() : Step(Step(position, true, false), false, false);
}

// The word a double click selects, as the platform's line edit finds it: from the start of the
// word at `position` to the next start of a word, spaces before it left out.
std::pair<qsizetype, qsizetype> OneLineBox::WordAround(qsizetype position) const
{
    const qsizetype start = Step(std::min(position + 1, text_.size()), false, true);
    qsizetype end = Step(start, true, true);
    while (end > position && text_[end - 1].isSpace())
        --end;
    return {start, end};
}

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

void OneLineBox::timerEvent(QTimerEvent* e)
{
    if (e->timerId() == blink_.timerId()) {
        caretShown_ = !caretShown_;
        update(CaretRect());
    } else if (e->timerId() == tripleClick_.timerId()) {
        tripleClick_.stop();
    } else {
        QWidget::timerEvent(e);
    }
}

bool OneLineBox::event(QEvent* e)
{
    // The box's own keys are not the window's shortcuts while it has the focus.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (CommandFor(key) || !TypedText(key).isEmpty()) {
            e->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

void OneLineBox::keyPressEvent(QKeyEvent* e)
{
    if (const std::optional<KeyCommand> command = CommandFor(e)) {
        run(command->command, command->select);
    } else if (const QString typed = TypedText(e); !typed.isEmpty() && !readOnly_) {
        Replace(SelectionStart(), SelectionEnd(), typed, true);
    } else {
        e->ignore(); // Enter, Escape and the rest belong to the dialog
        return;
    }
    RestartBlink();
}

void OneLineBox::mousePressEvent(QMouseEvent* e)
{
    const qsizetype at = IndexAt(e->position().x());
    if (e->button() == Qt::MiddleButton && Clipboard()->supportsSelection()) {
        MoveTo(at, false);
        Replace(at, at, Clipboard()->text(QClipboard::Selection), false);
    } else if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    } else if (tripleClick_.isActive()
               && (e->position() - tripleClickAt_).manhattanLength() < QApplication::startDragDistance()) {
        selectAll();
    } else {
        MoveTo(at, e->modifiers().testFlag(Qt::ShiftModifier));
    }
    RestartBlink();
}

void OneLineBox::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons().testFlag(Qt::LeftButton))
        MoveTo(IndexAt(e->position().x()), true);
}

void OneLineBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && hasSelectedText() && Clipboard()->supportsSelection())
        Clipboard()->setText(selectedText(), QClipboard::Selection);
}

void OneLineBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const auto [start, end] = WordAround(IndexAt(e->position().x()));
    setSelection(start, end);
    tripleClick_.start(QApplication::doubleClickInterval(), this);
    tripleClickAt_ = e->position();
}

// The line edit's own menu, in its own words, which the Qt translations carry.
void OneLineBox::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu menu(this);
    const auto add = [&](const char* text, QKeySequence::StandardKey key, bool enabled, Command command) {
        QAction* action = menu.addAction(QCoreApplication::translate("QLineEdit", text), this,
                                         [this, command] { run(command); });
        action->setShortcut(key);
        action->setEnabled(enabled);
    };
    const bool editable = !readOnly_;
    add("&Undo", QKeySequence::Undo, editable && done_ > 0, Command::Undo);
    add("&Redo", QKeySequence::Redo, editable && done_ < edits_.size(), Command::Redo);
    menu.addSeparator();
    add("Cu&t", QKeySequence::Cut, editable && hasSelectedText(), Command::Cut);
    add("&Copy", QKeySequence::Copy, hasSelectedText(), Command::Copy);
    add("&Paste", QKeySequence::Paste, editable && !Clipboard()->text().isEmpty(), Command::Paste);
    add("Delete", QKeySequence::UnknownKey, editable && hasSelectedText(), Command::DeleteNext);
    menu.addSeparator();
    add("Select All", QKeySequence::SelectAll, !text_.isEmpty(), Command::SelectAll);
    menu.exec(e->globalPos());
}

void OneLineBox::inputMethodEvent(QInputMethodEvent* e)
{
    if (!readOnly_ && !e->commitString().isEmpty())
        Replace(SelectionStart(), SelectionEnd(), e->commitString(), true);
    e->accept();
}

QVariant OneLineBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled: return !readOnly_;
    case Qt::ImCursorRectangle: return CaretRect();
    case Qt::ImFont: return font();
    default: return QWidget::inputMethodQuery(query);
    }
}

// The platform's line edit selects all when tabbed into, and drops the selection when the focus
// moves on inside the window.
void OneLineBox::focusInEvent(QFocusEvent* e)
{
    const Qt::FocusReason reason = e->reason();
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
        && !hasSelectedText())
        selectAll();
    RestartBlink();
    QWidget::focusInEvent(e);
}

void OneLineBox::focusOutEvent(QFocusEvent* e)
{
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
        MoveTo(cursor_, false);
    blink_.stop();
    QWidget::focusOutEvent(e);
}

void OneLineBox::resizeEvent(QResizeEvent* e)
{
    viewStale_ = true;
    QWidget::resizeEvent(e);
}

void OneLineBox::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        viewStale_ = true;
    QWidget::changeEvent(e);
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
