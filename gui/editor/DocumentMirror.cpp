#include "editor/DocumentMirror.h"

#include "widgets/Utf16.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

constexpr int LargeChange = 1 << 16; // characters; a shorter change is always read by itself
constexpr std::size_t RoomSlice = 1 << 18; // characters the free room moves in a turn
constexpr int ReadingMs = 100;             // without a read for so long, the work has read

// The characters [from, from + count) of `document`. A cursor stops before the separator that
// ends the last line, so that one, always U+2029, is added by hand.
QString Characters(QTextDocument* document, int from, int count)
{
    if (count <= 0)
        return {};
    const int last = document->characterCount() - 1;
    QTextCursor cursor(document);
    cursor.setPosition(from);
    cursor.setPosition(std::min(from + count, last), QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    if (from + count > last)
        text += QChar::ParagraphSeparator;
    return text;
}

} // namespace

DocumentMirror::DocumentMirror(QTextDocument* document)
{
    reading_.setSingleShot(true);
    reading_.setInterval(ReadingMs);
    reading_.callOnTimeout(this, [this] { walking_.start(); });
    walking_.setInterval(0);
    walking_.callOnTimeout(this, &DocumentMirror::WalkRoomBack);
    Follow(document);
}

std::u16string_view DocumentMirror::RawText(QTextDocument* document)
{
    if (document != document_)
        Follow(document);
    if (stale_)
        Rebuild();
    const std::u16string_view text = mirror_.View();
    return text.substr(0, text.empty() ? 0 : text.size() - 1);
}

std::optional<std::u16string_view> DocumentMirror::RawTextSoon(QTextDocument* document)
{
    walking_.stop();
    reading_.start();
    if (document == document_ && !stale_ && !mirror_.MoveRoomToward(mirror_.NearerEnd(), RoomSlice))
        return std::nullopt;
    return RawText(document);
}

void DocumentMirror::ExpectEditsAt(std::size_t position)
{
    editsAt_ = position;
    if (mirror_.RoomAt() != std::min(position, mirror_.Size()) && !reading_.isActive() && !walking_.isActive())
        walking_.start();
}

void DocumentMirror::WalkRoomBack()
{
    if (mirror_.MoveRoomToward(editsAt_, RoomSlice))
        walking_.stop();
}

void DocumentMirror::Listen(Listener listener)
{
    listener_ = std::move(listener);
    Reset();
}

void DocumentMirror::Follow(QTextDocument* document)
{
    if (document_)
        disconnect(document_, nullptr, this, nullptr);
    document_ = document;
    if (document_)
        connect(document_, &QTextDocument::contentsChange, this, &DocumentMirror::Change);
    stale_ = true;
    Reset();
}

// The document reports where it changed, in its characters including the final separator. A
// report that does not add up to the document's new length (Qt gives such reports as it sets or
// clears the whole text), or, when nobody listens, a large text that is new as a whole, leaves
// the copy to be made afresh. Any other change of more than a third of the text is read with the
// whole text at once: a cursor reads a long selection piece by piece, at more than twice the cost
// per character, its pieces gathered into strings that grow as they go.
void DocumentMirror::Change(int from, int removed, int added)
{
    const std::size_t size = mirror_.Size();
    const std::size_t length = std::size_t(document_->characterCount());
    const bool fits = from >= 0 && removed >= 0 && added >= 0 && std::size_t(from) + std::size_t(removed) <= size
        && from + added <= int(length) && size - std::size_t(removed) + std::size_t(added) == length;
    const bool large = added >= LargeChange && std::size_t(added) > length / 3;
    const bool wholeText = large && from == 0 && std::size_t(added) == length && !listener_.changed;
    stale_ = stale_ || !fits || wholeText;
    if (stale_)
        return Reset();
    Take(from, removed, added, large);
}

void DocumentMirror::Take(int from, int removed, int added, bool large)
{
    std::u16string removedText = listener_.changed ? mirror_.Text(std::size_t(from), std::size_t(removed))
                                                   : std::u16string();
    if (large) {
        Rebuild();
        if (listener_.changed)
            listener_.changed(std::size_t(from), std::move(removedText),
                              mirror_.View().substr(std::size_t(from), std::size_t(added)));
        return;
    }
    const QString characters = Characters(document_, from, added);
    stale_ = characters.size() != added;
    if (stale_)
        return Reset();
    mirror_.Replace(std::size_t(from), std::size_t(removed), Utf16(characters));
    if (listener_.changed)
        listener_.changed(std::size_t(from), std::move(removedText), Utf16(characters));
}

// With a listener the copy is made again at once, so that the next change can be told in full;
// without one, when it is next asked for.
void DocumentMirror::Reset()
{
    if (!listener_.reset)
        return;
    Rebuild();
    listener_.reset();
}

// The free room goes at the start of the text, where a text set anew has its caret: the first key
// typed into a large page that was just opened then moves none of it.
void DocumentMirror::Rebuild()
{
    ++rebuilds_;
    stale_ = false;
    const QString text = document_ ? document_->toRawText() : QString();
    mirror_.Assign({Utf16(text), document_ ? u"\u2029" : u""}, 0);
}
