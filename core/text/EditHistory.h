#pragma once
// The steps of a text's editing, kept so that each can be taken back and done again. A step is
// one change: a run of typing or deleting grows its step while it goes on in one place, anything
// else is a step of its own. The text held (removed and put in) is bounded; the oldest steps go
// first when it would grow past the bound.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace ov {

enum class EditKind : std::uint8_t { Command, Typing, Deleting };

// At `position`, `removed` was replaced by `added`.
struct TextChange {
    std::size_t position = 0;
    std::u16string removed;
    std::u16string added;
};

// What Undo or Redo does to the text: the `removed` characters at `position` are replaced by
// `inserted`; then the selection is [anchor, caret]. `inserted` is valid until the history changes.
struct Replay {
    std::size_t position;
    std::size_t removed;
    std::u16string_view inserted;
    std::size_t anchor;
    std::size_t caret;
};

class EditHistory {
public:
    static constexpr std::size_t DefaultLimit = std::size_t(128) << 20; // characters: 256 MiB
    static constexpr std::int64_t JoinMs = 1000; // a longer pause ends a run of typing

    explicit EditHistory(std::size_t limit = DefaultLimit) : limit_(limit) {}

    // Takes a change just made to the text, at `nowMs` on a steady clock. Typing or deleting
    // joins the step before it when that step is of the same kind, still open, came less than
    // JoinMs before, and touches the change. A change that puts back what it removed is left out. Steps
    // that could have been done again are dropped.
    void Record(TextChange change, EditKind kind, std::int64_t nowMs);
    // The next change starts a step of its own.
    void Close() { open_ = false; }
    // Forgets every step; the text as it is counts as saved when `saved`.
    void Clear(bool saved);

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < steps_.size(); }
    // Takes the last step back, selecting the text it had removed.
    std::optional<Replay> Undo();
    // Does the last step taken back again, caret after what it put in.
    std::optional<Replay> Redo();

    // The text as it is now is the saved text.
    void MarkSaved() { saved_ = done_; }
    // No state the history can reach is the saved text any more.
    void ForgetSaved() { saved_.reset(); }
    bool AtSaved() const { return saved_ == done_; }

    // Characters held, removed and added, over all steps.
    std::size_t Held() const { return held_; }

private:
    struct Step {
        TextChange change;
        EditKind kind;
        std::int64_t time;
    };
    bool Join(TextChange& change, EditKind kind, std::int64_t nowMs);
    void DropRedo();
    void DropOldest();

    std::size_t limit_;
    std::deque<Step> steps_;
    std::size_t done_ = 0; // steps_[0, done_) are done, the rest were taken back
    std::optional<std::size_t> saved_ = 0;
    std::size_t held_ = 0;
    bool open_ = false; // the last step may still grow
};

} // namespace ov
