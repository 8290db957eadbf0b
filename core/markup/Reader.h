#pragma once
// The tag reader's walk through a text, caret by caret; used by TagReader.cpp alone.

#include "markup/TagReader.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace ov::reading {

constexpr std::size_t None = NoCaret; // no position: nothing found, or none left

class Reader {
public:
    // A lenient reader also hands out the tags the site does not open, marked broken.
    Reader(std::u16string_view text, std::vector<Problem>& problems, bool lenient = false)
        : text_(text), problems_(problems), lenient_(lenient)
    {
    }

    // Hands every tag, in text order, to `onTag` for as long as it returns true.
    template <class OnTag>
    void Read(OnTag onTag);

    // Tries the carets one by one from the first at or after `from`, handing each to `onStep`
    // with the tag read there if the reader takes it; goes on while `onStep` returns true.
    template <class OnStep>
    void Walk(std::size_t from, OnStep onStep);

private:
    enum class Outcome : std::uint8_t { NoTag, Tag, NotClosed };
    // What follows a tag word: a letter (the word is longer), what opens its tag, something
    // else, or the end of the text.
    enum class Opening : std::uint8_t { Letter, Opens, Wrong, End };

    std::size_t Find(std::size_t pos, char16_t c);
    std::size_t Skip(std::size_t pos);
    std::size_t After(std::size_t pos, std::string_view word);
    Opening OpeningAt(std::size_t pos, bool (*opens)(char16_t));
    bool Accept(Opening opening);
    bool NextField(std::size_t& pos, Span& field);
    template <class Test>
    std::size_t CountAll(Span span, Test test) const;
    bool IsEmpty(Span span) const { return CountAll(span, [](char16_t) { return true; }) == 0; }
    bool IsNumber(Span span) const;
    bool IsColour(Span span) const { return CountAll(span, IsHexDigit) == 6; }
    bool IsOneOf(Span span, std::initializer_list<std::string_view> words);

    Outcome ReadTag(std::size_t caret, MarkupPiece& tag);
    Outcome ReadWordTag(std::size_t start, MarkupPiece& tag, bool& found);
    Outcome ReadLink(std::size_t pos, MarkupPiece& tag);
    Outcome ReadUserLink(std::size_t pos, MarkupPiece& tag);
    Outcome ReadNumbered(std::size_t pos, PieceKind kind, MarkupPiece& tag);
    Outcome ReadImage(std::size_t pos, MarkupPiece& tag);
    Outcome ReadRunningLine(std::size_t pos, MarkupPiece& tag);
    std::size_t ImageHead(std::size_t pos, TagFields& fields, Opening& opening);
    bool SplitSettings(Span settings, TagFields& fields) const;
    void CheckSettings(const MarkupPiece& tag);
    void Report(ProblemKind kind, Span field, const MarkupPiece& tag);

    std::u16string_view text_;
    std::vector<Problem>& problems_;
    bool lenient_;
    // The furthest position the present step has looked at, the text's size for its end: a
    // change there or before may change what the step reads.
    std::size_t reach_ = 0;
    // Of the tag being read: a tag word followed by the wrong character; a field allowed to run
    // to the end of the text, and one that did.
    bool nearMiss_ = false;
    bool closeAtEnd_ = false;
    bool closedAtEnd_ = false;
};

// A tag the site does not open is a problem of its own, and its fields' problems are not the
// user's concern; the site reads on after its caret. A lenient reader reads a tag that is not
// closed again, its last field running to the end of the text.
template <class OnTag>
void Reader::Read(OnTag onTag)
{
    Walk(0, [&](const ReadStep&, const MarkupPiece* tag) { return !tag || onTag(*tag); });
}

template <class OnStep>
void Reader::Walk(std::size_t from, OnStep onStep)
{
    std::size_t caret = Find(from, u'^');
    while (caret != None) {
        reach_ = caret;
        MarkupPiece tag{PieceKind::Text, {caret, caret}, {}};
        const std::size_t reported = problems_.size();
        closeAtEnd_ = false;
        Outcome outcome = ReadTag(caret, tag);
        if (outcome == Outcome::NotClosed && lenient_) {
            closeAtEnd_ = true;
            outcome = ReadTag(caret, tag);
        }
        if (outcome == Outcome::NotClosed) {
            problems_.push_back({ProblemKind::NotClosed, {caret, text_.size()}});
            onStep(ReadStep{caret, text_.size(), None}, nullptr);
            return;
        }
        const bool taken = outcome == Outcome::Tag && !(nearMiss_ && !lenient_);
        if (outcome == Outcome::Tag) {
            tag.broken = nearMiss_ || closedAtEnd_;
            if (!taken) {
                problems_.resize(reported);
                problems_.push_back({ProblemKind::NotOpened, tag.span, tag.kind});
            }
        }
        const bool skipsTag = outcome == Outcome::NoTag || nearMiss_;
        const std::size_t next = Find(skipsTag ? caret + 1 : tag.span.end, u'^');
        if (!onStep(ReadStep{caret, reach_, next}, taken ? &tag : nullptr))
            return;
        caret = next;
    }
}

} // namespace ov::reading
