// Soak: drives the real main window, offscreen, through a large document (50 MB by default, or the
// size in MB given as the first argument): open, word wrap off and on, typing at the end and at the
// start, Convert, Replace All of a common word, Copy all, Save, close. Prints each step's time and
// the peak memory, and fails when any step loses or corrupts text: the saved file must equal,
// byte for byte, the document with exactly the edits made.

#include "app/DocumentCommands.h"
#include "app/FindReplace.h"
#include "app/OVEditor.h"
#include "bench/BenchProcess.h"
#include "bench/WindowBench.h"
#include "editor/Codepage.h"
#include "editor/FinishForm.h"
#include "editor/OneLineBox.h"
#include "editor/TMemo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

std::string WithoutLineBreaks(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

long PeakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

bool failed = false;

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::printf("FAILED: %s\n", what);
        failed = true;
    }
}

// Runs one step, waits until everything it queued (painting included) is done, prints its time.
void Step(const char* name, const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    QCoreApplication::processEvents();
    std::printf("%-34s %9.1f ms   peak %ld MiB\n", name, double(timer.nsecsElapsed()) / 1e6, PeakMemoryMiB());
    std::fflush(stdout);
}

void Type(TMemo* memo, QTextCursor::MoveOperation where, const QString& text)
{
    memo->moveCursor(where);
    QTest::keyClicks(memo, text);
}

} // namespace

int main(int argc, char* argv[])
{
    StartLikeTheProgram();
    QApplication app(argc, argv);
    const BenchDocumentFile file(argc, argv, u"soak.ov"_s);
    const QString& path = file.path;
    const std::string& original = file.bytes;
    std::printf("document: %.1f MB\n", double(original.size()) / 1e6);

    BenchWindow window(path, QMessageBox::No);
    TForm1& form = window.form;
    TMemo* memo = form.Memo1;

    Step("open", [&] { form.Item("open1")->trigger(); });
    Check(memo->document()->blockCount() > 1, "the document opened");
    Step("word wrap off", [&] { form.Item("WordWrap1")->trigger(); });
    Step("word wrap on", [&] { form.Item("WordWrap1")->trigger(); });
    Step("type at the end", [&] { Type(memo, QTextCursor::End, u"END"_s); });
    Step("type at the start", [&] { Type(memo, QTextCursor::Start, u"START"_s); });

    std::string expected = "START" + original + "END";
    Step("convert", [&] {
        AcceptNextModal();
        form.Item("N25")->trigger();
    });
    const std::u16string joined = ov::DecodeCp1251(WithoutLineBreaks(expected));
    Check(form.FinishF->Edit1->text() == QStringView(joined.data(), qsizetype(joined.size())),
          "convert joined the whole document");

    Step("replace all of a common word", [&] {
        auto* dialog = form.findChild<ReplaceDialog*>();
        memo->moveCursor(QTextCursor::Start);
        dialog->FindText->setText(u"page"_s);
        dialog->ReplaceText->setText(u"\u0441\u0442\u0440\u0430\u043D\u0438\u0446\u0430"_s); // "страница"
        AcceptNextModal();
        dialog->ReplaceAllButton->click();
    });
    expected = ReplaceEvery(expected, "page", "\xF1\xF2\xF0\xE0\xED\xE8\xF6\xE0");

    Step("copy all", [&] { form.Item("N5")->trigger(); });
    Check(QGuiApplication::clipboard()->text().size() == memo->document()->characterCount() - 1,
          "the clipboard holds the whole text");
    Step("save", [&] { form.Item("save1")->trigger(); });
    Step("close", [&] { form.close(); });

    QFile saved(path);
    saved.open(QIODevice::ReadOnly);
    const QByteArray bytes = saved.readAll();
    Check(std::string(bytes.constData(), std::size_t(bytes.size())) == expected,
          "the saved file equals the document with the edits made");
    std::printf("%s\n", failed ? "soak: text lost or corrupted" : "soak: no text lost or corrupted");
    return failed ? 1 : 0;
}
