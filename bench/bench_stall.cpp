// The longest time the event loop stands still as one keystroke on a large document is handled
// and in the seconds after it: in the main window, where the work that waits for a pause in typing
// runs (markup check, recovery copy, spelling check), against a bare QPlainTextEdit holding the
// same text, in the same run.
// The keys go in the middle of the document. Also prints the longest stand-still in the seconds
// after the file is opened.
// Argument: the document size in MB (default 50).

#include "BenchProcess.h"
#include "editor/TMemo.h"
#include "mainwindow/OVEditor.h"
#include "WindowBench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// The longest gap between turns of the event loop over `ms` milliseconds: each turn handles what
// is ready once, as the program's own loop does, so a key that comes meanwhile waits for one turn
// at most. (Given a time limit, processEvents goes on through work that keeps posting itself, such
// as a copy made a slice at a time, until the limit passes, and would count a millisecond of
// slices that a key comes between as one stand-still.)
double LongestStallMs(int ms)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    }
    return double(longest) / 1e6;
}

// The longest stall after each of three keystrokes on `edit`, the key's own handling counted as
// the turn it takes when a user's key comes, the largest of the three.
double StallAfterKeys(QWidget* edit)
{
    double longest = 0;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer key;
        key.start();
        QTest::keyClick(edit, Qt::Key_A);
        longest = std::max({longest, double(key.nsecsElapsed()) / 1e6, LongestStallMs(4000)});
    }
    return longest;
}

// Where a key costs the editor's copy of the text most: in the middle.
void CaretToMiddle(QPlainTextEdit& edit)
{
    QTextCursor cursor(edit.document()->findBlockByNumber(edit.document()->blockCount() / 2));
    edit.setTextCursor(cursor);
}

} // namespace

int main(int argc, char* argv[])
{
    StartLikeTheProgram();
    QApplication app(argc, argv);
    const BenchDocumentFile file(argc, argv, u"page.ov"_s);

    double inWindow = 0;
    QString shown; // the text as the window held it, for the bare edit
    {
        BenchWindow window(file.path, QMessageBox::No);
        window.form.menuActions.open->trigger();
        CaretToMiddle(*window.form.editor);
        window.form.editor->UpdateCaretStatus(); // as the click that put the caret there would
        std::printf("after opening: longest stall %.1f ms\n", LongestStallMs(3000));
        shown = window.form.editor->PlainText();
        inWindow = StallAfterKeys(window.form.editor);
    }
    QPlainTextEdit bare;
    bare.setPlainText(shown);
    bare.resize(535, 368);
    bare.show();
    (void)QTest::qWaitForWindowExposed(&bare);
    CaretToMiddle(bare);
    LongestStallMs(3000);
    const double baseline = StallAfterKeys(&bare);
    std::printf("document %.1f MB: longest stall after a keystroke %.1f ms in the main window, %.1f ms in a bare "
                "edit; ratio %.2f\n",
                double(file.bytes.size()) / 1e6, inWindow, baseline, inWindow / baseline);
}
