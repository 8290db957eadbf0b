#pragma once
// The markup lexer: cuts one row of Windows-1251 bytes into alternating delimiter runs and words,
// and sorts each word into keyword, number or plain word. Pure and stateless.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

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

constexpr std::array<std::uint8_t, 256> MakeByteClass()
{
    std::array<std::uint8_t, 256> table{};
    for (int b : {32, 33, 34, 37, 58, 59, 61, 63, 96, 123, 125, 161, 168, 170, 183, 186, 191})
        table[b] = DelimiterBit;
    for (int b = 39; b <= 47; ++b)
        table[b] = DelimiterBit;
    for (int b = 91; b <= 94; ++b)
        table[b] = DelimiterBit;
    for (int b = '0'; b <= '9'; ++b)
        table[b] = DigitBit;
    for (std::string_view keyword : KeywordTable)
        for (char c : keyword) {
            table[static_cast<unsigned char>(c)] |= KeywordLetterBit;
            table[static_cast<unsigned char>(c - 'a' + 'A')] |= KeywordLetterBit;
        }
    return table;
}

inline constexpr std::array<std::uint8_t, 256> ByteClass = MakeByteClass();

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

// Which of up to 256 bytes are delimiters, and which are word bytes other than digits: bit i of
// entry w stands for byte 64 * w + i. Bits past the last byte are left undefined.
struct ChunkMasks {
    static constexpr std::size_t Bytes = 256;
    std::array<std::uint64_t, Bytes / 64> delimiters;
    std::array<std::uint64_t, Bytes / 64> nonDigits;
};

// Fills the masks of `size` bytes, 1 to ChunkMasks::Bytes.
using MaskFunction = void (*)(const unsigned char* bytes, std::size_t size, ChunkMasks& masks);

// The fastest way this processor has: 32 bytes at a time with AVX2, 16 with SSE2, else one by one.
extern const MaskFunction BestMasks;

struct NamedMasks {
    const char* name;
    MaskFunction fill;
};
// Every way of filling the masks that this processor can run, to check them against each other.
std::vector<NamedMasks> AvailableMasks();

// Up to 8 bytes with bit 5 set in each, packed first byte lowest. Bit 5 lowers an ASCII capital
// and keeps a small letter, and of all bytes only a letter of either case gets a small letter
// from it, so packed words compare like words with ASCII case ignored. No packed byte is 0, so
// words of different lengths never pack alike.
constexpr std::uint64_t PackFolded(std::string_view word)
{
    std::uint64_t packed = 0;
    for (std::size_t i = 0; i < word.size(); ++i)
        packed |= std::uint64_t(static_cast<unsigned char>(word[i]) | 0x20) << (8 * i);
    return packed;
}

// PackFolded of the first bytes of row[start, start + length), at most 8 of them, with one
// load where the row allows.
inline std::uint64_t LoadFolded(std::string_view row, std::size_t start, std::size_t length)
{
    const std::size_t used = length < 8 ? length : 8;
    if constexpr (std::endian::native == std::endian::little) {
        if (start + 8 <= row.size()) {
            std::uint64_t packed;
            std::memcpy(&packed, row.data() + start, 8);
            return (packed | 0x2020202020202020u) & (~std::uint64_t(0) >> (64 - 8 * used));
        }
    }
    return PackFolded(row.substr(start, used));
}

// The keywords of up to 8 bytes, packed, each in its own slot of a multiplicative hash.
struct KeywordHashTable {
    std::uint64_t multiplier = 0;
    std::array<std::uint64_t, 64> entries{}; // 0 where no keyword landed
    constexpr std::size_t Slot(std::uint64_t packed) const { return std::size_t((packed * multiplier) >> 58); }
};

constexpr KeywordHashTable MakeKeywordHash()
{
    for (std::uint64_t seed = 1;; ++seed) {
        KeywordHashTable table;
        table.multiplier = ((seed * 0x9E3779B97F4A7C15u) ^ (seed >> 3)) | 1;
        bool clash = false;
        for (std::string_view keyword : KeywordTable) {
            if (keyword.size() > 8)
                continue;
            std::uint64_t& slot = table.entries[table.Slot(PackFolded(keyword))];
            clash = clash || slot != 0;
            slot = PackFolded(keyword);
        }
        if (!clash)
            return table;
    }
}

