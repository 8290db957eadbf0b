// Lexes 64 MiB of generated markup row by row, with CutRow and with the byte-by-byte reference
// cutter, and counts carets with memchr over the same buffer; prints the throughputs, the
// lexer's time as a multiple of the memchr pass and its speed-up over the reference.

#include "lexer/Lexer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>

namespace {

constexpr std::size_t BufferSize = 64u << 20;

// Rows of page markup in Windows-1251: tags, links, numbers, Latin and Cyrillic words, CR LF.
const std::string& Markup()
{
    static const std::string buffer = [] {
        const char* pieces[] = {"^url^http://orvanta.mobi/forum/", "^br^", "^jpg15^", "\xCA\xEE\xF2", "Text",
                                "2009", " ", "^u^user^", "\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0", "!", ", ",
                                "^run^scroll^left^", "\xA8\xEB\xEA\xE0", "a.b", "^gif^"};
        std::mt19937 random(2009);
        std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
        std::uniform_int_distribution<int> rowLength(20, 160);
        std::string text;
        text.reserve(BufferSize + 256);
        while (text.size() < BufferSize) {
            const std::size_t end = text.size() + std::size_t(rowLength(random));
            while (text.size() < end)
                text += pieces[pick(random)];
            text += "\r\n";
        }
        text.resize(BufferSize);
        return text;
    }();
    return buffer;
}

// Cuts every row of the markup with `cut` and counts the keywords.
template <class Cutter>
void LexRows(benchmark::State& state, Cutter cut)
{
    const std::string& text = Markup();
    for (auto _ : state) {
        std::size_t keywords = 0;
        const char* row = text.data();
        const char* const end = row + text.size();
        while (row < end) {
            const char* lf = static_cast<const char*>(std::memchr(row, '\n', std::size_t(end - row)));
            const char* rowEnd = lf ? lf : end;
            const std::size_t length = std::size_t(rowEnd - row) - (rowEnd > row && rowEnd[-1] == '\r');
            cut(std::string_view(row, length),
                [&](const ov::RowPiece& piece) { keywords += piece.kind == ov::TokenKind::Keyword; });
            row = rowEnd + 1;
        }
        benchmark::DoNotOptimize(keywords);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

void Lexer(benchmark::State& state)
{
    LexRows(state, [](std::string_view row, auto&& sink) { ov::CutRow(row, sink); });
}

void LexerByteByByte(benchmark::State& state)
{
    LexRows(state, [](std::string_view row, auto&& sink) { ov::CutRowByteByByte(row, sink); });
}

void MemchrCarets(benchmark::State& state)
{
    const std::string& text = Markup();
    for (auto _ : state) {
        std::size_t carets = 0;
        const char* p = text.data();
        const char* const end = p + text.size();
        while ((p = static_cast<const char*>(std::memchr(p, '^', std::size_t(end - p))))) {
            ++carets;
            ++p;
        }
        benchmark::DoNotOptimize(carets);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

// Prints as usual and keeps each benchmark's CPU time per iteration for the ratio at the end
// (CPU time, so that other work on the machine does not tilt it).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            seconds[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace

BENCHMARK(Lexer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(LexerByteByByte)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(MemchrCarets)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double lexer = reporter.seconds["Lexer/min_time:2.000"];
    const double reference = reporter.seconds["LexerByteByByte/min_time:2.000"];
    const double memchr = reporter.seconds["MemchrCarets/min_time:2.000"];
    if (lexer > 0 && reference > 0 && memchr > 0)
        std::printf("lexer: %.2f GB/s; %.1f times the memchr pass; %.1f times as fast as byte by byte\n",
                    double(BufferSize) / (lexer / 1e3) / 1e9, lexer / memchr, reference / lexer);
    benchmark::Shutdown();
}
