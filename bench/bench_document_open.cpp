// Opening a 20 MB document through File > Open until the editor's first screen is painted, against
// a bare QPlainTextEdit given the same text with setPlainText and painted, in the same run.
// Figure: ratio_to_setPlainText (goal: at most 1.2).

#include "document/DocumentCommands.h"
#include "editor/TMemo.h"
#include "GuiBench.h"
#include "mainwindow/OVEditor.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Answers the open dialog with one path; nothing else is expected to be asked.
class PathDialogs final : public DocumentDialogs {
public:
    explicit PathDialogs(QString path) : path_(std::move(path)) {}
    QString OpenPath() override { return path_; }
    QString SavePath() override { return {}; }
    void ShowError(const QString& text) override { qFatal("%s", qPrintable(text)); }
    QMessageBox::StandardButton Ask(const QString& text, QMessageBox::StandardButtons) override
    {
        qFatal("%s", qPrintable(text));
    }

private:
    QString path_;
};

void BM_OpenUntilPainted(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"big.ov"_s);
    const std::string bytes = MakeDocumentBytes(20 * 1024 * 1024);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    const QString text = MakeDocumentText(bytes.size());

    TForm1 form(QUrl(u"about:blank"_s));
    form.documents->setDialogs(std::make_unique<PathDialogs>(path));
    form.show();
    QPlainTextEdit bare;
    bare.resize(form.editor->size());
    bare.show();
    QApplication::processEvents();

    double ours = 0;
    double baseline = 0;
    for (auto _ : state) {
        form.menuActions.newFile->trigger();
        bare.clear();
        QApplication::processEvents();

        auto start = BenchClock::now();
        form.menuActions.open->trigger();
        form.editor->viewport()->grab(); // paints the first screen now
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        ours += seconds;

        start = BenchClock::now();
        bare.setPlainText(text);
        bare.viewport()->grab();
        baseline += SecondsSince(start);
    }
    state.counters["setPlainText_ms"] = 1000 * baseline / double(state.iterations());
    state.counters["ratio_to_setPlainText"] = ours / baseline;
}

} // namespace

BENCHMARK(BM_OpenUntilPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