inline constexpr KeywordHashTable KeywordHash = MakeKeywordHash();

// The class of the word row[start, start + length); `nonDigit` tells whether it holds a byte
// that is not a digit. Decided without branches for words of up to 8 bytes, the most of them.
inline TokenKind WordKindAt(std::string_view row, std::size_t start, std::size_t length, bool nonDigit)
{
    const std::uint64_t packed = LoadFolded(row, start, length);
    bool keyword = length <= 8 && KeywordHash.entries[KeywordHash.Slot(packed)] == packed;
    if (length > 8 && length <= LongestKeyword && nonDigit)
        keyword = IsKeyword(row.substr(start, length));
    // Keyword 1, Number 2, Word 3.
    return TokenKind(nonDigit ? 3 - 2 * int(keyword) : 2);
}

// CutRow with the masks filled by `fill`: walks the places where a byte's class differs from
// the byte before it, 64 bytes at a time.
template <class Sink>
void CutRowWith(MaskFunction fill, std::string_view row, Sink& sink)
{
    const std::size_t size = row.size();
    if (size == 0)
        return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(row.data());
    ChunkMasks masks;
    std::size_t start = 0; // where the piece being read began
    bool inDelimiters = ByteClass[bytes[0]] & DelimiterBit;
    bool nonDigit = false; // the piece being read holds a word byte other than a digit
    for (std::size_t base = 0; base < size; base += 64) {
        const std::size_t inChunk = base % ChunkMasks::Bytes;
        if (inChunk == 0)
            fill(bytes + base, size - base < ChunkMasks::Bytes ? size - base : ChunkMasks::Bytes, masks);
        const std::uint64_t delimiters = masks.delimiters[inChunk / 64];
        // Only word bytes carry these bits; those of pieces already handed out are cleared.
        std::uint64_t nonDigits = masks.nonDigits[inChunk / 64];
        const std::uint64_t valid = size - base >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << (size - base)) - 1;
        std::uint64_t ends = (delimiters ^ (delimiters << 1 | std::uint64_t(inDelimiters))) & valid;
        // Delimiter runs and words alternate, so the loop hands out one of each per turn.
        for (;;) {
            if (inDelimiters) {
                if (!ends)
                    break;
                const std::size_t end = base + std::size_t(std::countr_zero(ends));
                ends &= ends - 1;
                sink(Piece{TokenKind::Delimiters, start, end - start});
                start = end;
                inDelimiters = false;
            }
            if (!ends)
                break;
            const std::size_t end = base + std::size_t(std::countr_zero(ends));
            const std::uint64_t before = (ends - 1) & ~ends;
            ends &= ends - 1;
            const bool wordNonDigit = nonDigit || (nonDigits & before);
            nonDigits &= ~before;
            sink(Piece{WordKindAt(row, start, end - start, wordNonDigit), start, end - start});
            start = end;
            inDelimiters = true;
            nonDigit = false;
        }
        nonDigit = nonDigit || (nonDigits & valid);
    }
    sink(Piece{inDelimiters ? TokenKind::Delimiters : WordKindAt(row, start, size - start, nonDigit), start,
               size - start});
}

} // namespace detail

// Hands every piece of `row` to `sink(Piece)` in row order; the pieces cover the row exactly.
// Empty delimiter runs are not handed out, so an empty row yields nothing. No allocation.
// Finds the piece boundaries 16 or 32 bytes at a time where the processor can.
template <class Sink>
void CutRow(std::string_view row, Sink&& sink)
{
    detail::CutRowWith(detail::BestMasks, row, sink);
}

// The same pieces as CutRow, found one byte at a time: the reference the faster cutting is
// checked against.
template <class Sink>
void CutRowByteByByte(std::string_view row, Sink&& sink)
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
