// Convert (F2) of a document of 1 and 20 MB until its result dialog is painted, against reading
// the same document's text out of the editor once (QTextDocument::toPlainText), in the same run.
// Figures: the time (goal at 20 MB: under 1 second) and ratio_to_plain_text; the first Convert of
// a window (its dialog laid out cold) apart from the repeated ones.
// Then Convert of 50 MB for memory: the peak while converting over what the document costs once
// opened, read after the work that follows opening (markup check, spelling check) has made every
// copy the window keeps (goal: under 3).

#include "convert/FinishForm.h"
#include "convert/OneLineBox.h"
#include "editor/TMemo.h"
#include "GuiBench.h"
#include "mainwindow/OVEditor.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <fstream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Runs Convert and returns the seconds until its dialog is painted; the dialog is then closed.
double ConvertUntilPainted(TForm1& form)
{
    const auto start = BenchClock::now();
    double seconds = 0;
    QTimer::singleShot(0, form.convertDialog(), [&] {
        form.convertDialog()->grab(); // paints the dialog and its box now, exposed or not
        seconds = SecondsSince(start);
        form.convertDialog()->close();
    });
    form.menuActions.convert->trigger();
    return seconds;
}

void BM_Convert(benchmark::State& state)
{
    TForm1 form(QUrl(u"about:blank"_s));
    form.editor->setPlainText(MakeDocumentText(std::size_t(state.range(0)) * 1024 * 1024));
    form.show();
    QApplication::processEvents();

    double ours = 0;
    double baseline = 0;
    double first = -1;
    for (auto _ : state) {
        form.convertDialog()->resultBox->clear();
        const double seconds = ConvertUntilPainted(form);
        state.SetIterationTime(seconds);
        ours += seconds;
        if (first < 0)
            first = seconds;

        form.convertDialog()->resultBox->clear();
        const auto start = BenchClock::now();
        benchmark::DoNotOptimize(form.editor->document()->toPlainText());
        baseline += SecondsSince(start);
    }
    state.counters["plain_text_ms"] = 1000 * baseline / double(state.iterations());
    state.counters["ratio_to_plain_text"] = ours / baseline;
    state.counters["first_ms"] = 1000 * first;
    if (state.iterations() > 1)
        state.counters["repeated_ms"] = 1000 * (ours - first) / double(state.iterations() - 1);
}

// A field of /proc/self/status ("VmRSS", "VmHWM") in bytes.
double StatusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ':', 0) == 0)
            return std::stod(line.substr(field.size() + 1)) * 1024;
    return 0;
}

// Starts the peak resident memory (VmHWM) again from what is resident now.
void ResetPeakMemory()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The markup check reads a new page in slices after a pause, the spelling check on a worker; both
// are done within a few seconds of opening 50 MB.
void WaitForTheWorkAfterOpening()
{
    const auto start = BenchClock::now();
    while (SecondsSince(start) < 5)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

void BM_ConvertPeakMemory(benchmark::State& state)
{
    for (auto _ : state) {
        TForm1 form(QUrl(u"about:blank"_s));
        form.show();
        QApplication::processEvents();
        malloc_trim(0);
        const double empty = StatusBytes("VmRSS");
        form.editor->setPlainText(MakeDocumentText(std::size_t(state.range(0)) * 1024 * 1024));
        WaitForTheWorkAfterOpening();
        ResetPeakMemory();
        const double opened = StatusBytes("VmRSS");
        state.SetIterationTime(ConvertUntilPainted(form));
        const double peak = StatusBytes("VmHWM");
        state.counters["document_MiB"] = (opened - empty) / (1 << 20);
        state.counters["peak_over_empty_MiB"] = (peak - empty) / (1 << 20);
        state.counters["peak_to_document"] = (peak - empty) / (opened - empty);
    }
}

} // namespace

BENCHMARK(BM_Convert)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(1)->Arg(20);
BENCHMARK(BM_ConvertPeakMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(50);
