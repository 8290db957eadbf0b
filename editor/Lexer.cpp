/*
 * Takes a row apart from the front: each SplitToken call removes one delimiter run and the word
 * after it, so repeating it until the string is empty yields the whole row. Classify then sorts a
 * word by the keyword table and the digit test.
 */
#include "editor/Lexer.h"

#include <algorithm>

namespace ov {

namespace detail {

// Must mark the same bytes as MakeByteClass, or SplitToken and CutRow would cut a row differently.
static constexpr std::array<bool, 256> MakeDelimiterTable()
{
    std::array<bool, 256> table{};
    for (int b : {32, 33, 34, 37, 58, 59, 61, 63, 96, 123, 125, 161, 168, 170, 183, 186, 191})
        table[b] = true;
    for (int b = 39; b <= 47; ++b)
        table[b] = true;
    for (int b = 91; b <= 94; ++b)
        table[b] = true;
    return table;
}

const std::array<bool, 256> DelimiterTable = MakeDelimiterTable();

} // namespace detail

bool IsDelimiter(unsigned char byte)
{
    return detail::DelimiterTable[byte];
}

// From "[url]x", `delims` becomes "[", `word` "url" and `rest` "]x".
void SplitToken(std::string& rest, std::string& delims, std::string& word)
{
    delims.clear();
    word.clear();
    const auto isDelim = [](char c) { return IsDelimiter(static_cast<unsigned char>(c)); };
    const auto wordStart = std::find_if_not(rest.begin(), rest.end(), isDelim);
    const auto wordEnd = std::find_if(wordStart, rest.end(), isDelim);
    delims.assign(rest.begin(), wordStart);
    word.assign(wordStart, wordEnd);
    // Erased last, because both iterators point into this string.
    rest.erase(rest.begin(), wordEnd);
}

bool IsKeyword(std::string_view word)
{
    // The length check also keeps the lowering below inside its fixed array.
    if (word.empty() || word.size() > LongestKeyword)
        return false;
    std::array<char, LongestKeyword> lowered{};
    std::transform(word.begin(), word.end(), lowered.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; });
    const std::string_view key(lowered.data(), word.size());
    return std::find(KeywordTable.begin(), KeywordTable.end(), key) != KeywordTable.end();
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
