// The ways of finding delimiters and digits many bytes at a time, and the choice among them.

#include "editor/Lexer.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ov::detail {

namespace {

constexpr bool IsDelimiterByte(int byte)
{
    return ByteClass[std::size_t(byte)] & DelimiterBit;
}

constexpr bool IsDigitByte(int byte)
{
    return ByteClass[std::size_t(byte)] & DigitBit;
}

void MasksByteByByte(const unsigned char* bytes, std::size_t size, ChunkMasks& masks)
{
    for (std::size_t at = 0; at < size; at += 64) {
        std::uint64_t delimiters = 0;
        std::uint64_t nonDigits = 0;
        for (std::size_t i = 0; i < 64 && at + i < size; ++i) {
            const std::uint8_t bits = ByteClass[bytes[at + i]];
            delimiters |= std::uint64_t(bits & DelimiterBit) << i;
            nonDigits |= std::uint64_t(!(bits & (DelimiterBit | DigitBit))) << i;
        }
        masks.delimiters[at / 64] = delimiters;
        masks.nonDigits[at / 64] = nonDigits;
    }
}

#if defined(__x86_64__)

// Where to read the 64 bytes from `at` on, and how far to shift their masks down. A shorter last
// group is read as the 64 bytes that end with the row where the row is that long, and copied
// into `padded` otherwise; either way nothing past the row is read.
struct Group {
    const unsigned char* bytes;
    int shift;
};

// Which of 64 bytes are delimiters and which are digits.
struct GroupBits {
    std::uint64_t delimiters = 0;
    std::uint64_t digits = 0;
    void Store(ChunkMasks& masks, std::size_t at, int shift) const
    {
        masks.delimiters[at / 64] = delimiters >> shift;
        masks.nonDigits[at / 64] = ~(delimiters | digits) >> shift;
    }
};

Group GroupAt(const unsigned char* bytes, std::size_t size, std::size_t at, unsigned char (&padded)[64])
{
    if (size - at >= 64)
        return {bytes + at, 0};
    if (size >= 64)
        return {bytes + size - 64, int(64 - (size - at))};
    std::memset(padded, 0, sizeof padded);
    std::memcpy(padded, bytes + at, size - at);
    return {padded, 0};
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

constexpr auto DelimiterRuns = [] {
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

// All-ones in the bytes of `x` from `first` to `last`, compared without sign.
__m128i InRun(__m128i x, int first, int last)
{
    const __m128i shifted = _mm_sub_epi8(x, _mm_set1_epi8(char(first)));
    return _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(char(last - first))), shifted);
}

// The delimiters and digits among 16 bytes, as the low 16 bits of each mask.
GroupBits Sse2Bits(const unsigned char* bytes)
{
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    __m128i hit = _mm_setzero_si128();
    for (ByteRun run : DelimiterRuns)
        hit = _mm_or_si128(hit, InRun(x, run.first, run.last));
    return {std::uint16_t(_mm_movemask_epi8(hit)), std::uint16_t(_mm_movemask_epi8(InRun(x, '0', '9')))};
}

void MasksSse2(const unsigned char* bytes, std::size_t size, ChunkMasks& masks)
{
    unsigned char padded[64];
    for (std::size_t at = 0; at < size; at += 64) {
        const Group group = GroupAt(bytes, size, at, padded);
        GroupBits bits;
        for (int part = 0; part < 4; ++part) {
            const GroupBits sixteen = Sse2Bits(group.bytes + 16 * part);
            bits.delimiters |= sixteen.delimiters << (16 * part);
            bits.digits |= sixteen.digits << (16 * part);
        }
        bits.Store(masks, at, group.shift);
    }
}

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

constexpr NibbleTables Nibbles = MakeNibbleTables();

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

__m128i Table(const std::array<std::uint8_t, 16>& half)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(half.data()));
}

// The delimiters and digits among 32 bytes, as the low 32 bits of each mask.
__attribute__((target("avx2"))) GroupBits Avx2Bits(const unsigned char* bytes)
{
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    const __m256i low = _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(Table(Nibbles.low)), _mm256_and_si256(x, nibble));
    const __m256i high = _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(Table(Nibbles.high)),
                                             _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble));
    const __m256i bits = _mm256_and_si256(low, high);
    const __m256i noDelimiter = _mm256_cmpeq_epi8(_mm256_and_si256(bits, _mm256_set1_epi8(0x7F)), _mm256_setzero_si256());
    return {~std::uint32_t(_mm256_movemask_epi8(noDelimiter)), std::uint32_t(_mm256_movemask_epi8(bits))};
}

__attribute__((target("avx2"))) void MasksAvx2(const unsigned char* bytes, std::size_t size, ChunkMasks& masks)
{
    unsigned char padded[64];
    for (std::size_t at = 0; at < size; at += 64) {
        const Group group = GroupAt(bytes, size, at, padded);
        const GroupBits first = Avx2Bits(group.bytes);
        const GroupBits second = Avx2Bits(group.bytes + 32);
        GroupBits{first.delimiters | second.delimiters << 32, first.digits | second.digits << 32}
            .Store(masks, at, group.shift);
    }
}

#endif

MaskFunction ChooseMasks()
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? MasksAvx2 : MasksSse2;
#else
    return MasksByteByByte;
#endif
}

} // namespace

const MaskFunction BestMasks = ChooseMasks();

std::vector<NamedMasks> AvailableMasks()
{
    std::vector<NamedMasks> ways{{"byte by byte", MasksByteByByte}};
#if defined(__x86_64__)
    ways.push_back({"SSE2", MasksSse2});
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        ways.push_back({"AVX2", MasksAvx2});
#endif
    return ways;
}

} // namespace ov::detail
