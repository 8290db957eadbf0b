/*
 * Answers a screen reader's questions about a OneLineBox from the box's own text, caret and
 * selection, and reports their changes. Nothing is cached here, so each answer reflects the box as
 * it is when asked. Requests to move the caret or select go through the box's setters, which
 * announce the result in turn. Unit queries find their edges in a window around an offset, and
 * those for the unit before or after build on the one at the offset. Offsets are QString indices,
 * narrowed to the int of Qt's interface.
 */
#include "convert/OneLineBoxAccessible.h"

#include "convert/OneLineBox.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Characters looked at on each side of an offset to find the word or sentence around it.
constexpr int BoundaryWindow = 4096;

} // namespace

OneLineBoxAccessible::OneLineBoxAccessible(OneLineBox* box)
    : QAccessibleWidget(box, QAccessible::EditableText)
{
}

// The texts are shared with the box, not copied. Nothing is made while no screen reader listens.
void OneLineBoxAccessible::AnnounceEdit(OneLineBox* box, qsizetype at, const QString& removed, const QString& inserted)
{
    // Both texts are empty when, for example, an empty box is cleared: there is nothing to tell.
    if (!QAccessible::isActive() || (removed.isEmpty() && inserted.isEmpty()))
        return;
    if (removed.isEmpty()) {
        QAccessibleTextInsertEvent event(box, int(at), inserted);
        QAccessible::updateAccessibility(&event);
    } else if (inserted.isEmpty()) {
        QAccessibleTextRemoveEvent event(box, int(at), removed);
        QAccessible::updateAccessibility(&event);
    } else {
        // A replacement, such as typing over a selection, goes out as one update rather than a
        // removal and an insertion.
        QAccessibleTextUpdateEvent event(box, int(at), removed, inserted);
        QAccessible::updateAccessibility(&event);
    }
}

void OneLineBoxAccessible::AnnounceCaret(OneLineBox* box)
{
    if (!QAccessible::isActive())
        return;
    // The range is sent in ascending order, though the anchor may lie on either side of the caret:
    // anchor 9 and caret 4 give 4 to 9.
    const auto [start, end] = std::minmax(box->anchor_, box->cursor_);
    if (start != end) {
        QAccessibleTextSelectionEvent selection(box, int(start), int(end));
        // The event takes the end of the range for the caret unless told otherwise, which is wrong
        // after selecting backwards.
        selection.setCursorPosition(int(box->cursor_));
        QAccessible::updateAccessibility(&selection);
    } else {
        QAccessibleTextCursorEvent caret(box, int(box->cursor_));
        QAccessible::updateAccessibility(&caret);
    }
}

OneLineBox* OneLineBoxAccessible::Box() const
{
    // The cast holds because the constructor accepts nothing but a OneLineBox.
    return static_cast<OneLineBox*>(widget());
}

void* OneLineBoxAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The base class does not know of the text interface, so it has to be offered here. The cast
    // matters: as the second base it has a different address from `this`, and a void pointer
    // carries no type to correct that later.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State OneLineBoxAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !Box()->isReadOnly();
    state.readOnly = Box()->isReadOnly();
    state.selectableText = true;
    return state;
}

// The value is the text itself, shared with the box rather than copied.
QString OneLineBoxAccessible::text(QAccessible::Text type) const
{
    return type == QAccessible::Value ? Box()->text() : QAccessibleWidget::text(type);
}

void OneLineBoxAccessible::selection(int index, int* start, int* end) const
{
    *start = *end = 0;
    // There is at most one selection, at index 0; other indices get the empty range 0 to 0.
    if (index == 0 && Box()->hasSelectedText()) {
        *start = int(Box()->SelectionStart());
        *end = int(Box()->SelectionEnd());
    }
}

int OneLineBoxAccessible::selectionCount() const
{
    return Box()->hasSelectedText() ? 1 : 0;
}

void OneLineBoxAccessible::addSelection(int start, int end)
{
    // With room for one selection only, adding one replaces the current one.
    setSelection(0, start, end);
}

void OneLineBoxAccessible::removeSelection(int index)
{
    // Putting the caret where it already is pulls the anchor onto it, which drops the selection
    // without moving the caret.
    if (index == 0)
        Box()->setCursorPosition(Box()->cursorPosition());
}

void OneLineBoxAccessible::setSelection(int index, int start, int end)
{
    // `start` becomes the anchor and `end` the caret; the box clamps both to its text.
    if (index == 0)
        Box()->setSelection(start, end);
}

int OneLineBoxAccessible::cursorPosition() const
{
    return int(Box()->cursorPosition());
}

