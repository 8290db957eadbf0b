#include "markup/ProblemChain.h"

#include <algorithm>

// A kept step stands for a group of the reader's steps: it has the caret of the first, the reach
// of them all, and the problems they found. The steps before the first resume point are exactly
// the reader's way through the text. Those after it were read from the text as it stands but are
// not known to lie on the reader's way: they stand in runs, each step's group leading to the step
// after it, and a resume point cuts the runs wherever a change broke one. Reading goes on from the
// first resume point until the reader's next caret is that of a kept step: from there, the run
// of that step is the reader's way again, up to the next resume point.

namespace ov {

namespace {

std::size_t Moved(std::size_t position, std::size_t from, std::size_t removed, std::size_t added)
{
    if (position < from)
        return position;
    if (position < from + removed)
        return from;
    return position - removed + added;
}

} // namespace

void ProblemChain::Reset()
{
    steps_.clear();
    problems_.clear();
    resume_.assign(1, 0);
    pending_.reset();
    length_ = Unknown;
}

// Changes told before the next Read are gathered into one that replaces the span of the text
// they touched.
void ProblemChain::Edit(std::size_t from, std::size_t removed, std::size_t added)
{
    if (length_ == Unknown)
        return; // everything is to be read anyway
    if (from + removed > length_)
        return Reset();
    length_ = length_ - removed + added;
    if (!pending_) {
        pending_ = Change{from, removed, added};
        return;
    }
    const Change& last = *pending_;
    const std::size_t begin = std::min(last.from, from);
    const std::size_t end = std::max(last.from + last.added, from + removed); // in the text between
    pending_ = Change{begin, end - last.added + last.removed - begin, end - removed + added - begin};
}

bool ProblemChain::Read(std::u16string_view text, std::size_t budget)
{
    if (pending_) {
        Apply(*pending_);
        pending_.reset();
    }
    if (length_ != Unknown && text.size() != length_)
        Reset();
    length_ = text.size();
    std::size_t done = 0;
    while (!resume_.empty() && done < budget)
        done += ReadFrom(text, resume_.front(), budget - done);
    return Complete();
}

std::vector<Problem> ProblemChain::Problems() const
{
    std::vector<Problem> problems;
    problems.reserve(problems_.size());
    for (const OwnedProblem& owned : problems_)
        problems.push_back(owned.problem);
    return problems;
}

void ProblemChain::Apply(Change change)
{
    std::vector<std::size_t> cuts{change.from};
    const std::vector<std::size_t> dropped = DropSteps(change, cuts);
    MoveProblems(change, dropped);
    MoveResumePoints(change, std::move(cuts));
}

// Drops the steps that looked at the changed span and moves those after it. Each run of dropped
// steps gets a resume point where the reader came to it: its first caret, unless the change
// removed that, or at the change. Returns the dropped carets, in order.
std::vector<std::size_t> ProblemChain::DropSteps(Change change, std::vector<std::size_t>& cuts)
{
    const std::size_t end = change.from + change.removed;
    std::vector<std::size_t> dropped;
    bool lastDropped = false;
    auto out = steps_.begin();
    for (Step step : steps_) {
        const bool drop = step.caret < end && step.reach >= change.from;
        if (drop && !lastDropped)
            cuts.push_back(std::min(step.caret, change.from));
        lastDropped = drop;
        if (drop) {
            dropped.push_back(step.caret);
            continue;
        }
        if (step.caret >= end) {
            step.caret = step.caret - change.removed + change.added;
            step.reach = step.reach - change.removed + change.added;
        }
        *out++ = step;
    }
    steps_.erase(out, steps_.end());
    return dropped;
}

void ProblemChain::MoveProblems(Change change, const std::vector<std::size_t>& dropped)
{
    const std::size_t end = change.from + change.removed;
    std::erase_if(problems_, [&](const OwnedProblem& owned) {
        return std::binary_search(dropped.begin(), dropped.end(), owned.owner);
    });
    for (OwnedProblem& owned : problems_) {
        if (owned.owner < end)
            continue; // a step that did not look at the change found it before
        const auto move = [&](std::size_t position) { return position - change.removed + change.added; };
        owned.owner = move(owned.owner);
        owned.problem.span = {move(owned.problem.span.begin), move(owned.problem.span.end)};
    }
}

void ProblemChain::MoveResumePoints(Change change, std::vector<std::size_t> added)
{
    for (std::size_t& point : resume_)
        point = Moved(point, change.from, change.removed, change.added);
    resume_.insert(resume_.end(), added.begin(), added.end());
    std::sort(resume_.begin(), resume_.end());
    resume_.erase(std::unique(resume_.begin(), resume_.end()), resume_.end());
}

// Reads from the first resume point, `from`, until the reader joins the steps already read, the
// text ends or about `budget` characters are read; then the next resume point is where it
// stopped. Returns how many characters it went over.
std::size_t ProblemChain::ReadFrom(std::u16string_view text, std::size_t from, std::size_t budget)
{
    resume_.erase(resume_.begin());
    const std::size_t first = text.find(u'^', from);
    if (first != NoCaret && IsStep(first))
        return first - from + 1;
    std::vector<Step> steps;
    std::vector<OwnedProblem> problems;
    std::vector<Problem> found;
    std::size_t stop = NoCaret;
    Step group{NoCaret, 0};
    if (first != NoCaret) {
        WalkSteps(text, first, found, [&](const ReadStep& step) {
            if (group.caret == NoCaret)
                group.caret = step.caret;
            group.reach = std::max(group.reach, step.reach);
            for (const Problem& problem : found)
                problems.push_back({group.caret, problem});
            found.clear();
            std::erase_if(resume_, [&](std::size_t point) { return point <= step.next; });
            const bool ends = step.next == NoCaret || IsStep(step.next);
            if (!ends && step.next - group.caret < groupLength_)
                return true;
            steps.push_back(group);
            group = {NoCaret, 0};
            if (!ends && step.next - from < budget)
                return true;
            stop = step.next;
            if (!ends)
                resume_.insert(resume_.begin(), stop);
            return false;
        });
    }
    if (stop == NoCaret)
        resume_.clear(); // the reader's way ends here: the rest of the text is plain
    Replace(from, stop, steps, problems);
    return (stop == NoCaret ? text.size() : stop) - from + 1;
}

// Puts `steps` and their `problems` in place of those with carets in [from, to).
void ProblemChain::Replace(std::size_t from, std::size_t to, std::vector<Step>& steps,
                           std::vector<OwnedProblem>& problems)
{
    const auto stepAt = [&](std::size_t caret) {
        return std::lower_bound(steps_.begin(), steps_.end(), caret,
                                [](const Step& step, std::size_t c) { return step.caret < c; });
    };
    const auto problemAt = [&](std::size_t caret) {
        return std::lower_bound(problems_.begin(), problems_.end(), caret,
                                [](const OwnedProblem& owned, std::size_t c) { return owned.owner < c; });
    };
    const auto stepsEnd = steps_.erase(stepAt(from), stepAt(to));
    steps_.insert(stepsEnd, steps.begin(), steps.end());
    const auto problemsEnd = problems_.erase(problemAt(from), problemAt(to));
    problems_.insert(problemsEnd, problems.begin(), problems.end());
}

bool ProblemChain::IsStep(std::size_t caret) const
{
    const auto at = std::lower_bound(steps_.begin(), steps_.end(), caret,
                                     [](const Step& step, std::size_t c) { return step.caret < c; });
    return at != steps_.end() && at->caret == caret;
}

} // namespace ov
