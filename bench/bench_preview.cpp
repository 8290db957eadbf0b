// Keystroke to redrawn preview in the main window on a page of markup: the time from a key in the
// editor until the preview shows the changed page, which takes in the pause the preview waits for
// after typing, building the page's HTML, and the engine loading and laying it out.
// Argument: the document size in MB (default 1).

#include "app/OVEditor.h"
#include "bench/BenchProcess.h"
#include "bench/WindowBench.h"
#include "editor/TMemo.h"
#include "preview/PreviewPane.h"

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
    QSignalSpy redrawn(form.Preview, &PreviewSplitter::redrawn);
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(form.Memo1, Qt::Key_A);
    if (!redrawn.wait(30000))
        qFatal("the preview did not redraw");
    return double(clock.nsecsElapsed()) / 1e6;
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
    window.form.Item("open1")->trigger();
    QSignalSpy first(window.form.Preview, &PreviewSplitter::redrawn);
    window.form.Item("preview1")->trigger();
    if (!first.wait(60000))
        qFatal("the preview did not draw the page");
    QTest::keyClick(window.form.Memo1, Qt::Key_End, Qt::ControlModifier);
    KeyToRedrawnMs(window.form); // the first redraw after the caret moved sets the engine going

    std::vector<double> times;
    for (int round = 0; round < Rounds; ++round)
        times.push_back(KeyToRedrawnMs(window.form));
    std::sort(times.begin(), times.end());
    std::printf("document %zu MB: key to redrawn preview, median %.1f ms, slowest %.1f ms of %d keys "
                "(the %d ms pause after typing included)\n",
                megabytes, times[times.size() / 2], times.back(), Rounds, PreviewSplitter::RedrawDelay);
}
