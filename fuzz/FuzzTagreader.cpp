// The tag reader: the pieces of any text cover it in order and every tag builds again into its own
// text; and a tag built from any field values reads back as that one tag and builds again into the
// same text.
//
// Bytes become text one character each: 0xFE a paragraph break, 0xFF a Cyrillic letter and the
// other bytes from 0x80 Cyrillic letters too, the rest ASCII (so "\n", "^" and tag words are easy
// to reach). The round trip takes its first byte as the builder and the image format, and the
// rest, cut at NUL bytes, as the field values.

#include "FuzzCheck.h"
#include "markup/AsciiChars.h"
#include "markup/TagReader.h"
#include "text/LineJoin.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::u16string Decode(std::string_view bytes)
{
    std::u16string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0xFE)
            text += u'\u2029';
        else
            text += byte < 0x80 ? char16_t(byte) : char16_t(u'\u0410' + (byte & 0x3F));
    }
    return text;
}

bool SameUpToAsciiCase(std::u16string_view a, std::u16string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char16_t x, char16_t y) { return ov::LowerAscii(x) == ov::LowerAscii(y); });
}

void CheckTag(std::u16string_view text, const ov::MarkupPiece& tag)
{
    FUZZ_CHECK(text[tag.span.begin] == u'^' && text[tag.span.end - 1] == u'^');
    const std::optional<ov::MarkupPiece> found = ov::TagAt(text, tag.span.end);
    FUZZ_CHECK(found && found->span == tag.span && found->kind == tag.kind);
    const std::u16string rebuilt = ov::RebuildTag(text, tag);
    const std::u16string original = ov::FieldText(text, tag.span);
    // A running line with settings missing gains them empty, so it grows by their colons.
    const auto colons = [](std::u16string_view s) { return std::count(s.begin(), s.end(), u':'); };
    if (tag.kind != ov::PieceKind::RunningLine || colons(rebuilt) == colons(original))
        FUZZ_CHECK(SameUpToAsciiCase(rebuilt, original));
}

void CheckReading(std::u16string_view text)
{
    const ov::Markup markup = ov::ReadMarkup(text);
    std::size_t next = 0;
    bool lastWasText = false;
    for (const ov::MarkupPiece& piece : markup.pieces) {
        FUZZ_CHECK(piece.span.begin == next && piece.span.end > piece.span.begin);
        const bool isText = piece.kind == ov::PieceKind::Text;
        FUZZ_CHECK(!(isText && lastWasText));
        if (!isText)
            CheckTag(text, piece);
        next = piece.span.end;
        lastWasText = isText;
    }
    FUZZ_CHECK(next == text.size());
    for (const ov::Problem& problem : markup.problems)
        FUZZ_CHECK(problem.span.begin < problem.span.end && problem.span.end <= text.size());
    std::vector<ov::Problem> problems;
    ov::ReadProblems(text, problems);
    FUZZ_CHECK(problems.size() == markup.problems.size());
}

// Field values from the bytes after the first, cut at NUL; carets removed, since the builders
// do not escape them.
std::vector<std::u16string> Values(std::string_view bytes)
{
    std::vector<std::u16string> values(6);
    for (std::size_t i = 0; i < values.size() && !bytes.empty(); ++i) {
        const std::size_t nul = bytes.find('\0');
        values[i] = Decode(bytes.substr(0, nul));
        std::erase(values[i], u'^');
        bytes = nul == std::string_view::npos ? std::string_view() : bytes.substr(nul + 1);
    }
    return values;
}

// A number the reader takes for one: empty or starting with a digit once line breaks are left out.
std::u16string Number(std::u16string value)
{
    const std::u16string joined = ov::JoinLines(value);
    return joined.empty() || (joined[0] >= u'0' && joined[0] <= u'9') ? value : u"1" + value;
}

std::u16string Build(std::uint8_t choice, std::vector<std::u16string> v)
{
    static const std::array<std::u16string_view, 6> formats{u"gif", u"jpeg", u"jpg", u"png", u"JPG", u"PnG"};
    const ov::ImageFields image{std::u16string(formats[(choice >> 4) % formats.size()]), (choice & 0x80) != 0,
                                Number(v[1]), v[2]};
    switch (choice % 9) {
    case 0: return ov::LineBreakTag();
    case 1: return ov::LinkTag(v[0], v[1]);
    case 2: return ov::UserLinkTag(v[0]);
    case 3: return ov::RubricLinkTag(Number(v[0]));
    case 4: return ov::FileLinkTag(Number(v[0]));
    case 5: return ov::ImageTag(image);
    case 6: return ov::SizedImageTag(image, v[3]);
    case 7: return ov::ImageLinkTag(v[0], image);
    default: break;
    }
    return ov::RunningLineTag({v[0], v[1], v[2], v[3], v[4], v[5]});
}

void CheckRoundTrip(std::string_view bytes)
{
    if (bytes.empty())
        return;
    const std::u16string built = Build(static_cast<std::uint8_t>(bytes[0]), Values(bytes.substr(1)));
    const ov::Markup markup = ov::ReadMarkup(built);
    FUZZ_CHECK(markup.pieces.size() == 1 && markup.pieces[0].kind != ov::PieceKind::Text);
    FUZZ_CHECK(ov::RebuildTag(built, markup.pieces[0]) == ov::JoinLines(built));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckReading(Decode(bytes));
    CheckRoundTrip(bytes);
    return 0;
}
