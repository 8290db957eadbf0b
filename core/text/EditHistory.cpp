/*
 * Keeps edits as a row of steps for undo and redo. The first done_ steps are in effect and those
 * after them can be redone; saved_ is a count on the same scale, marking where the text was saved.
 * Record drops the redoable steps, joins the change to the last step or adds a new one, then trims
 * the oldest until the held text fits the limit.
 */
#include "text/EditHistory.h"

#include <algorithm>

namespace ov {

namespace {

std::size_t Size(const TextChange& change)
{
    return change.removed.size() + change.added.size();
}

} // namespace

void EditHistory::Record(TextChange change, EditKind kind, std::int64_t nowMs)
{
    // Returns before DropRedo, so a change that alters nothing does not cost the user the redoable
    // steps.
    if (change.removed == change.added)
        return;
    DropRedo();
    // Counted before joining, since a join concatenates the texts and the total comes out the same
    // either way.
    held_ += Size(change);
    if (!Join(change, kind, nowMs)) {
        steps_.push_back({std::move(change), kind, nowMs});
        ++done_;
    }
    open_ = kind != EditKind::Command;
    // A single step larger than the limit is dropped too, leaving the history empty.
    while (held_ > limit_ && !steps_.empty())
        DropOldest();
}

// A change that starts where the last step's text ends, or ends where it starts, makes one
// change with it: the text between them is untouched by either.
bool EditHistory::Join(TextChange& change, EditKind kind, std::int64_t nowMs)
{
    // Growing the step that ends at the saved state would leave no boundary there for undo to stop
    // at.
    if (!open_ || steps_.empty() || AtSaved())
        return false;
    Step& last = steps_.back();
    if (last.kind != kind || nowMs - last.time >= JoinMs)
        return false;
    TextChange& joined = last.change;
    // "a" typed at 5 and "b" at 6 meet here, as 6 = 5 + 1, and become "ab" at 5.
    if (change.position == joined.position + joined.added.size()) {
        joined.removed += change.removed;
        joined.added += change.added;
    } else if (change.position + change.removed.size() == joined.position) {
        // Backspacing "b" at 6 and then "a" at 5 comes here, as 5 + 1 = 6, and becomes the removal
        // of "ab" at 5.
        joined.position = change.position;
        joined.removed.insert(0, change.removed);
        joined.added.insert(0, change.added);
    } else {
        return false;
    }
    // The time limit runs from the latest change, so steady typing can go on joining.
    last.time = nowMs;
    return true;
}

void EditHistory::Clear(bool saved)
{
    steps_.clear();
    done_ = 0;
    held_ = 0;
    open_ = false;
    saved_ = saved ? std::optional<std::size_t>(0) : std::nullopt;
}

std::optional<Replay> EditHistory::Undo()
{
    if (!CanUndo())
        return std::nullopt;
    // The next change must start a step of its own rather than grow one from before the undo.
    open_ = false;
    const TextChange& change = steps_[--done_].change;
    return Replay{change.position, change.added.size(), change.removed, change.position,
                  change.position + change.removed.size()};
}

std::optional<Replay> EditHistory::Redo()
{
    if (!CanRedo())
        return std::nullopt;
    open_ = false;
    const TextChange& change = steps_[done_++].change;
    const std::size_t end = change.position + change.added.size();
    return Replay{change.position, change.removed.size(), change.added, end, end};
}

void EditHistory::DropRedo()
{
    // The saved state lay among the steps about to go, so it can no longer be reached.
    if (saved_ && *saved_ > done_)
        saved_.reset();
    while (steps_.size() > done_) {
        held_ -= Size(steps_.back().change);
        steps_.pop_back();
    }
}

void EditHistory::DropOldest()
{
    held_ -= Size(steps_.front().change);
    steps_.pop_front();
    // Record calls this after DropRedo, when all the steps left are done, so done_ is at least 1.
    --done_;
    // Zero means the text was saved before the dropped step, where undo can no longer return;
    // otherwise the mark moves down with the steps.
    if (saved_ && *saved_ == 0)
        saved_.reset();
    else if (saved_)
        --*saved_;
}

} // namespace ov
