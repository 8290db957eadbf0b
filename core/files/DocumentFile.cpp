#include "files/DocumentFile.h"

#include "text/Codepage.h"
#include "text/LineJoin.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ov {

namespace {

bool IsHighSurrogate(char16_t ch) { return ch >= 0xD800 && ch < 0xDC00; }
bool IsLowSurrogate(char16_t ch) { return ch >= 0xDC00 && ch < 0xE000; }

// The character that starts at `text[i]`; `i` moves to its last code unit.
char32_t CharacterAt(std::u16string_view text, std::size_t& i)
{
    const char16_t ch = text[i];
    if (IsHighSurrogate(ch) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        ++i;
        return 0x10000 + ((char32_t(ch) - 0xD800) << 10) + (char32_t(text[i]) - 0xDC00);
    }
    return ch;
}

// Characters of a document encoded into one piece of its file: a piece of at most twice as many
// bytes stays in the processor's cache while it is written.
constexpr std::size_t PieceChars = std::size_t(1) << 19;
// Characters the fast path looks at at once, and the bit mask of all of them.
constexpr std::size_t Block = 16;
constexpr unsigned WholeBlock = 0xFFFF;
// Bytes of room an encoded range needs beyond two for each of its characters.
constexpr std::size_t Slack = 3 * Block;

// Plain characters are one byte each, found without the code page's table: the tab, printable
// ASCII, and the Cyrillic letters from U+0410 to U+044F, which are the bytes 0xC0 to 0xFF.
constexpr char16_t CyrillicFirst = u'\u0410';
constexpr char16_t CyrillicCount = 0x40;
constexpr char16_t CyrillicToByte = 0x0350;

// What the characters encoded so far come to.
struct Tally {
    std::size_t bytes = 0;
    std::size_t line = 1;
    std::optional<Unmappable> first;
    std::size_t unmappable = 0;
};

// Which characters of a block are plain and which are LF, U+2028 or U+2029, one bit each, the
// first character in the lowest bit. A CR is neither: it may be the first of a CR LF.
struct BlockKinds {
    unsigned plain;
    unsigned breaks;
};

#if defined(__SSE2__)

// All ones for each of eight characters from `first` to `first + span`, zero for the others.
__m128i InRange(__m128i chars, char16_t first, char16_t span)
{
    const __m128i offset = _mm_sub_epi16(chars, _mm_set1_epi16(short(first)));
    return _mm_cmpeq_epi16(_mm_subs_epu16(offset, _mm_set1_epi16(short(span))), _mm_setzero_si128());
}

// A mask that is all ones for each of eight characters that is plain, with their bytes and
// a mask of the line ends among them.
[[gnu::always_inline]] inline __m128i PlainMask(__m128i chars, __m128i& bytes, __m128i& breaks)
{
    const __m128i cyrillic = InRange(chars, CyrillicFirst, CyrillicCount - 1);
    const __m128i ascii = _mm_or_si128(InRange(chars, u' ', 0x7F - u' '), _mm_cmpeq_epi16(chars, _mm_set1_epi16('\t')));
    const __m128i separators = _mm_and_si128(chars, _mm_set1_epi16(short(0xFFFE))); // U+2028 and U+2029
    breaks = _mm_or_si128(_mm_cmpeq_epi16(chars, _mm_set1_epi16('\n')),
                          _mm_cmpeq_epi16(separators, _mm_set1_epi16(short(0x2028))));
    bytes = _mm_sub_epi16(chars, _mm_and_si128(cyrillic, _mm_set1_epi16(short(CyrillicToByte))));
    return _mm_or_si128(ascii, cyrillic);
}

unsigned Bits(__m128i low, __m128i high)
{
    return unsigned(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
}

// The kinds of the Block characters at `text`; the bytes of the plain ones go to `bytes`.
[[gnu::always_inline]] inline BlockKinds ClassifyBlock(const char16_t* text, char* bytes)
{
    __m128i lowBytes, highBytes, lowBreaks, highBreaks;
    const __m128i lowPlain = PlainMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text)), lowBytes, lowBreaks);
    const __m128i highPlain
        = PlainMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 8)), highBytes, highBreaks);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), _mm_packus_epi16(lowBytes, highBytes));
    return {Bits(lowPlain, highPlain), Bits(lowBreaks, highBreaks)};
}

#else

[[gnu::always_inline]] inline BlockKinds ClassifyBlock(const char16_t* text, char* bytes)
{
    BlockKinds kinds{0, 0};
    for (std::size_t n = 0; n < Block; ++n) {
        const char16_t ch = text[n];
        const bool cyrillic = ch >= CyrillicFirst && ch < CyrillicFirst + CyrillicCount;
        const bool plain = cyrillic || (ch >= u' ' && ch <= 0x7F) || ch == u'\t';
        const bool lineEnd = ch == u'\n' || ch == u'\u2028' || ch == u'\u2029';
        kinds.plain |= unsigned(plain) << n;
        kinds.breaks |= unsigned(lineEnd) << n;
        bytes[n] = char(cyrillic ? ch - CyrillicToByte : ch);
    }
    return kinds;
}

#endif

// The number of bits set in a block's mask, without an instruction that not every x86-64
// processor has.
std::size_t CountBits(unsigned mask)
{
    mask -= (mask >> 1) & 0x5555;
    mask = (mask & 0x3333) + ((mask >> 2) & 0x3333);
    mask = (mask + (mask >> 4)) & 0x0F0F;
    return (mask + (mask >> 8)) & 0x1F;
}

