#pragma once
// A copy of a text that takes edits where they happen: a gap buffer. The free room sits at the
// place of the last edit, so typing moves only the characters between one edit and the next,
// and the whole text can still be read in one piece.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace ov {

class TextMirror {
public:
    std::size_t Size() const { return capacity_ - (gapEnd_ - gapStart_); }

    // Replaces the `removed` characters at `from` by `added`; from + removed <= Size().
    void Replace(std::size_t from, std::size_t removed, std::u16string_view added);

    // Makes the text `pieces`, one after another, with the free room at `roomAt` (at most their
    // length), where the next edit is expected: an edit there moves no character.
    void Assign(std::initializer_list<std::u16string_view> pieces, std::size_t roomAt);
    // Where the free room stands, as a position in the text.
    std::size_t RoomAt() const { return gapStart_; }
    // The end of the text nearer the free room, where View puts it.
    std::size_t NearerEnd() const { return gapStart_ < Size() - gapStart_ ? 0 : Size(); }
    // Moves the free room at most `most` characters toward `position`; true once it is there.
    bool MoveRoomToward(std::size_t position, std::size_t most);

    // The whole text in one piece: the free room is moved to the nearer end first, so only the
    // characters on the shorter side of the last edit move (none after typing at either end).
    // Valid until the next Replace.
    std::u16string_view View();

    // A copy of the `count` characters at `from`, wherever the free room is; the room stays.
    std::u16string Text(std::size_t from, std::size_t count) const;

    // The room taken, in characters: the text and the free room.
    std::size_t Capacity() const { return capacity_; }

private:
    void Remove(std::size_t from, std::size_t removed);
    void MoveGapTo(std::size_t position);
    void Reserve(std::size_t room);
    static std::size_t RoomFor(std::size_t size);

    std::unique_ptr<char16_t[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t gapStart_ = 0; // the text is [0, gapStart_) and [gapEnd_, capacity_)
    std::size_t gapEnd_ = 0;
};

} // namespace ov
