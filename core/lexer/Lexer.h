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

#include "lexer/Keywords.h"
#include "lexer/LexerMasks.h"

namespace ov {

enum class TokenKind : std::uint8_t { Delimiters, Keyword, Number, Word };

// One handed-out piece of a row: its class and where its bytes stand in the row.
struct RowPiece {
    TokenKind kind;
    std::size_t offset;
    std::size_t length;
};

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
constexpr std::array<std::uint8_t, 256> MakeByteClass()
{
    std::array<std::uint8_t, 256> table = DelimiterDigitClass;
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

// The ways of finding many bytes' classes at once.
enum class MaskWay : std::uint8_t { Portable, Sse2, Avx2 };

// The fastest way this processor has: 32 bytes at a time with AVX2, 16 with SSE2, else one by one
// (the portable way).
extern const MaskWay BestMaskWay;

struct NamedMaskWay {
    const char* name;
    MaskWay way;
};
// Every way of finding the classes that this processor can run, to check them against each other.
std::vector<NamedMaskWay> AvailableMaskWays();

// Up to 8 bytes with bit 5 set in each, packed first byte lowest. Bit 5 lowers an ASCII capital
// and keeps a small letter, and of all bytes only a letter of either case gets a small letter
// from it, so packed words compare like words with ASCII case ignored. No packed byte is 0, so
// words of different lengths never pack alike.
constexpr std::uint64_t PackFolded(std::string_view word)
{
    std::uint64_t packed = 0;
    for (std::size_t i = 0; i < word.size(); ++i)
        packed |= std::uint64_t(static_cast<unsigned char>(word[i]) | FoldBit) << (8 * i);
    return packed;
}

// The 8 bytes before `at`, packed first byte lowest.
inline std::uint64_t LoadEight(const unsigned char* at)
{
    std::uint64_t eight;
    std::memcpy(&eight, at - 8, 8);
    if constexpr (std::endian::native == std::endian::big)
        eight = __builtin_bswap64(eight);
    return eight;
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

// The keywords of 9 to 16 bytes, as their first and their last 8 bytes packed.
struct LongKeyword {
    std::size_t length;
    std::uint64_t head;
    std::uint64_t tail;
};
static_assert(LongestKeyword <= 16);

inline constexpr auto LongKeywords = [] {
    constexpr std::size_t count = [] {
        std::size_t n = 0;
        for (std::string_view keyword : KeywordTable)
            n += keyword.size() > 8;
        return n;
    }();
    std::array<LongKeyword, count> keywords{};
    std::size_t n = 0;
    for (std::string_view keyword : KeywordTable)
        if (keyword.size() > 8)
            keywords[n++] = {keyword.size(), PackFolded(keyword.substr(0, 8)),
                             PackFolded(keyword.substr(keyword.size() - 8))};
    return keywords;
}();

// Whether a word of 9 to 16 bytes is a keyword, from its first 8 bytes, still to be folded, and
// its last 8, folded.
inline bool IsLongKeyword(std::size_t length, std::uint64_t head, std::uint64_t foldedTail)
{
    const std::uint64_t foldedHead = head | FoldBit * 0x0101010101010101u;
    bool keyword = false;
    for (const LongKeyword& candidate : LongKeywords)
        keyword |= candidate.length == length && candidate.head == foldedHead && candidate.tail == foldedTail;
    return keyword;
}

// The class of the word row[start, start + length), which ends at `foldedEnd` in a copy of the
// row with bit 5 set in every byte and 8 bytes readable before `foldedEnd`; `nonDigit` tells
// whether it holds a byte that is not a digit. Decided without branches for words of up to 8
// bytes, the most of them. Digits pack to no keyword, so a keyword is never taken for a number.
inline TokenKind WordKindAt(const unsigned char* foldedEnd, std::string_view row, std::size_t start,
                            std::size_t length, bool nonDigit)
{
    const std::uint64_t eight = LoadEight(foldedEnd);
    // The word's bytes are the highest; those before it are shifted out.
    const std::uint64_t packed = eight >> ((0 - 8 * length) & 63);
    bool keyword = KeywordHash.entries[KeywordHash.Slot(packed)] == packed;
    if (length > 8) {
        keyword = length <= LongestKeyword
                  && IsLongKeyword(length, LoadEight(reinterpret_cast<const unsigned char*>(row.data()) + start + 8),
                                   eight);
    }
    // Keyword 1, Number 2, Word 3, in arithmetic: a branch on the kind would be mispredicted often.
    return TokenKind(2 + int(nonDigit) - 2 * int(keyword));
}

// Where the lowest set bit of `bits`, not 0, stands.
inline std::size_t LowestBit(std::uint64_t bits)
{
    return std::size_t(unsigned(std::countr_zero(bits)));
}

// Where in a group of 64 bytes the pieces end, and which words are numbers.
struct GroupEnds {
    std::uint64_t ends;       // bytes whose class differs from the byte before them
    std::uint64_t numberEnds; // among them, those that end a word made of digits only
    bool digitsToTheEnd;      // the word that reaches the group's last byte has only digits
};

// The piece ends of the group at `base` with masks `masks`. `inDelimiters` tells whether the
// piece carried over from the groups before is a delimiter run, `digitsSoFar` whether it is a
// word of digits only. A digit run that starts a word, added to the digit mask, carries to the
// byte after it: to the word's end when the word has only digits.
inline GroupEnds EndsOf(const GroupMasks& masks, std::size_t size, std::size_t base, bool inDelimiters,
                        bool digitsSoFar)
{
    const std::uint64_t valid = size - base >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << (size - base)) - 1;
    const std::uint64_t ends = (masks.delimiters ^ (masks.delimiters << 1 | std::uint64_t(inDelimiters))) & valid;
    const std::uint64_t digits = masks.digits & valid;
    const std::uint64_t wordStarts = (ends & ~masks.delimiters) | std::uint64_t(digitsSoFar);
    std::uint64_t sum;
    const bool carry = __builtin_add_overflow(digits, wordStarts & digits, &sum);
    const std::uint64_t reached = (sum | wordStarts) & ~digits;
    return {ends, reached, size - base >= 64 ? carry : bool(reached >> (size - base) & 1)};
}

// The piece being read: where it began and whether it is a delimiter run.
struct OpenPiece {
    std::size_t start;
    bool inDelimiters;
};

// The bytes of one group of the row with bit 5 set, byte i of the group at Group()[i], with room
// for 64 before it: the 8 just before the group, which a word that ends early in it reaches back
// to, and the copy of a last group read as the 64 bytes that end with the row.
struct FoldedGroup {
    unsigned char bytes[128];
    unsigned char* Group() { return bytes + 64; }
};

// Hands out the pieces that end in the group at `base`, whose bytes stand folded in `folded`.
template <class Sink>
[[gnu::always_inline]] inline void CutGroup(std::string_view row, std::size_t base, const GroupEnds& group,
                                            FoldedGroup& folded, OpenPiece& open, Sink& sink)
{
    std::uint64_t ends = group.ends;
    std::size_t start = open.start;
    bool inDelimiters = open.inDelimiters;
    // Delimiter runs and words alternate, so the loop hands out one of each per turn.
    for (;;) {
        if (inDelimiters) {
            if (!ends)
                break;
            const std::size_t end = base + LowestBit(ends);
            ends &= ends - 1;
            sink(RowPiece{TokenKind::Delimiters, start, end - start});
            start = end;
            inDelimiters = false;
        }
        if (!ends)
            break;
        const std::size_t at = LowestBit(ends);
        ends &= ends - 1;
        const bool nonDigit = !(group.numberEnds >> at & 1);
        const std::size_t length = base + at - start;
        sink(RowPiece{WordKindAt(folded.Group() + at, row, start, length, nonDigit), start, length});
        start = base + at;
        inDelimiters = true;
    }
    open = {start, inDelimiters};
}

// The masks of the group of a row of `size` bytes at `at`, its bytes folded into `folded`.
template <class Masks>
[[gnu::always_inline]] inline GroupMasks MasksAt(const unsigned char* bytes, std::size_t size, std::size_t at,
                                                FoldedGroup& folded)
{
    return size - at > 64 ? Masks::Full(bytes + at, folded.Group()) : Masks::Last(bytes, size, at, folded.Group());
}

// CutRow with the masks found by `Masks`: walks the places where a byte's class differs from
// the byte before it, 64 bytes at a time. The masks of the next group are found, into the other
// of two folded copies, before the pieces of this one are handed out, so that they are ready when
// the loop over those pieces ends, a branch often mispredicted. Inlined into each way's own
// function below, so that one row is cut without calls between the masks, the loop and the sink.
template <class Masks, class Sink>
[[gnu::always_inline]] inline void CutRowLoop(std::string_view row, Sink& sink)
{
    const std::size_t size = row.size();
    if (size == 0)
        return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(row.data());
    FoldedGroup folded[2];
    // The 8 bytes before the row: only read to be shifted out.
    std::memset(folded[0].bytes + 56, 0, 8);
    OpenPiece open{0, bool(ByteClass[bytes[0]] & DelimiterBit)};
    bool digitsSoFar = true; // the word being read has no byte but digits so far (none at the start)
    const auto cut = [&](std::size_t base, const GroupMasks& masks, FoldedGroup& now) {
        const GroupEnds group = EndsOf(masks, size, base, open.inDelimiters, digitsSoFar);
        CutGroup(row, base, group, now, open, sink);
        digitsSoFar = group.digitsToTheEnd;
    };
    GroupMasks masks = MasksAt<Masks>(bytes, size, 0, folded[0]);
    std::size_t base = 0;
    for (; size - base > 64; base += 64) {
        FoldedGroup& now = folded[base / 64 % 2];
        FoldedGroup& next = folded[(base / 64 + 1) % 2];
        // A word whose end is found in a group has its last 8 bytes in it or in the 8 before it.
        std::memcpy(next.bytes + 56, now.bytes + 120, 8);
        const GroupMasks nextMasks = MasksAt<Masks>(bytes, size, base + 64, next);
        cut(base, masks, now);
        masks = nextMasks;
    }
    FoldedGroup& last = folded[base / 64 % 2];
    cut(base, masks, last);
    const std::size_t start = open.start;
    sink(RowPiece{open.inDelimiters ? TokenKind::Delimiters
                                 : WordKindAt(last.Group() + (size - base), row, start, size - start, !digitsSoFar),
               start, size - start});
}

// Each way of cutting a row as a function of its own, so that CutRow calls one of them and
// stays small enough to be inlined.
template <class Sink>
void CutRowPortable(std::string_view row, Sink& sink)
{
    CutRowLoop<PortableMasks>(row, sink);
}

#if defined(__x86_64__)
template <class Sink>
void CutRowSse2(std::string_view row, Sink& sink)
{
    CutRowLoop<Sse2Masks>(row, sink);
}

// Compiled for AVX2 and BMI1/BMI2 as a whole, the sink included; called only where the processor
// has them.
template <class Sink>
__attribute__((target("avx2,bmi,bmi2"))) void CutRowAvx2(std::string_view row, Sink& sink)
{
    CutRowLoop<Avx2Masks>(row, sink);
}
#endif

// CutRow with the classes found the way `way` says, which the processor must be able to run.
template <class Sink>
void CutRowWith(MaskWay way, std::string_view row, Sink& sink)
{
#if defined(__x86_64__)
    if (way == MaskWay::Avx2)
        return CutRowAvx2(row, sink);
    if (way == MaskWay::Sse2)
        return CutRowSse2(row, sink);
#endif
    CutRowPortable(row, sink);
}

} // namespace detail

// Hands every piece of `row` to `sink(RowPiece)` in row order; the pieces cover the row exactly.
// Empty delimiter runs are not handed out, so an empty row yields nothing. No allocation.
// Finds the piece boundaries 16 or 32 bytes at a time where the processor can.
template <class Sink>
void CutRow(std::string_view row, Sink&& sink)
{
    detail::CutRowWith(detail::BestMaskWay, row, sink);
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
            sink(RowPiece{TokenKind::Delimiters, start, pos - start});
            continue;
        }
        std::uint8_t common = DigitBit | KeywordLetterBit;
        do
            common &= ByteClass[bytes[pos++]];
        while (pos < size && !(ByteClass[bytes[pos]] & DelimiterBit));
        sink(RowPiece{WordKind(row.substr(start, pos - start), common), start, pos - start});
    }
}

} // namespace ov
