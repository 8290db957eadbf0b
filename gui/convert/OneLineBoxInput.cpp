/*
 * Turns keys, mouse, menu and input method events into the box's commands, caret moves and edits,
 * and runs the caret's blink. One key table serves both the shortcut override and the key press,
 * so they agree on which commands the box claims. Caret moves end in MoveTo and typed or committed
 * text in Replace; both only mark the view stale, and the layout is redone when a position or a
 * paint next needs it. Handled key presses and clicks restart the blink, so the caret is visible
 * right after them.
 */
#include "convert/OneLineBox.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>

#include <optional>

namespace {

using Command = OneLineBox::Command;

struct KeyCommand {
    QKeySequence::StandardKey key;
    Command command;
    bool select;
};

// Searched from the top, first match wins. The keys for line and document share Start and End
// because the text is one line.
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
    // `matches` checks the bindings the platform gives a standard key, so one row can cover
    // several key combinations.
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
    // Enter, Tab and Escape can carry a text too, but a control character, which isPrint turns
    // away.
    if (text.isEmpty() || !text.front().isPrint() || (e->modifiers() & Qt::ControlModifier))
        return {};
    return text;
}

} // namespace

void OneLineBox::timerEvent(QTimerEvent* e)
{
    if (e->timerId() == blink_.timerId()) {
        caretShown_ = !caretShown_;
        // The paint reads `caretShown_`, so flipping it and repainting this strip is the whole
        // blink.
        update(CaretRect());
    } else if (e->timerId() == tripleClick_.timerId()) {
        // A QBasicTimer repeats; stopping it at its first tick ends the time allowed for a third
        // click.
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
            // An accepted override makes Qt deliver the key as a normal key press instead of
            // triggering a shortcut, so it arrives in keyPressEvent.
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
        // Passing true lets characters typed in a row share an undo step: "a" typed at 5 starts an
        // edit there, and "b" at 6 joins it because 5 plus the length 1 is 6.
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
        // MoveTo drops the selection and ends the run of typing, so the pasted text becomes its
        // own undo step. In a read-only box Replace does nothing and just the caret moves.
        MoveTo(at, false);
        Replace(at, at, Clipboard()->text(QClipboard::Selection), false);
    } else if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    } else if (tripleClick_.isActive()
               && (e->position() - tripleClickAt_).manhattanLength() < QApplication::startDragDistance()) {
        // A press soon after a double click and close to it counts as the third click.
        selectAll();
    } else {
        // Shift keeps the anchor, so the selection stretches to the click; otherwise both ends go
        // there.
        MoveTo(at, e->modifiers().testFlag(Qt::ShiftModifier));
    }
    RestartBlink();
}

void OneLineBox::mouseMoveEvent(QMouseEvent* e)
{
    // The press left the anchor in place, so a drag only carries the caret. After a double click
    // the anchor is the start of the word.
    if (e->buttons().testFlag(Qt::LeftButton))
        MoveTo(IndexAt(e->position().x()), true);
}

void OneLineBox::mouseReleaseEvent(QMouseEvent* e)
{
    // Only the selection clipboard, the source for a middle click, is filled here; the ordinary
    // one is left alone.
    if (e->button() == Qt::LeftButton && hasSelectedText() && Clipboard()->supportsSelection())
        Clipboard()->setText(selectedText(), QClipboard::Selection);
}

void OneLineBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const auto [start, end] = WordAround(IndexAt(e->position().x()));
    setSelection(start, end);
    // Qt sends the second press here instead of to mousePressEvent; this timer and place let that
    // method recognise the third.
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
    // `done_` splits the edits into those in the text and those undone. With three edits and one
    // undone it is 2, so both entries are enabled.
    add("&Undo", QKeySequence::Undo, editable && done_ > 0, Command::Undo);
    add("&Redo", QKeySequence::Redo, editable && done_ < edits_.size(), Command::Redo);
    menu.addSeparator();
    add("Cu&t", QKeySequence::Cut, editable && hasSelectedText(), Command::Cut);
    add("&Copy", QKeySequence::Copy, hasSelectedText(), Command::Copy);
    add("&Paste", QKeySequence::Paste, editable && !Clipboard()->text().isEmpty(), Command::Paste);
    // DeleteNext removes the selection when there is one, and the entry is enabled only then.
    // UnknownKey leaves it without a shortcut.
    add("Delete", QKeySequence::UnknownKey, editable && hasSelectedText(), Command::DeleteNext);
    menu.addSeparator();
    add("Select All", QKeySequence::SelectAll, !text_.isEmpty(), Command::SelectAll);
    menu.exec(e->globalPos());
}

void OneLineBox::inputMethodEvent(QInputMethodEvent* e)
{
    // Committed text counts as typing, so it can join the undo step of the characters before it.
    if (!readOnly_ && !e->commitString().isEmpty())
        Replace(SelectionStart(), SelectionEnd(), e->commitString(), true);
    e->accept();
}

QVariant OneLineBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled: return !readOnly_;
    // CaretRect brings the view up to date first, so the input method gets the caret's current
    // place.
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
    // Focus by mouse is left out because the press places the caret itself. A selection that
    // already exists is kept.
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
        && !hasSelectedText())
        selectAll();
    RestartBlink();
    QWidget::focusInEvent(e);
}

void OneLineBox::focusOutEvent(QFocusEvent* e)
{
    // Opening the context menu takes the focus with the popup reason; the selection must survive
    // that for Cut and Copy to act on. Switching windows keeps it too.
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
        MoveTo(cursor_, false);
    blink_.stop();
    QWidget::focusOutEvent(e);
}

void OneLineBox::resizeEvent(QResizeEvent* e)
{
    // The width decides how much text is laid out and where the view starts.
    viewStale_ = true;
    QWidget::resizeEvent(e);
}

void OneLineBox::changeEvent(QEvent* e)
{
    // The layout depends on the font and on the style's measures. Colours are read at each paint,
    // so a palette change does not make it stale.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        viewStale_ = true;
    QWidget::changeEvent(e);
}
