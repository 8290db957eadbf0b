// Idle windows holding a large text: the processor time the whole program takes over 10 seconds
// of doing nothing, once the work the document started in the background has ended, as a share
// of one core, for the main window with a 20 MB document (editor focused, caret blinking), the
// Convert dialog open over that document's result, and a bare QPlainTextEdit with the same text,
// in the same run. Goal for each window: under 1 %.
// Run it on a real display (xvfb-run) to include the platform's painting; offscreen by default.

#include "BenchProcess.h"
#include "convert/FinishForm.h"
#include "editor/TMemo.h"
#include "GuiBench.h"
#include "mainwindow/OVEditor.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int IdleMs = 10000;

double ProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for `ms` doing nothing else (QTest::qWait would wake every few ms).
void Idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The share of a core the program takes while it idles for `ms`.
double ShareOver(int ms)
{
    const double before = ProcessorSeconds();
    const auto start = BenchClock::now();
    Idle(ms);
    return (ProcessorSeconds() - before) / SecondsSince(start);
}

// Lets the work a new document starts in the background (the spelling of 20 MB takes its worker
// seconds) end first, up to a minute, then idles for IdleMs; returns the share of a core.
double IdleShare()
{
    const auto start = BenchClock::now();
    while (ShareOver(1000) > 0.02 && SecondsSince(start) < 60) {
    }
    std::printf("(settled after %.1f s)\n", SecondsSince(start));
    return ShareOver(IdleMs);
}

void Report(const char* what, double share, double baseline)
{
    std::printf("%-44s %6.2f %% of a core   %5.1f times the bare edit\n", what, 100 * share, share / baseline);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    StartLikeTheProgram();
    QApplication app(argc, argv);
    BenchFolder folder;
    const QString text = MakeDocumentText(20u << 20);

    double bare = 0;
    {
        QPlainTextEdit edit;
        edit.setPlainText(text);
        edit.show();
        edit.activateWindow();
        (void)QTest::qWaitForWindowActive(&edit);
        edit.setFocus();
        bare = IdleShare();
        Report("bare QPlainTextEdit, 20 MB", bare, bare);
    }

    TForm1 form(QUrl(u"about:blank"_s));
    form.editor->setPlainText(text);
    form.show();
    form.activateWindow();
    (void)QTest::qWaitForWindowActive(&form);
    form.editor->setFocus();
    Report("main window, 20 MB document", IdleShare(), bare);

    double dialog = 0;
    QTimer::singleShot(0, form.convertDialog(), [&] {
        dialog = IdleShare();
        form.convertDialog()->close();
    });
    form.menuActions.convert->trigger();
    Report("Convert dialog open over the 20 MB result", dialog, bare);
    return 0;
}
