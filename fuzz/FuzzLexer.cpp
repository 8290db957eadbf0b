// The lexer: the pieces of any row, laid side by side, rebuild the row exactly; every piece has
// the class its bytes say; the allocation-free cutter agrees with SplitToken, and every way of
// cutting many bytes at a time agrees with the byte-by-byte cutter.

#include "FuzzCheck.h"
#include "lexer/Lexer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

void CheckPiece(std::string_view row, const ov::RowPiece& piece)
{
    FUZZ_CHECK(piece.length > 0);
    const std::string_view text = row.substr(piece.offset, piece.length);
    const bool delimiter = piece.kind == ov::TokenKind::Delimiters;
    for (char c : text)
        FUZZ_CHECK(ov::IsDelimiter(static_cast<unsigned char>(c)) == delimiter);
    if (!delimiter)
        FUZZ_CHECK(piece.kind == ov::Classify(text));
}

std::vector<std::string> PiecesBySplitToken(const std::string& row)
{
    std::vector<std::string> pieces;
    std::string rest = row, delims, word;
    ov::SplitToken(rest, delims, word);
    while (!word.empty()) {
        if (!delims.empty())
            pieces.push_back(delims);
        pieces.push_back(word);
        ov::SplitToken(rest, delims, word);
    }
    if (!delims.empty())
        pieces.push_back(delims);
    return pieces;
}

// The pieces of `row` as (kind, offset, length), cut with the classes found the way `way` says,
// or by the byte-by-byte reference when `way` is empty.
std::vector<std::tuple<ov::TokenKind, std::size_t, std::size_t>> Pieces(std::string_view row,
                                                                      std::optional<ov::detail::MaskWay> way)
{
    std::vector<std::tuple<ov::TokenKind, std::size_t, std::size_t>> pieces;
    auto add = [&](const ov::RowPiece& piece) { pieces.emplace_back(piece.kind, piece.offset, piece.length); };
    if (way)
        ov::detail::CutRowWith(*way, row, add);
    else
        ov::CutRowByteByByte(row, add);
    return pieces;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string row(reinterpret_cast<const char*>(data), size);
    std::size_t next = 0;
    bool lastWasDelimiter = false;
    std::vector<std::string> pieces;
    ov::CutRow(row, [&](const ov::RowPiece& piece) {
        FUZZ_CHECK(piece.offset == next);
        const bool delimiter = piece.kind == ov::TokenKind::Delimiters;
        FUZZ_CHECK(next == 0 || delimiter != lastWasDelimiter);
        CheckPiece(row, piece);
        pieces.push_back(row.substr(piece.offset, piece.length));
        next = piece.offset + piece.length;
        lastWasDelimiter = delimiter;
    });
    FUZZ_CHECK(next == row.size());
    FUZZ_CHECK(pieces == PiecesBySplitToken(row));

    // The bytes themselves, not the copy, so that a read past their end is caught.
    const std::string_view exact(reinterpret_cast<const char*>(data), size);
    static const std::vector<ov::detail::NamedMaskWay> ways = ov::detail::AvailableMaskWays();
    const auto expected = Pieces(exact, std::nullopt);
    for (const ov::detail::NamedMaskWay& way : ways)
        FUZZ_CHECK(Pieces(exact, way.way) == expected);
    return 0;
}
