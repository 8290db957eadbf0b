#pragma once
// Which bytes of a row are delimiters and which are digits, found for 64 bytes at a time: 32 bytes
// at a time with AVX2, 16 with SSE2, one by one on other processors. Each way also copies the
// bytes with bit 5 set, for the keyword look-up. Inline, so that the cutting loop in Lexer.h keeps
// the masks in registers.

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ov::detail {

enum ByteBits : std::uint8_t { DelimiterBit = 1, DigitBit = 2, KeywordLetterBit = 4 };

// Per byte value: DelimiterBit for a delimiter, DigitBit for an ASCII digit.
constexpr std::array<std::uint8_t, 256> MakeDelimiterDigitClass()
{
    std::array<std::uint8_t, 256> table{};
    for (int b : {32, 33, 34, 37, 58, 59, 61, 63, 96, 123, 125, 161, 168, 170, 183, 186, 191})
        table[std::size_t(b)] = DelimiterBit;
    for (int b = 39; b <= 47; ++b)
        table[std::size_t(b)] = DelimiterBit;
    for (int b = 91; b <= 94; ++b)
        table[std::size_t(b)] = DelimiterBit;
    for (int b = '0'; b <= '9'; ++b)
        table[std::size_t(b)] = DigitBit;
    return table;
}

inline constexpr std::array<std::uint8_t, 256> DelimiterDigitClass = MakeDelimiterDigitClass();

constexpr bool IsDelimiterByte(int byte)
{
    return DelimiterDigitClass[std::size_t(byte)] & DelimiterBit;
}

constexpr bool IsDigitByte(int byte)
{
    return DelimiterDigitClass[std::size_t(byte)] & DigitBit;
}

// Which of up to 64 bytes are delimiters and which are digits: bit i stands for byte i.
struct GroupMasks {
    std::uint64_t delimiters = 0;
    std::uint64_t digits = 0;
    GroupMasks& operator|=(const GroupMasks& other)
    {
        delimiters |= other.delimiters;
        digits |= other.digits;
        return *this;
    }
    GroupMasks Shifted(int left, int right) const { return {delimiters << left >> right, digits << left >> right}; }
};

// Bit 5, set in every byte of the copy the keyword look-up reads: an ASCII capital lowered, a
// small letter kept.
inline constexpr unsigned char FoldBit = 0x20;

// The masks of `count` bytes, 0 to 64, one byte at a time; the bits past them are 0. Copies
// the bytes to `folded` with bit 5 set.
inline GroupMasks MasksOneByOne(const unsigned char* bytes, std::size_t count, unsigned char* folded)
{
    GroupMasks masks;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t bits = DelimiterDigitClass[bytes[i]];
        masks.delimiters |= std::uint64_t(bits & DelimiterBit) << i;
        masks.digits |= std::uint64_t((bits & DigitBit) != 0) << i;
        folded[i] = bytes[i] | FoldBit;
    }
    return masks;
}

// The ways of finding the masks of a row 64 bytes at a time. Full gives those of the 64 bytes
// from `bytes` on, Last those of the row's last group, from `at` to its end (the bits past its end
// undefined); neither reads past the row. Each copies the group's bytes with bit 5 set to
// `folded`, which has room for 64 bytes before it and 64 from it on; where a way copies bytes
// before the group too, they are the row's own bytes, folded.
struct PortableMasks {
    static GroupMasks Full(const unsigned char* bytes, unsigned char* folded)
    {
        return MasksOneByOne(bytes, 64, folded);
    }
    static GroupMasks Last(const unsigned char* bytes, std::size_t size, std::size_t at, unsigned char* folded)
    {
        return MasksOneByOne(bytes + at, size - at, folded);
    }
};

#if defined(__x86_64__)

