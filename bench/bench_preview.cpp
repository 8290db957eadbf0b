// Keystroke to redrawn preview in the main window on a page of markup: the time from a key in the
// editor until the preview shows the changed page, which takes in the pause the preview waits for
// after typing, building the page's HTML, and the engine changing the parts that differ. Beside it,
// the engine's load of the whole page and of an empty one, which a redraw used to wait for.
// Argument: the document size in MB (default 1).

#include "BenchProcess.h"
#include "editor/TMemo.h"
#include "mainwindow/OVEditor.h"
#include "preview/PreviewPane.h"
#include "widgets/Utf16.h"
#include "WindowBench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rounds = 15;

// Milliseconds from a key in the editor until the preview says it has redrawn.
double KeyToRedrawnMs(TForm1& form)
{
    QSignalSpy redrawn(form.preview, &PreviewSplitter::redrawn);
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(form.editor, Qt::Key_A);
    if (!redrawn.wait(30000))
        qFatal("the preview did not redraw");
    return double(clock.nsecsElapsed()) / 1e6;
}

// Milliseconds the engine takes from being handed the page's HTML until it has loaded it.
double EngineMs(TForm1& form, const QByteArray& html)
{
    QSignalSpy redrawn(form.preview, &PreviewSplitter::redrawn);
    QElapsedTimer clock;
    clock.start();
    form.preview->ShowPage(html);
    if (!redrawn.wait(30000))
        qFatal("the preview did not redraw");
    return double(clock.nsecsElapsed()) / 1e6;
}

// Milliseconds of `step`.
template <class Step>
double Ms(const Step& step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    return double(clock.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    StartLikeTheProgram();
    QApplication app(argc, argv);
    const std::size_t megabytes = argc > 1 ? std::stoul(argv[1]) : 1;
    BenchFolder folder;
    const QString path = folder.Path(u"page.ov"_s);
    WriteFlushed(path, MakeDocument(megabytes << 20));

    BenchWindow window(path, QMessageBox::No);
    window.form.menuActions.open->trigger();
    QSignalSpy first(window.form.preview, &PreviewSplitter::redrawn);
    window.form.menuActions.preview->trigger();
    if (!first.wait(60000))
        qFatal("the preview did not draw the page");
    QTest::keyClick(window.form.editor, Qt::Key_End, Qt::ControlModifier);
    KeyToRedrawnMs(window.form); // the first redraw after the caret moved sets the engine going

    std::vector<double> keys;
    for (int round = 0; round < Rounds; ++round)
        keys.push_back(KeyToRedrawnMs(window.form));
    // A page handed over whole is loaded whole, and so is the next redraw's: the keys come first.
    std::vector<double> text;
    std::vector<double> build;
    std::vector<double> engine;
    std::vector<double> empty;
    ov::PageHtmlBuilder builder;
    for (int round = 0; round < Rounds; ++round) {
        QString page;
        text.push_back(Ms([&] { page = window.form.editor->toPlainText(); }));
        const std::u16string* html = nullptr;
        build.push_back(Ms([&] { html = &builder.Build(Utf16(page), std::size_t(page.size()), {u"Lucida Console", 10}); }));
        engine.push_back(EngineMs(window.form, QStringView(*html).toUtf8()));
        empty.push_back(EngineMs(window.form, QStringView(builder.Build(u"", 0, {u"Lucida Console", 10})).toUtf8()));
    }
    std::printf("document %zu MB: key to redrawn preview, median %.1f ms, slowest %.1f ms of %d keys (the %d ms "
                "pause after typing included); of it, reading the editor's text %.1f ms and building the page's "
                "HTML %.1f ms (medians); the engine's load of the whole page %.1f ms, of an empty page %.1f ms\n",
                megabytes, Median(keys), *std::max_element(keys.begin(), keys.end()), Rounds,
                PreviewSplitter::RedrawDelay, Median(text), Median(build), Median(engine), Median(empty));
}