void OneLineBoxAccessible::setCursorPosition(int position)
{
    Box()->setCursorPosition(position);
}

QString OneLineBoxAccessible::text(int start, int end) const
{
    const QString& text = Box()->text();
    // `start` is clamped first because it is the lower bound for `end`. With 10 characters, 4 to
    // 99 becomes 4 to 10, and 8 to 3 becomes 8 to 8, an empty piece.
    start = std::clamp(start, 0, int(text.size()));
    end = std::clamp(end, start, int(text.size()));
    return text.mid(start, end - start);
}

// The unit of `type` around `offset`, found in a window of the text around it; lines and
// paragraphs are the whole text, which is one line.
QString OneLineBoxAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const
{
    const int count = characterCount();
    *start = *end = std::clamp(offset, 0, count);
    if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary || type == QAccessible::NoBoundary) {
        *start = 0;
        *end = count;
        return Box()->text();
    }
    // The position after the last character belongs to no unit; the range stays empty at the
    // clamped offset.
    if (offset < 0 || offset >= count)
        return {};
    const QTextBoundaryFinder::BoundaryType kind = type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
        : type == QAccessible::SentenceBoundary                                       ? QTextBoundaryFinder::Sentence
                                                                                      : QTextBoundaryFinder::Grapheme;
    const int from = std::max(0, offset - BoundaryWindow);
    const int to = std::min(count, offset + BoundaryWindow);
    // The finder reads the box's characters in place, so the text must not change while it is in
    // use. Its positions count from `from`.
    QTextBoundaryFinder finder(kind, Box()->text().constData() + from, to - from);
    finder.setPosition(offset - from);
    // An offset on a boundary starts its own unit. For words in "ab cd", offset 4 gives 3 to 5,
    // and offset 2 gives 2 to 3, the space. The position is set again below because the search
    // backwards may have moved it.
    const qsizetype before = finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
    finder.setPosition(offset - from);
    // The finder returns -1 when it has no boundary left; the window's edge then stands in for it.
    const qsizetype after = finder.toNextBoundary();
    *start = from + int(std::max<qsizetype>(before, 0));
    *end = after < 0 ? to : from + int(after);
    return text(*start, *end);
}

QString OneLineBoxAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                               int* end) const
{
    int unitStart = 0;
    int unitEnd = 0;
    textAtOffset(offset, type, &unitStart, &unitEnd);
    if (unitStart == 0) {
        *start = *end = 0;
        return {};
    }
    // The character just before the unit lies in the previous one. In "ab cd", offset 4 has the
    // word 3 to 5, so this asks at 2 and returns the space. At the end of the text it returns the
    // last unit.
    return textAtOffset(unitStart - 1, type, start, end);
}

QString OneLineBoxAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                              int* end) const
{
    int unitStart = 0;
    int unitEnd = 0;
    textAtOffset(offset, type, &unitStart, &unitEnd);
    // An empty unit here comes from an offset outside the text, such as a negative one clamped to
    // 0.
    if (unitEnd >= characterCount() || unitEnd == unitStart) {
        *start = *end = characterCount();
        return {};
    }
    return textAtOffset(unitEnd, type, start, end);
}

int OneLineBoxAccessible::characterCount() const
{
    return int(Box()->text().size());
}

// Only a character in view has a place on the screen.
QRect OneLineBoxAccessible::characterRect(int offset) const
{
    const OneLineBox* box = Box();
    // ShownX and the fields read below rely on a current view and do not refresh it themselves.
    box->UpdateView();
    if (offset < box->first_ || offset >= box->shownEnd_)
        return {};
    const QRectF area = box->TextRect();
    const qreal left = area.left() + box->ShownX(offset);
    const qreal right = area.left() + box->ShownX(offset + 1);
    const QRect local = QRectF(left, area.top(), right - left, area.height()).toAlignedRect();
    return local.translated(box->mapToGlobal(QPoint(0, 0)));
}

int OneLineBoxAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = Box()->mapFromGlobal(point);
    // IndexAt also gives a position for points beyond the edges, so the box's bounds decide first;
    // -1 means no character.
    return Box()->rect().contains(local) ? int(Box()->IndexAt(local.x())) : -1;
}

void OneLineBoxAccessible::scrollToSubstring(int start, int end)
{
    // The view follows the caret, so showing a passage moves the caret, which ends at `start`, and
    // drops the selection.
    Box()->setCursorPosition(end);
    Box()->setCursorPosition(start);
}

// The whole text has one look.
QString OneLineBoxAccessible::attributes(int, int* start, int* end) const
{
    *start = 0;
    *end = characterCount();
    return {};
}
