// Building the preview's HTML of a 1 MB page (a million characters), against plain HTML escaping of
// the same text, timed in the same run. Figures: html_ms and times_the_escape.

#include "markup/PageHtml.h"

#include "ThreadTime.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A page of every tag kind between Cyrillic text, with quotes, brackets and a broken tag or two.
std::u16string MillionCharacterPage()
{
    const std::u16string_view lines[] = {
        u"Заходите на ^url^http://orvanta.mobi/forum/^наш форум^, там \"весело\" <и> шумно ^br^\r\n",
        u"^u:Vasya^ и ^r12^ и ^f345^: ^jpg15^Кот^ ^pngo7:64^^ ^url^http://a.b^gifo3^Картинка^\r\n",
        u"^run:Alternate:FFCC00:right:80:000000^Бегущая строка^ ^url^javascript:x()^не ссылка^\r\n",
        u"Сломано: ^jpg^Дом^ ^run:Bounce:FFFFFF:left:100^Hi^ ^r1 2^ и просто текст & ещё ^ и ^_^\r\n"};
    std::u16string page;
    for (std::size_t i = 0; page.size() < (1u << 20); ++i)
        page += lines[i % std::size(lines)];
    page.resize(1u << 20);
    return page;
}

std::u16string Escaped(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size() + text.size() / 4);
    for (const char16_t c : text) {
        switch (c) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"': out += u"&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Argument 1: one builder again and again, as the preview does; 0: a fresh build each time.
void BM_PageHtml(benchmark::State& state)
{
    const std::u16string page = MillionCharacterPage();
    const ov::PreviewFont font{u"Lucida Console", 10};
    const bool reuse = state.range(0) != 0;
    ov::PageHtmlBuilder builder;
    double html = 0;
    double escape = 0;
    for (auto _ : state) {
        double start = ThreadCpuSeconds();
        if (reuse)
            benchmark::DoNotOptimize(builder.Build(page, page.size() / 2, font).size());
        else
            benchmark::DoNotOptimize(ov::PageHtml(page, page.size() / 2, font).size());
        const double seconds = ThreadCpuSeconds() - start;
        state.SetIterationTime(seconds);
        html += seconds;
        start = ThreadCpuSeconds();
        benchmark::DoNotOptimize(Escaped(page).size());
        escape += ThreadCpuSeconds() - start;
    }
    state.counters["html_ms"] = 1000 * html / double(state.iterations());
    state.counters["escape_ms"] = 1000 * escape / double(state.iterations());
    state.counters["times_the_escape"] = html / escape;
}

} // namespace

BENCHMARK(BM_PageHtml)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

BENCHMARK_MAIN();
