/*
 * Turns the spans the tag reader recorded back into values: fields for the dialogs, a colour, or
 * the whole tag written anew. Field values come through FieldText, so one split by a line break in
 * the page arrives in one piece. The spans are bare offsets, so each call needs the same text the
 * tag was read from.
 */
#include "markup/TagReader.h"

#include "markup/AsciiChars.h"
#include "text/LineJoin.h"

namespace ov {

std::u16string FieldText(std::u16string_view text, Span span)
{
    return JoinLines(text.substr(span.begin, span.end - span.begin));
}

ImageFields ImageFieldsOf(std::u16string_view text, const MarkupPiece& tag)
{
    const auto field = [&](Field::Slot slot) { return FieldText(text, tag.fields[slot]); };
    // The mark is kept as a yes or no, not as its letter, so a typed "O" comes back from the
    // builders as "o".
    const Span mark = tag.fields[Field::Mark];
    return {field(Field::Format), mark.end > mark.begin, field(Field::Id), field(Field::Title)};
}

RunningLineFields RunningLineFieldsOf(std::u16string_view text, const MarkupPiece& tag)
{
    const auto field = [&](Field::Slot slot) { return FieldText(text, tag.fields[slot]); };
    return {field(Field::Kind),     field(Field::Background), field(Field::Direction),
            field(Field::Duration), field(Field::TextColour), field(Field::Text)};
}

std::optional<Rgb> RgbOfCode(std::u16string_view code)
{
    // The arithmetic below checks nothing itself: it relies on six characters, each a hexadecimal
    // digit.
    if (!IsColourCode(code))
        return std::nullopt;
    const auto part = [&](std::size_t at) {
        // In "7a" the digits are 7 and 10, which makes 7 * 16 + 10 = 122.
        const auto digit = [](char16_t c) { return IsDigit(c) ? c - u'0' : LowerAscii(c) - u'a' + 10; };
        return std::uint8_t(digit(code[at]) * 16 + digit(code[at + 1]));
    };
    return Rgb{part(0), part(2), part(4)};
}

std::u16string RebuildTag(std::u16string_view text, const MarkupPiece& tag)
{
    const auto field = [&](Field::Slot slot) { return FieldText(text, tag.fields[slot]); };
    switch (tag.kind) {
    case PieceKind::LineBreak: return LineBreakTag();
    case PieceKind::Link: return LinkTag(field(Field::Address), field(Field::Text));
    case PieceKind::UserLink: return UserLinkTag(field(Field::Login));
    case PieceKind::RubricLink: return RubricLinkTag(field(Field::Id));
    case PieceKind::FileLink: return FileLinkTag(field(Field::Id));
    case PieceKind::Image: return ImageTag(ImageFieldsOf(text, tag));
    case PieceKind::SizedImage: return SizedImageTag(ImageFieldsOf(text, tag), field(Field::Width));
    case PieceKind::ImageLink: return ImageLinkTag(field(Field::Address), ImageFieldsOf(text, tag));
    case PieceKind::RunningLine: return RunningLineTag(RunningLineFieldsOf(text, tag));
    case PieceKind::Text: break;
    }
    // Plain text has no builder, so its own characters are returned.
    return FieldText(text, tag.span);
}

} // namespace ov
