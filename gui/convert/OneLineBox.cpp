#include "convert/OneLineBox.h"

#include "convert/OneLineBoxAccessible.h"
#include "widgets/AccessibleFactory.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <utility>

namespace {

// Characters looked at on each side of a position, at first, to find the cluster or word edges.
constexpr qsizetype StepWindow = 256;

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
    InstallAccessibleFor<OneLineBox, OneLineBoxAccessible>();
}

void OneLineBox::setText(const QString& text)
{
    const QString old = std::exchange(text_, text);
    ResetEdits();
    OneLineBoxAccessible::AnnounceEdit(this, 0, old, text_);
}

// An empty box shares `more` instead of copying it.
void OneLineBox::append(const QString& more)
{
    const qsizetype end = text_.size();
    if (text_.isEmpty())
        text_ = more;
    else
        text_.append(more);
    ResetEdits();
    OneLineBoxAccessible::AnnounceEdit(this, end, {}, more);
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
    const QString inserted = with.toString();
    if (joins)
        edits_.back().inserted += inserted;
    else
        edits_.push_back({from, text_.mid(from, to - from), inserted});
    done_ = edits_.size();
    text_.replace(from, to - from, inserted);
    cursor_ = anchor_ = from + with.size();
    typing_ = typing;
    TextChanged();
    OneLineBoxAccessible::AnnounceEdit(this, from, joins ? QString() : edits_.back().removed, inserted);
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
    OneLineBoxAccessible::AnnounceEdit(this, edit.at, out, in);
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
    OneLineBoxAccessible::AnnounceCaret(this);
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

QClipboard* OneLineBox::Clipboard()
{
    return QGuiApplication::clipboard();
}