// The masks of the last group, at `at`, from `Blocks`, which finds them for 16, 32 or 64 bytes:
// read as the 64 bytes that end with the row where the row is that long, as two overlapping
// blocks of 32 or 16 bytes where the row, its only group, is 16 to 63 bytes long, and one byte at
// a time below that. Inlined into its caller so that the AVX2 blocks are inlined too.
template <class Blocks>
[[gnu::always_inline]] inline GroupMasks LastBlockMasks(const unsigned char* bytes, std::size_t size, std::size_t at,
                                                       unsigned char* folded)
{
    const int tail = int(size - at);
    if (size >= 64)
        return Blocks::Of64(bytes + size - 64, folded + tail - 64).Shifted(0, 64 - tail);
    GroupMasks bits;
    if (size >= 32) {
        bits = Blocks::Of32(bytes + size - 32, folded + tail - 32).Shifted(tail - 32, 0);
        bits |= Blocks::Of32(bytes, folded);
    } else if (size >= 16) {
        bits = Blocks::Of16(bytes + size - 16, folded + tail - 16).Shifted(tail - 16, 0);
        bits |= Blocks::Of16(bytes, folded);
    } else {
        bits = MasksOneByOne(bytes, size, folded);
    }
    return bits;
}

// The delimiter set as runs of consecutive byte values, for comparing 16 bytes against each run.
struct ByteRun {
    int first;
    int last;
};

constexpr std::size_t CountDelimiterRuns()
{
    std::size_t runs = 0;
    for (int b = 0; b < 256; ++b)
        runs += IsDelimiterByte(b) && (b == 0 || !IsDelimiterByte(b - 1));
    return runs;
}

inline constexpr auto DelimiterRuns = [] {
    std::array<ByteRun, CountDelimiterRuns()> runs{};
    std::size_t count = 0;
    for (int b = 0; b < 256; ++b) {
        if (!IsDelimiterByte(b))
            continue;
        if (b == 0 || !IsDelimiterByte(b - 1))
            runs[count++] = {b, b};
        runs[count - 1].last = b;
    }
    return runs;
}();

struct Sse2Blocks {
    // All-ones in the bytes of `x` from `first` to `last`, compared without sign.
    static __m128i InRun(__m128i x, int first, int last)
    {
        const __m128i shifted = _mm_sub_epi8(x, _mm_set1_epi8(char(first)));
        return _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(char(last - first))), shifted);
    }

    static GroupMasks Of16(const unsigned char* bytes, unsigned char* folded)
    {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(folded), _mm_or_si128(x, _mm_set1_epi8(char(FoldBit))));
        __m128i hit = _mm_setzero_si128();
        for (ByteRun run : DelimiterRuns)
            hit = _mm_or_si128(hit, InRun(x, run.first, run.last));
        return {std::uint16_t(_mm_movemask_epi8(hit)), std::uint16_t(_mm_movemask_epi8(InRun(x, '0', '9')))};
    }

    static GroupMasks Of32(const unsigned char* bytes, unsigned char* folded)
    {
        GroupMasks bits = Of16(bytes, folded);
        bits |= Of16(bytes + 16, folded + 16).Shifted(16, 0);
        return bits;
    }

    static GroupMasks Of64(const unsigned char* bytes, unsigned char* folded)
    {
        GroupMasks bits = Of32(bytes, folded);
        bits |= Of32(bytes + 32, folded + 32).Shifted(32, 0);
        return bits;
    }
};

struct Sse2Masks {
    static GroupMasks Full(const unsigned char* bytes, unsigned char* folded)
    {
        return Sse2Blocks::Of64(bytes, folded);
    }
    static GroupMasks Last(const unsigned char* bytes, std::size_t size, std::size_t at, unsigned char* folded)
    {
        return LastBlockMasks<Sse2Blocks>(bytes, size, at, folded);
    }
};

// A byte's class from its two halves: low[byte & 15] & high[byte >> 4] has one of bits 0-6 set
// for a delimiter (one bit for each high half that has delimiters) and bit 7 for a digit.
struct NibbleTables {
    std::array<std::uint8_t, 16> low{};
    std::array<std::uint8_t, 16> high{};
};

