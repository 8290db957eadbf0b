#include "text/WrapRows.h"

namespace ov {

namespace {

// Words and the runs of spaces between them, in order.
struct Run {
    std::size_t begin;
    std::size_t end;
    std::int64_t width;
};

Run NextRun(std::span<const WrapChar> line, std::size_t begin)
{
    Run run{begin, begin, 0};
    const bool space = line[begin].space;
    do
        run.width += line[run.end++].advance;
    while (run.end < line.size() && line[run.end].space == space && (space || !line[run.end].breakBefore));
    return run;
}

// The row so far: the width of what it holds and whether it holds anything.
struct Row {
    std::int64_t width = 0;
    std::int64_t pendingSpaces = 0; // spaces after the last word, kept only if another word follows
    bool filled = false;
    std::size_t lastChar = 0;
};

} // namespace

std::optional<int> CountWrappedRows(std::span<const WrapChar> line, std::int64_t width, std::int32_t maxOverhang)
{
    int rows = 1;
    Row row;
    for (std::size_t at = 0; at < line.size();) {
        const Run run = NextRun(line, at);
        at = run.end;
        if (line[run.begin].space) {
            row.pendingSpaces += run.width;
            if (row.pendingSpaces > width)
                return std::nullopt;
            continue;
        }
        std::int64_t wanted = row.width + row.pendingSpaces + run.width;
        if (wanted + maxOverhang > width)
            wanted += line[run.end - 1].overhang;
        if (row.filled && wanted > width) {
            if (row.width + line[run.begin - 1].overhang > width)
                return std::nullopt;
            ++rows;
            row = Row{};
            wanted = run.width;
        }
        row.width += row.pendingSpaces + run.width;
        row.pendingSpaces = 0;
        row.filled = true;
        row.lastChar = run.end - 1;
        if (wanted > width)
            return std::nullopt; // a word wider than the row is broken inside
    }
    if (row.filled && row.width + line[row.lastChar].overhang > width)
        return std::nullopt;
    return rows;
}

namespace {

bool IsRussianLetter(char16_t c)
{
    return (c >= u'\u0410' && c <= u'\u044F') || c == u'\u0401' || c == u'\u0451';
}

bool IsWordStart(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'^'
        || IsRussianLetter(c);
}

} // namespace

bool HasSimpleBreaks(std::u16string_view text)
{
    const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    const auto isPunctuation = [](char16_t c) { return c == u',' || c == u'.' || c == u':' || c == u';'; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (!IsWordStart(c) && c != u' ' && !isPunctuation(c))
            return false;
        // Inside a number ("12.5") a digit holds on to the mark before it; after a letter the two
        // may break apart, which only the full rules tell.
        if (isDigit(c) && i > 0 && isPunctuation(text[i - 1]) && !(i > 1 && isDigit(text[i - 2])))
            return false;
    }
    return true;
}

void SimpleBreaks(std::u16string_view text, std::span<WrapChar> chars)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        chars[i].space = text[i] == u' ';
        chars[i].breakBefore = i > 0 && text[i - 1] == u' ' && IsWordStart(text[i]);
    }
}

} // namespace ov
