/*
 * Splits words off a row and sorts each into keyword, number or plain word, with the byte classes
 * and the packed keywords both built at compile time. A keyword is found by packing the word like
 * the table's entries and comparing integers.
 */
#include "lexer/Lexer.h"

#include <algorithm>

namespace ov {

bool IsDelimiter(unsigned char byte)
{
    return detail::ByteClass[byte] & detail::DelimiterBit;
}

void SplitToken(std::string& rest, std::string& delims, std::string& word)
{
    delims.clear();
    word.clear();
    const auto isDelim = [](char c) { return IsDelimiter(static_cast<unsigned char>(c)); };
    const auto wordStart = std::find_if_not(rest.begin(), rest.end(), isDelim);
    const auto wordEnd = std::find_if(wordStart, rest.end(), isDelim);
    delims.assign(rest.begin(), wordStart);
    word.assign(wordStart, wordEnd);
    // Comes last because both iterators point into rest; "  ab cd" leaves " cd".
    rest.erase(rest.begin(), wordEnd);
}

namespace {

// A word of at most 15 bytes, ASCII letters lowered, and its length, packed into two integers
// so that a keyword look-up compares integers instead of strings.
struct PackedWord {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    bool operator==(const PackedWord&) const = default;
};
static_assert(LongestKeyword < 16);

// Bytes 0 to 7 go into low and the next ones into high, whose top byte holds the length. So "br"
// and "BR" both give low 0x7262 and high 2 << 56.
constexpr PackedWord Pack(std::string_view word)
{
    PackedWord packed;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        const auto byte = std::uint64_t(static_cast<unsigned char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c));
        (i < 8 ? packed.low : packed.high) |= byte << (8 * (i % 8));
    }
    packed.high |= std::uint64_t(word.size()) << 56;
    return packed;
}

constexpr std::array<PackedWord, KeywordTable.size()> PackedKeywords = [] {
    std::array<PackedWord, KeywordTable.size()> packed{};
    for (std::size_t i = 0; i < KeywordTable.size(); ++i)
        packed[i] = Pack(KeywordTable[i]);
    return packed;
}();

} // namespace

bool IsKeyword(std::string_view word)
{
    // Longer words must be turned away before Pack, where a 16th byte would mix with the length.
    if (word.empty() || word.size() > LongestKeyword)
        return false;
    const PackedWord packed = Pack(word);
    return std::find(PackedKeywords.begin(), PackedKeywords.end(), packed) != PackedKeywords.end();
}

bool IsNumber(std::string_view word)
{
    return std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

TokenKind Classify(std::string_view word)
{
    if (IsKeyword(word))
        return TokenKind::Keyword;
    return IsNumber(word) ? TokenKind::Number : TokenKind::Word;
}

} // namespace ov