// Writes the bytes of a block whose characters are all plain or line ends, each line end as
// CR LF. `bytes` holds the block's bytes and as many more after them; each copy of Block bytes
// may write past the bytes it is for.
void PutBlock(char* out, const char* bytes, unsigned breaks)
{
    std::size_t from = 0;
    for (; breaks != 0; breaks &= breaks - 1) {
        const auto at = std::size_t(std::countr_zero(breaks));
        std::memcpy(out, bytes + from, Block);
        out += at - from;
        *out++ = '\r';
        *out++ = '\n';
        from = at + 1;
    }
    std::memcpy(out, bytes + from, Block);
}

// Encodes the character at `i`, or the CR LF or surrogate pair that starts there, to `out`;
// returns where the next one starts.
std::size_t EncodeOne(std::u16string_view text, std::size_t i, char*& out, Tally& tally)
{
    const char16_t ch = text[i];
    if (IsLineBreak(ch)) {
        if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        *out++ = '\r';
        *out++ = '\n';
        ++tally.line;
    } else if (const int byte = EncodeCp1251(ch); byte > 0) {
        *out++ = char(byte);
    } else {
        const char32_t character = CharacterAt(text, i);
        if (!tally.first)
            tally.first = Unmappable{character, tally.line};
        ++tally.unmappable;
        *out++ = '?';
    }
    return i + 1;
}

// Encodes the characters from `range.first` on, until at least `range.second`, without
// splitting a CR LF or a surrogate pair, and returns where it stopped. The bytes go to `out` when
// Write is set; `out` has room for two bytes for each character of the range and Slack more.
// A block of plain characters and line ends is encoded at once; any other block one character
// at a time.
template <bool Write>
std::size_t EncodeRange(std::u16string_view text, std::pair<std::size_t, std::size_t> range, char* out,
                        Tally& tally)
{
    auto [i, end] = range;
    Tally counts = tally; // a local copy: the compiler need not reread it after every byte stored
    alignas(16) char bytes[2 * Block] = {};
    char scratch[2 * Block];
    while (i < end) {
        if (text.size() - i >= Block) {
            const BlockKinds kinds = ClassifyBlock(text.data() + i, bytes);
            if ((kinds.plain | kinds.breaks) == WholeBlock) {
                if constexpr (Write)
                    PutBlock(out + counts.bytes, bytes, kinds.breaks);
                const std::size_t lineEnds = CountBits(kinds.breaks);
                counts.bytes += Block + lineEnds;
                counts.line += lineEnds;
                i += Block;
                continue;
            }
        }
        char* const start = Write ? out + counts.bytes : scratch;
        char* next = start;
        for (const std::size_t stop = std::min(text.size(), i + Block); i < stop;)
            i = EncodeOne(text, i, next, counts);
        counts.bytes += std::size_t(next - start);
    }
    tally = counts;
    return i;
}

} // namespace

// Decodes the bytes line by line between CRs, so line ends are folded in the same pass.
std::optional<std::size_t> DecodeDocument(std::string_view bytes, char16_t* out)
{
    if (bytes.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::size_t size = 0;
    for (;;) {
        const std::size_t cr = bytes.find('\r');
        const std::string_view line = bytes.substr(0, cr);
        DecodeCp1251(line, out + size);
        size += line.size();
        if (cr == std::string_view::npos)
            return size;
        out[size++] = u'\n';
        const bool crlf = cr + 1 < bytes.size() && bytes[cr + 1] == '\n';
        bytes.remove_prefix(cr + (crlf ? 2 : 1));
    }
}

DocumentCheck CheckDocument(std::u16string_view text)
{
    Tally tally;
    EncodeRange<false>(text, {0, text.size()}, nullptr, tally);
    return {tally.bytes, tally.first, tally.unmappable};
}

DocumentBytes::DocumentBytes(std::u16string_view text, std::function<bool(const DocumentCheck&)> mayWrite)
    : text_(text), mayWrite_(std::move(mayWrite))
{
}

const DocumentCheck& DocumentBytes::Check()
{
    if (!check_)
        check_ = done_ == text_.size() ? made_ : CheckDocument(text_);
    return *check_;
}

std::string_view DocumentBytes::Next()
{
    if (!piece_)
        piece_ = std::make_unique_for_overwrite<char[]>(2 * PieceChars + Slack);
    Tally tally{0, line_, made_.firstUnmappable, made_.unmappableCount};
    done_ = EncodeRange<true>(text_, {done_, std::min(text_.size(), done_ + PieceChars)}, piece_.get(), tally);
    made_ = {made_.bytes + tally.bytes, tally.first, tally.unmappable};
    line_ = tally.line;
    return {piece_.get(), tally.bytes};
}

bool DocumentBytes::MayWrite()
{
    const DocumentCheck& check = Check();
    return !check.firstUnmappable || !mayWrite_ || mayWrite_(check);
}

EncodedDocument EncodeDocument(std::u16string_view text)
{
    DocumentBytes source(text);
    std::string bytes;
    bytes.reserve(text.size());
    for (std::string_view piece = source.Next(); !piece.empty(); piece = source.Next())
        bytes += piece;
    const DocumentCheck& check = source.Check();
    return {std::move(bytes), check.firstUnmappable, check.unmappableCount};
}

} // namespace ov
