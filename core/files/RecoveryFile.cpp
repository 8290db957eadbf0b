/*
 * Encoding puts a head, made of the first line, the name, the stamp and the text's length, in
 * front of the text; decoding takes the same parts off the front of a shrinking view, in the same
 * order. Append and Take are two halves of one field format, and RecoveryHead writes the text's
 * length in that format itself, so all three must change together.
 */
#include "files/RecoveryFile.h"

#include <charconv>

namespace ov {

namespace {

constexpr std::string_view Header = "Orvanta Page Editor recovery 1\n";

void Append(std::string& out, std::string_view field)
{
    out += std::to_string(field.size());
    out += '\n';
    out += field;
}

// Takes one length-prefixed field off the front of `bytes`.
std::optional<std::string> Take(std::string_view& bytes)
{
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos || end == 0)
        return std::nullopt;
    std::size_t length = 0;
    const auto [last, error] = std::from_chars(bytes.data(), bytes.data() + end, length);
    // With "3\nabc" the break is at 1 and 5 - 1 - 1 = 3 bytes follow, so a length of 3 just fits.
    if (error != std::errc() || last != bytes.data() + end || length > bytes.size() - end - 1)
        return std::nullopt;
    std::string field(bytes.substr(end + 1, length));
    bytes.remove_prefix(end + 1 + length);
    return field;
}

} // namespace

std::string EncodeRecovery(const RecoveredDocument& doc)
{
    return RecoveryHead(doc.name, doc.stamp, doc.text.size()) + doc.text;
}

std::string RecoveryHead(std::string_view name, std::string_view stamp, std::size_t textBytes)
{
    std::string out(Header);
    Append(out, name);
    Append(out, stamp);
    out += std::to_string(textBytes);
    out += '\n';
    return out;
}

std::optional<RecoveredDocument> DecodeRecovery(std::string_view bytes)
{
    if (!bytes.starts_with(Header))
        return std::nullopt;
    bytes.remove_prefix(Header.size());
    auto name = Take(bytes);
    auto stamp = name ? Take(bytes) : std::nullopt;
    auto text = stamp ? Take(bytes) : std::nullopt;
    if (!text || !bytes.empty())
        return std::nullopt;
    return RecoveredDocument{std::move(*name), std::move(*stamp), std::move(*text)};
}

} // namespace ov
