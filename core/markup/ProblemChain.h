#pragma once
// The problems of a page kept up to date as it changes, reading again only what a change can have
// altered. The tag reader goes through a text caret by caret, each step reading only from its
// caret to its reach. A change leaves every step that did not look at it as it was; after a change
// the text is read again from the first step that did, until the reader comes back to a caret an
// earlier reading stepped on: from there on everything is as it was, moved by the change's length.
// Reading goes in slices of a given length, so that a page of any size is read between keystrokes.
// Pure, no Qt.

#include "markup/TagReader.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace ov {

class ProblemChain {
public:
    // The reader's steps are kept in groups of consecutive steps over about `groupLength`
    // characters: a change reads again at least one group, and a long page costs little memory
    // for its steps.
    explicit ProblemChain(std::size_t groupLength = 512) : groupLength_(groupLength) {}

    // The whole text is new: all of it is to be read.
    void Reset();

    // `removed` characters at `from` were replaced by `added` ones. Cheap: changes are gathered
    // and taken in by the next Read. A change that does not fit the text's length resets.
    void Edit(std::size_t from, std::size_t removed, std::size_t added);

    // Reads on in `text`, the text after every change told, for about `budget` characters; true
    // when all of it is read. A text of another length than the changes add up to is read anew.
    bool Read(std::u16string_view text, std::size_t budget);

    bool Complete() const { return resume_.empty() && !pending_; }

    // In text order; those of the text as it stands once Complete().
    std::vector<Problem> Problems() const;

private:
    struct Step { // a group of the reader's steps
        std::size_t caret;
        std::size_t reach;
    };
    struct OwnedProblem {
        std::size_t owner; // the caret of the step whose group found it
        Problem problem;
    };
    struct Change {
        std::size_t from;
        std::size_t removed;
        std::size_t added;
    };

    void Apply(Change change);
    std::vector<std::size_t> DropSteps(Change change, std::vector<std::size_t>& cuts);
    void MoveProblems(Change change, const std::vector<std::size_t>& dropped);
    void MoveResumePoints(Change change, std::vector<std::size_t> added);
    std::size_t ReadFrom(std::u16string_view text, std::size_t from, std::size_t budget);
    void Replace(std::size_t from, std::size_t to, std::vector<Step>& steps, std::vector<OwnedProblem>& problems);
    bool IsStep(std::size_t caret) const;

    std::vector<Step> steps_;             // by caret; each read from the text as it stands
    std::vector<OwnedProblem> problems_;  // by owner, then as found
    std::vector<std::size_t> resume_{0}; // sorted: where the reading must go on from
    std::optional<Change> pending_;
    std::size_t groupLength_;
    static constexpr std::size_t Unknown = std::size_t(-1);
    std::size_t length_ = Unknown; // of the text after the changes told
};

} // namespace ov
