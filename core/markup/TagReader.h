#pragma once
// The tag reader: cuts the editor's text into plain text and tags, the way the site reads the
// page after Convert, and finds the tags the site cannot read as meant. It is the one place that
// knows the tag forms for reading, as Tags.h is for writing. Pure, no Qt.
//
// The text is read with every line break removed ("\n", "\r", U+2028, U+2029), so a tag that runs
// over a line break is whole; every offset it reports is in the text as given, breaks included.
// Tag words (br, url, u, r, f, run, the image formats, the mark o) match without regard to ASCII
// case. A caret that opens no tag is plain text, and the next caret may open one. A tag word is
// whole only when what follows it is not a letter: "^brown^" is plain text. A tag word followed by
// something other than what opens its tag ("^f-1^", "^jpg 15^T^", "^run^Hi^") opens nothing
// either, but since a tag was plainly meant it is reported, read as the tag it would have been.

#include "markup/Tags.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

// Offsets [begin, end) in the text as given.
struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const Span&) const = default;
};

enum class PieceKind : std::uint8_t {
    Text, // plain text, also a caret that opens no tag
    LineBreak,
    Link,
    UserLink,
    RubricLink,
    FileLink,
    Image,
    SizedImage,
    ImageLink,
    RunningLine,
};

// Where the fields of a tag stand, one slot per field; tags of different kinds put different
// fields in the same slot, named below. A slot the tag's kind does not use stays empty. An empty
// field sits where its value would. `Mark` covers the "o" of an original-size image, or nothing.
struct Field {
    enum Slot : std::uint8_t {
        Address = 0, // link, image link
        Login = 0,   // user link
        Kind = 0,    // running line
        Format = 1,
        Background = 1,
        Mark = 2,
        Direction = 2,
        Id = 3, // image number, rubric or file number
        Duration = 3,
        Width = 4,
        TextColour = 4,
        Text = 5, // link text, running line text
        Title = 5,
    };
};
using TagFields = std::array<Span, 6>;

struct MarkupPiece {
    PieceKind kind;
    Span span;        // a tag's span runs from its opening caret to just after its closing one
    TagFields fields; // for tags only
    // Only from TagAt: a tag the site does not open, read as if it were whole. A tag not closed
    // runs to the end of the text; a tag word followed by the wrong character is read as if its
    // separator stood there.
    bool broken = false;
};

enum class ProblemKind : std::uint8_t {
    NotClosed,       // opened and not closed before the end of the text
    NotOpened,       // a tag word followed by something other than what opens its tag
    NoAddress,       // a link or image link with an empty address
    NoLinkText,      // a link with empty text
    NoImageNumber,   // an image format word with no number after it
    RubricNotNumber, // a rubric link's number is not digits
    FileNotNumber,   // a file link's number is not digits
    WidthNotNumber,  // a sized image's width is not digits
    RunFieldCount,   // not exactly five settings after "run:"
    RunKind,         // not Alternate, Scroll or Slide
    RunBackground,   // not six hexadecimal digits
    RunDirection,    // not left or right
    RunDuration,     // not digits
    RunTextColour,   // not six hexadecimal digits
};

struct Problem {
    ProblemKind kind;
    Span span;                      // the field at fault, or the whole tag when that field is empty
    PieceKind meant = PieceKind::Text; // for NotOpened: the tag it would have been
};

// A short Russian message for the user: a literal, so the view stays valid while the program runs.
std::u16string_view ProblemMessage(ProblemKind kind);
// The same, for NotOpened saying what the site shows and how the meant tag is written.
std::u16string_view ProblemMessage(const Problem& problem);

// The pieces cover the text in order, with no gaps and no overlaps; neighbouring pieces are never
// both plain text. Problems come tag by tag in text order. A tag that is not closed is read as
// plain text, from its opening caret to the end.
struct Markup {
    std::vector<MarkupPiece> pieces;
    std::vector<Problem> problems;
};

Markup ReadMarkup(std::u16string_view text);
// The same into `markup`, reusing its storage, for a caller that reads the same page again and again.
void ReadMarkup(std::u16string_view text, Markup& markup);
// The problems alone: no pieces are kept, so a long page costs no more memory than its problems.
void ReadProblems(std::u16string_view text, std::vector<Problem>& problems);
// Hands each tag of `text` to `onTag`, in text order; nothing is kept of them.
void ReadTags(std::u16string_view text, const std::function<void(const MarkupPiece&)>& onTag);

// One step of the reader through a text: the caret it tried, the furthest position it looked at
// to read what stands there and to find the next caret (the text's size when it looked at the
// end), and that next caret; NoCaret when none is left, or when a tag not closed leaves the rest
// of the text plain. A step reads only the text from its caret to its reach, so a change outside
// that span leaves the step as it was.
inline constexpr std::size_t NoCaret = std::u16string_view::npos;
struct ReadStep {
    std::size_t caret;
    std::size_t reach;
    std::size_t next;
};

// Reads as ReadProblems does, but from the first caret at or after `from`, handing each step to
// `onStep` after appending its problems to `problems`; goes on while `onStep` returns true.
void WalkSteps(std::u16string_view text, std::size_t from, std::vector<Problem>& problems,
               const std::function<bool(const ReadStep&)>& onStep);

// A field's value as the site receives it: the characters of `span` with line breaks removed.
std::u16string FieldText(std::u16string_view text, Span span);

// The tag that holds `position` or ends right at it (the first of two that do), if any; a broken
// tag only where no whole one does. The text is read only as far as that.
std::optional<MarkupPiece> TagAt(std::u16string_view text, std::size_t position);

// Why `tag`, built from a dialog's fields, would not reach the site as one whole tag of `kind`
// with nothing flagged: its first problem's message, or that a caret in a field cuts it. Empty
// when it would.
std::u16string_view BuiltTagFault(std::u16string_view tag, PieceKind kind);

// The fields of an image, sized image or image link tag, ready for the builders.
ImageFields ImageFieldsOf(std::u16string_view text, const MarkupPiece& tag);
// The fields of a running line tag, ready for the builder.
RunningLineFields RunningLineFieldsOf(std::u16string_view text, const MarkupPiece& tag);

// The colour a running line's colour code stands for: six hexadecimal digits in either case.
std::optional<Rgb> RgbOfCode(std::u16string_view code);

// The tag built again from its read fields with the builders of Tags.h. For every tag the reader
// reads, this is its own text without line breaks, but with the tag words as the builders write
// them and a running line's missing settings as empty ones.
std::u16string RebuildTag(std::u16string_view text, const MarkupPiece& tag);

} // namespace ov
