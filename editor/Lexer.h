#pragma once
// The markup lexer: cuts one row of Windows-1251 bytes into alternating delimiter runs and words,
// and sorts each word into keyword, number or plain word. Pure and stateless.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ov {

enum class TokenKind : std::uint8_t { Delimiters, Keyword, Number, Word };

// One handed-out piece of a row: its class and where its bytes stand in the row.
struct Piece {
    TokenKind kind;
    std::size_t offset;
    std::size_t length;
};

// The keywords, lower case, in table order. `KeywordList` on the main window is filled from this.
inline constexpr std::array<std::string_view, 19> KeywordTable{
    "br", "u", "r", "f", "url", "run", "scroll", "slide", "alternate", "left", "right",
    "jpg", "jpeg", "gif", "png", "jpgo", "jpego", "gifo", "pngo"};

// The length of the longest keyword: a longer word is never one.
inline constexpr std::size_t LongestKeyword = [] {
    std::size_t longest = 0;
    for (std::string_view keyword : KeywordTable)
        longest = keyword.size() > longest ? keyword.size() : longest;
    return longest;
}();

bool IsDelimiter(unsigned char byte);

// Moves the leading delimiter run of `rest` into `delims` and the word after it into `word`.
// Both outputs are emptied first; afterwards `rest` is empty or starts with a delimiter,
// and an empty `word` means `rest` is empty too.
void SplitToken(std::string& rest, std::string& delims, std::string& word);

// True for a non-empty word that is in the keyword table, ASCII letters compared without case.
bool IsKeyword(std::string_view word);

// True when every byte is an ASCII digit (so also for the empty word).
bool IsNumber(std::string_view word);

// Keyword, else number, else plain word. `word` must not be empty.
TokenKind Classify(std::string_view word);

namespace detail {
// Per byte: a delimiter, an ASCII digit, or a letter that occurs in some keyword (either case).
enum ByteBits : std::uint8_t { DelimiterBit = 1, DigitBit = 2, KeywordLetterBit = 4 };
extern const std::array<std::uint8_t, 256> ByteClass;

// The class of a word whose bytes all carry the bits in `common`: only a word made of
// keyword letters is looked up in the table.
inline TokenKind WordKind(std::string_view word, std::uint8_t common)
{
    if (common & DigitBit)
        return TokenKind::Number;
    if ((common & KeywordLetterBit) && IsKeyword(word))
        return TokenKind::Keyword;
    return TokenKind::Word;
}
} // namespace detail

// Hands every piece of `row` to `sink(Piece)` in row order; the pieces cover the row exactly.
// Empty delimiter runs are not handed out, so an empty row yields nothing. No allocation.
template <class Sink>
void CutRow(std::string_view row, Sink&& sink)
{
    using namespace detail;
    const auto* bytes = reinterpret_cast<const unsigned char*>(row.data());
    const std::size_t size = row.size();
    std::size_t pos = 0;
    while (pos < size) {
        const std::size_t start = pos;
        if (ByteClass[bytes[pos]] & DelimiterBit) {
            do
                ++pos;
            while (pos < size && (ByteClass[bytes[pos]] & DelimiterBit));
            sink(Piece{TokenKind::Delimiters, start, pos - start});
            continue;
        }
        std::uint8_t common = DigitBit | KeywordLetterBit;
        do
            common &= ByteClass[bytes[pos++]];
        while (pos < size && !(ByteClass[bytes[pos]] & DelimiterBit));
        sink(Piece{WordKind(row.substr(start, pos - start), common), start, pos - start});
    }
}

} // namespace ov
