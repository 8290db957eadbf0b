#include "text/TextMirror.h"

#include <algorithm>
#include <cstring>

namespace ov {

namespace {

// Characters of free room after the text of a new buffer: an eighth of the text within these.
constexpr std::size_t MinimumRoom = 4096;
constexpr std::size_t MaximumRoom = 1 << 20;

void MoveChars(char16_t* to, const char16_t* from, std::size_t count)
{
    if (count > 0)
        std::memmove(to, from, count * sizeof(char16_t));
}

} // namespace

void TextMirror::Replace(std::size_t from, std::size_t removed, std::u16string_view added)
{
    Remove(from, removed);
    Reserve(added.size());
    std::copy(added.begin(), added.end(), buffer_.get() + gapStart_);
    gapStart_ += added.size();
}

void TextMirror::Assign(std::initializer_list<std::u16string_view> pieces, std::size_t roomAt)
{
    std::size_t size = 0;
    for (std::u16string_view piece : pieces)
        size += piece.size();
    const std::size_t capacity = size + RoomFor(size);
    if (capacity_ < size + MinimumRoom || capacity_ > 4 * capacity) {
        buffer_ = std::make_unique_for_overwrite<char16_t[]>(capacity);
        capacity_ = capacity;
    }
    gapStart_ = std::min(roomAt, size);
    gapEnd_ = capacity_ - (size - gapStart_);
    char16_t* const room = buffer_.get() + gapStart_;
    char16_t* to = buffer_.get(); // where the next character goes
    for (std::u16string_view piece : pieces) {
        if (to <= room) {
            const std::size_t before = std::min(piece.size(), std::size_t(room - to));
            MoveChars(to, piece.data(), before);
            piece.remove_prefix(before);
            to += before;
            if (to == room)
                to = buffer_.get() + gapEnd_;
        }
        MoveChars(to, piece.data(), piece.size());
        to += piece.size();
    }
}

std::u16string_view TextMirror::View()
{
    MoveGapTo(NearerEnd());
    if (gapStart_ == 0)
        return {buffer_.get() + gapEnd_, capacity_ - gapEnd_};
    return {buffer_.get(), gapStart_};
}

bool TextMirror::MoveRoomToward(std::size_t position, std::size_t most)
{
    position = std::min(position, Size());
    if (position < gapStart_)
        MoveGapTo(std::max(position, gapStart_ - std::min(most, gapStart_)));
    else
        MoveGapTo(std::min(position, gapStart_ + most));
    return gapStart_ == position;
}

std::u16string TextMirror::Text(std::size_t from, std::size_t count) const
{
    const char16_t* text = buffer_.get();
    const std::size_t end = from + count;
    std::u16string copy;
    copy.reserve(count);
    if (from < gapStart_)
        copy.append(text + from, std::min(end, gapStart_) - from);
    if (end > gapStart_) {
        const std::size_t start = std::max(from, gapStart_);
        const std::size_t gap = gapEnd_ - gapStart_;
        copy.append(text + start + gap, end - start);
    }
    return copy;
}

// Leaves the gap at `from` with the removed characters taken into it, moving only the characters
// that lie between the gap and the removed ones.
void TextMirror::Remove(std::size_t from, std::size_t removed)
{
    if (gapStart_ < from)
        MoveGapTo(from);
    else if (gapStart_ > from + removed)
        MoveGapTo(from + removed);
    const std::size_t before = gapStart_ - from; // removed characters in front of the gap
    gapStart_ = from;
    gapEnd_ += removed - before;
}

void TextMirror::MoveGapTo(std::size_t position)
{
    char16_t* text = buffer_.get();
    if (position < gapStart_) {
        const std::size_t count = gapStart_ - position;
        MoveChars(text + gapEnd_ - count, text + position, count);
        gapEnd_ -= count;
    } else if (position > gapStart_) {
        const std::size_t count = position - gapStart_;
        MoveChars(text + gapStart_, text + gapEnd_, count);
        gapEnd_ += count;
    }
    gapStart_ = position;
}

// Makes the gap at least `room` characters wide. A new buffer leaves some room free after the new
// characters, so a text that keeps growing is copied only now and then; a buffer far larger than
// its text is given back.
void TextMirror::Reserve(std::size_t room)
{
    const std::size_t size = Size();
    const std::size_t needed = size + room;
    const bool tooSmall = gapEnd_ - gapStart_ < room;
    const bool tooLarge = capacity_ > 4 * needed + 4 * MinimumRoom;
    if (!tooSmall && !tooLarge)
        return;
    const std::size_t capacity = needed + RoomFor(needed);
    auto buffer = std::make_unique_for_overwrite<char16_t[]>(capacity);
    const std::size_t after = capacity_ - gapEnd_;
    MoveChars(buffer.get(), buffer_.get(), gapStart_);
    MoveChars(buffer.get() + capacity - after, buffer_.get() + gapEnd_, after);
    buffer_ = std::move(buffer);
    capacity_ = capacity;
    gapEnd_ = capacity - after;
}

std::size_t TextMirror::RoomFor(std::size_t size)
{
    return std::clamp(size / 8, MinimumRoom, MaximumRoom);
}

} // namespace ov
