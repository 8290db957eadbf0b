// Convert (F2) of a document of 1 and 20 MB until its result dialog is painted, against a bare
// QLineEdit given the same one-line result and painted, in the same run. Figures: the time
// (goal at 20 MB: under 1 second) and ratio_to_line_edit.

#include "app/OVEditor.h"
#include "bench/GuiBench.h"
#include "editor/FinishForm.h"
#include "editor/TMemo.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

void BM_Convert(benchmark::State& state)
{
    TForm1 form(QUrl(u"about:blank"_s));
    form.Memo1->setPlainText(MakeDocumentText(std::size_t(state.range(0)) * 1024 * 1024));
    form.show();
    QLineEdit bare;
    bare.setMaxLength(std::numeric_limits<int>::max());
    bare.resize(form.FinishF->Edit1->size());
    QApplication::processEvents();

    double ours = 0;
    double baseline = 0;
    for (auto _ : state) {
        bare.clear();
        QApplication::processEvents();

        auto start = BenchClock::now();
        double seconds = 0;
        QTimer::singleShot(0, form.FinishF, [&] {
            form.FinishF->grab(); // paints the dialog and its box now, exposed or not
            seconds = SecondsSince(start);
            form.FinishF->close();
        });
        form.Item("N25")->trigger();
        state.SetIterationTime(seconds);
        ours += seconds;

        // The box's layout of a 20 MB line is large; free it before the baseline builds its own.
        const QString result = form.FinishF->Edit1->text();
        form.FinishF->Edit1->clear();
        start = BenchClock::now();
        bare.setText(result);
        bare.grab();
        baseline += SecondsSince(start);
    }
    state.counters["line_edit_ms"] = 1000 * baseline / double(state.iterations());
    state.counters["ratio_to_line_edit"] = ours / baseline;
}

} // namespace

BENCHMARK(BM_Convert)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2)->Arg(1)->Arg(20);
