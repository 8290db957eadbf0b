// Decoding a 20 MB document file into text, against the system's iconv converting the same bytes
// from CP1251 to UTF-16LE in the same run. Figure: times_faster_than_iconv.

#include "BenchDocument.h"
#include "files/DocumentFile.h"

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <chrono>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// What `iconv -f CP1251 -t UTF-16LE` does to the bytes, without the program start and file I/O.
double IconvSeconds(const std::string& bytes, std::u16string& out)
{
    iconv_t cd = iconv_open("UTF-16LE", "CP1251");
    if (cd == iconv_t(-1))
        throw std::runtime_error("iconv has no CP1251");
    const auto start = Clock::now();
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    out.resize(bytes.size());
    char* to = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size() * sizeof(char16_t);
    iconv(cd, &in, &inLeft, &to, &outLeft);
    const double seconds = Seconds(start);
    iconv_close(cd);
    if (inLeft != 0)
        throw std::runtime_error("iconv stopped early");
    return seconds;
}

void BM_DecodeDocument(benchmark::State& state)
{
    const std::string bytes = MakeDocumentBytes(20 * 1024 * 1024);
    // Both write into a buffer made once, so the figure compares decoding, not fresh memory.
    std::u16string ourOut(bytes.size(), u'\0');
    std::u16string iconvOut;
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto size = ov::DecodeDocument(bytes, ourOut.data());
        benchmark::DoNotOptimize(size);
        benchmark::DoNotOptimize(ourOut.data());
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        ours += seconds;
        theirs += IconvSeconds(bytes, iconvOut);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
    state.counters["iconv_ms"] = 1000 * theirs / double(state.iterations());
    state.counters["times_faster_than_iconv"] = theirs / ours;
}

} // namespace

BENCHMARK(BM_DecodeDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_MAIN();
