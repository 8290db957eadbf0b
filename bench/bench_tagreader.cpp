// Reading a 1 MB page (a million characters) with the tag reader, against a plain pass over the same
// text that counts its carets and line breaks, timed in the same run. Figures: reader_ms and
// times_the_scan.

#include "markup/TagReader.h"

#include "ThreadTime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

// Lines of page markup with every tag kind, plain carets, Cyrillic and a broken tag or two.
std::u16string MakePage(std::size_t size)
{
    const std::u16string lines[] = {
        u"Привет, ^url^http://orvanta.mobi/forum/^Форум^ ^br^ мир ^jpg15^Кот^ 12345 конец\n",
        u"^u:Vasya^ пишет: ^r12^ и ^f345^, смотри ^pngo7:64^^ a ^ b ^_^\n",
        u"^url^http://a.b^gifo3^Картинка^ ^run:Scroll:FFFFFF:left:100:000000^Бегущая строка^\n",
        u"Сломано: ^jpg^Дом^ и ^run:Bounce:FFFFFF:left:100^Hi^ и ^r1 2^ текст без тегов\n"};
    std::u16string page;
    page.reserve(size + 200);
    for (std::size_t i = 0; page.size() < size; ++i)
        page += lines[i % std::size(lines)];
    page.resize(size);
    return page;
}

std::size_t Scan(std::u16string_view text)
{
    return std::size_t(std::count_if(text.begin(), text.end(), [](char16_t c) { return c == u'^' || c == u'\n'; }));
}

// Argument 1: read into the same Markup again and again, as the editor does; 0: into a fresh one.
void BM_ReadMarkup(benchmark::State& state)
{
    const std::u16string page = MakePage(1u << 20);
    const bool reuse = state.range(0) != 0;
    ov::Markup markup;
    double reader = 0;
    double scan = 0;
    for (auto _ : state) {
        double start = ThreadCpuSeconds();
        if (reuse)
            ov::ReadMarkup(page, markup);
        else
            markup = ov::ReadMarkup(page);
        benchmark::DoNotOptimize(markup.pieces.data());
        const double seconds = ThreadCpuSeconds() - start;
        state.SetIterationTime(seconds);
        reader += seconds;
        start = ThreadCpuSeconds();
        benchmark::DoNotOptimize(Scan(page));
        scan += ThreadCpuSeconds() - start;
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(page.size() * sizeof(char16_t)));
    state.counters["pieces"] = double(markup.pieces.size());
    state.counters["reader_ms"] = 1000 * reader / double(state.iterations());
    state.counters["scan_ms"] = 1000 * scan / double(state.iterations());
    state.counters["times_the_scan"] = reader / scan;
}

} // namespace

BENCHMARK(BM_ReadMarkup)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

BENCHMARK_MAIN();
