// Copy all, Replace All of a common word and Save of a 50 MB document (or the size in MB given as
// the first argument) in the real main window, each against the bare operation on the same text in
// the same run, until everything the operation queued (painting included) is done:
// - Copy all: QClipboard::setText of the text of a plain QPlainTextEdit holding the document;
// - Replace All: a std::u16string replace pass plus one setPlainText of that plain edit;
// - Undo and Redo of the last Replace All, in turn: the same bare replace;
// - Save: writing the document file's bytes to a new file, flushed to the disk as Save flushes.
// Prints the median of the rounds of each and the ratio of the medians.

#include "BenchProcess.h"
#include "document/DocumentCommands.h"
#include "editor/TMemo.h"
#include "files/WholeFile.h"
#include "find/FindReplace.h"
#include "mainwindow/OVEditor.h"
#include "widgets/Utf16.h"
#include "WindowBench.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rounds = 3;

// Milliseconds from the start of `step` until the events it queued have run.
double TimeStep(const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    QCoreApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Runs `ours` and `bare` alternately, Rounds times each, and prints both medians and their ratio.
void Pair(const char* what, const std::function<void(int)>& ours, const std::function<void(int)>& bare)
{
    std::vector<double> oursMs;
    std::vector<double> bareMs;
    for (int round = 0; round < Rounds; ++round) {
        oursMs.push_back(TimeStep([&] { ours(round); }));
        bareMs.push_back(TimeStep([&] { bare(round); }));
    }
    std::printf("%-12s %9.1f ms, bare %9.1f ms, ratio %.2f\n", what, Median(oursMs), Median(bareMs),
                Median(oursMs) / Median(bareMs));
    std::fflush(stdout);
}

const QString Word = u"page"_s;
const QString Longer = u"\u0441\u0442\u0440\u0430\u043D\u0438\u0446\u0430"_s; // "страница"

} // namespace

int main(int argc, char* argv[])
{
    StartLikeTheProgram();
    QApplication app(argc, argv);
    const BenchDocumentFile file(argc, argv, u"bench.ov"_s);
    const QString& path = file.path;
    const std::string& document = file.bytes;
    std::printf("document: %.1f MB, %d rounds each\n", double(document.size()) / 1e6, Rounds);

    BenchWindow window(path, QMessageBox::Yes);
    TForm1& form = window.form;
    TMemo* memo = form.editor;
    form.menuActions.open->trigger();
    QCoreApplication::processEvents();

    QPlainTextEdit plain;
    plain.resize(memo->size());
    plain.setPlainText(memo->PlainText());
    plain.show();
    (void)QTest::qWaitForWindowExposed(&plain);

    Pair("Copy all", [&](int) { form.menuActions.copyAll->trigger(); },
         [&](int) { QGuiApplication::clipboard()->setText(plain.toPlainText()); });

    auto* dialog = form.findChild<ReplaceDialog*>();
    std::u16string bareText(Utf16(plain.toPlainText()));
    const auto bareReplace = [&](int round) {
        bareText = ReplaceEvery(bareText, Utf16(round % 2 ? Longer : Word), Utf16(round % 2 ? Word : Longer));
        plain.setPlainText(QString::fromStdU16String(bareText));
    };
    Pair("Replace All",
         [&](int round) {
             memo->moveCursor(QTextCursor::Start);
             dialog->FindText->setText(round % 2 ? Longer : Word);
             dialog->ReplaceText->setText(round % 2 ? Word : Longer);
             AcceptNextModal();
             dialog->ReplaceAllButton->click();
         },
         bareReplace);

    Pair("Undo, Redo", [&](int round) { (round % 2 ? form.menuActions.redo : form.menuActions.undo)->trigger(); },
         [&](int round) { bareReplace(round + 1); }); // the bare text stands where the replacements left it

    // The bare write takes the bytes the first Save wrote.
    std::string saved;
    const QString barePath = file.folder.Path(u"bare.ov"_s);
    Pair("Save", [&](int) { form.menuActions.save->trigger(); },
         [&](int) {
             if (saved.empty())
                 saved = ov::ReadWholeFile(QFile::encodeName(path).toStdString(), std::size_t(-1)).bytes;
             WriteFlushed(barePath, saved);
         });
    return 0;
}