constexpr NibbleTables MakeNibbleTables()
{
    NibbleTables tables;
    unsigned bit = 1;
    for (int high = 0; high < 16; ++high) {
        bool any = false;
        for (int low = 0; low < 16; ++low)
            if (IsDelimiterByte(high << 4 | low)) {
                tables.low[std::size_t(low)] |= std::uint8_t(bit);
                any = true;
            }
        if (any) {
            tables.high[std::size_t(high)] |= std::uint8_t(bit);
            bit <<= 1;
        }
    }
    for (int b = 0; b < 256; ++b)
        if (IsDigitByte(b)) {
            tables.low[std::size_t(b & 15)] |= 0x80;
            tables.high[std::size_t(b >> 4)] |= 0x80;
        }
    return tables;
}

inline constexpr NibbleTables Nibbles = MakeNibbleTables();

constexpr bool NibbleTablesExact()
{
    for (int b = 0; b < 256; ++b) {
        const int bits = Nibbles.low[std::size_t(b & 15)] & Nibbles.high[std::size_t(b >> 4)];
        if (((bits & 0x7F) != 0) != IsDelimiterByte(b) || ((bits & 0x80) != 0) != IsDigitByte(b))
            return false;
    }
    return true;
}
static_assert(NibbleTablesExact(), "the delimiters need at most 7 high halves and the digits one");

struct Avx2Blocks {
    static __m128i Table(const std::array<std::uint8_t, 16>& half)
    {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(half.data()));
    }

    __attribute__((target("avx2,bmi,bmi2"))) static GroupMasks Of16(const unsigned char* bytes, unsigned char* folded)
    {
        const __m128i nibble = _mm_set1_epi8(0x0F);
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(folded), _mm_or_si128(x, _mm_set1_epi8(char(FoldBit))));
        const __m128i low = _mm_shuffle_epi8(Table(Nibbles.low), _mm_and_si128(x, nibble));
        const __m128i high = _mm_shuffle_epi8(Table(Nibbles.high), _mm_and_si128(_mm_srli_epi16(x, 4), nibble));
        const __m128i bits = _mm_and_si128(low, high);
        const __m128i noDelimiter = _mm_cmpeq_epi8(_mm_and_si128(bits, _mm_set1_epi8(0x7F)), _mm_setzero_si128());
        return {std::uint16_t(~_mm_movemask_epi8(noDelimiter)), std::uint16_t(_mm_movemask_epi8(bits))};
    }

    // The delimiters and digits among 32 bytes, as the low 32 bits of each mask.
    __attribute__((target("avx2,bmi,bmi2"))) static GroupMasks Of32(const unsigned char* bytes, unsigned char* folded)
    {
        const __m256i nibble = _mm256_set1_epi8(0x0F);
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(folded), _mm256_or_si256(x, _mm256_set1_epi8(char(FoldBit))));
        const __m256i low = _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(Table(Nibbles.low)), _mm256_and_si256(x, nibble));
        const __m256i high = _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(Table(Nibbles.high)),
                                                 _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble));
        const __m256i bits = _mm256_and_si256(low, high);
        const __m256i noDelimiter =
            _mm256_cmpeq_epi8(_mm256_and_si256(bits, _mm256_set1_epi8(0x7F)), _mm256_setzero_si256());
        return {~std::uint32_t(_mm256_movemask_epi8(noDelimiter)), std::uint32_t(_mm256_movemask_epi8(bits))};
    }

    __attribute__((target("avx2,bmi,bmi2"))) static GroupMasks Of64(const unsigned char* bytes, unsigned char* folded)
    {
        GroupMasks bits = Of32(bytes, folded);
        bits |= Of32(bytes + 32, folded + 32).Shifted(32, 0);
        return bits;
    }
};

struct Avx2Masks {
    __attribute__((target("avx2,bmi,bmi2"))) static GroupMasks Full(const unsigned char* bytes, unsigned char* folded)
    {
        return Avx2Blocks::Of64(bytes, folded);
    }
    __attribute__((target("avx2,bmi,bmi2"))) static GroupMasks Last(const unsigned char* bytes, std::size_t size,
                                                                    std::size_t at, unsigned char* folded)
    {
        return LastBlockMasks<Avx2Blocks>(bytes, size, at, folded);
    }
};

#endif

} // namespace ov::detail
