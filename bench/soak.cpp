// Soak: drives the real main window, offscreen, through a large document (50 MB by default, or the
// size in MB given as the first argument): open, word wrap off and on, typing at the end and at the
// start, Convert, Replace All of a common word, Copy all, Save, close. Prints each step's time and
// the peak memory, and fails when any step loses or corrupts text: the saved file must equal,
// byte for byte, the document with exactly the edits made.
//
// Then, for as many minutes as the second argument gives (1 by default), random edits of a page
// with a line of 60,000 characters: bursts of keys, many of them waiting to go in on the long line,
// each followed in the same turn of the event loop by a click, a selection a command makes and
// Delete, or a command chosen from the menu or by its shortcut. A model of the text and the
// selection is kept beside the editor and must match it after every step, and every saved file must
// equal the model. Prints the resident memory every minute.

#include "BenchProcess.h"
#include "convert/FinishForm.h"
#include "convert/OneLineBox.h"
#include "document/DocumentCommands.h"
#include "editor/TMemo.h"
#include "find/FindReplace.h"
#include "mainwindow/OVEditor.h"
#include "text/Codepage.h"
#include "WindowBench.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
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

long ResidentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string field;
    long kib = 0;
    while (status >> field && field != "VmRSS:") {
    }
    status >> kib;
    return kib / 1024;
}

constexpr char16_t LineEnd = u'\u2029'; // between lines, as the editor's raw text has it
// Keys waiting to go in together: printable, nothing selected, on a line longer than this.
constexpr std::size_t HeldOver = 50000;

std::u16string LongLineOfWords()
{
    std::u16string line;
    while (line.size() < 60000)
        line += u"слово page ^br^ ";
    return line;
}

// The document of the random edits: short lines of markup around one long line.
std::string RandomEditsDocument()
{
    const std::string shortLines = MakeDocument(3000);
    std::string longLine;
    ov::EncodeCp1251(LongLineOfWords(), longLine, '?');
    return shortLines + "\r\n" + longLine + "\r\n" + shortLines;
}

std::u16string ModelOf(const std::string& bytes)
{
    std::u16string text = ov::DecodeCp1251(bytes);
    std::u16string model;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            model += LineEnd, ++i;
        else
            model += text[i];
    }
    return model;
}

std::string FileOf(const std::u16string& model)
{
    std::u16string text;
    for (char16_t c : model) {
        if (c == LineEnd)
            text += u"\r\n";
        else
            text += c;
    }
    std::string bytes;
    ov::EncodeCp1251(text, bytes, '?');
    return bytes;
}

QString Q(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// Random edits of the window's document, step by step, checked against a model of the text and
// of the selection (anchor and caret) that the editor should hold.
class RandomEdits {
public:
    RandomEdits(TForm1& form, QString path, std::u16string text)
        : form_(form), memo_(form.editor), path_(std::move(path)), model_(std::move(text))
        , anchor_(memo_->textCursor().anchor()), caret_(memo_->textCursor().position())
    {
    }

    // One step: maybe a caret placed by a command, a burst of keys, then in the same turn of the
    // event loop what comes next. False when the editor no longer matches the model.
    bool Step()
    {
        ++steps;
        if (!HasLongLine())
            PasteLongLine();
        else if (Pick(2) == 0)
            PlaceCaret();
        const int held = TypeBurst();
        switch (Pick(4)) {
        case 0: break;
        case 1: Click(); break;
        case 2: SelectAndDelete(held); break;
        default: Command(); break;
        }
        QCoreApplication::processEvents();
        return Matches();
    }

    long steps = 0;
    const char* last = "";

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    int Between(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }
    int Size() const { return int(model_.size()); }
    int Start() const { return std::min(anchor_, caret_); }
    int End() const { return std::max(anchor_, caret_); }

    std::pair<std::size_t, std::size_t> LineAround(std::size_t at) const
    {
        const std::size_t before = at == 0 ? std::u16string::npos : model_.rfind(LineEnd, at - 1);
        const std::size_t begin = before == std::u16string::npos ? 0 : before + 1;
        const std::size_t end = std::min(model_.find(LineEnd, at), model_.size());
        return {begin, end};
    }

    bool HasLongLine() const
    {
        for (std::size_t begin = 0; begin <= model_.size();) {
            const std::size_t end = std::min(model_.find(LineEnd, begin), model_.size());
            if (end - begin + 1 > HeldOver)
                return true;
            begin = end + 1;
        }
        return false;
    }

    void Replace(int from, int to, std::u16string_view with)
    {
        model_.replace(std::size_t(from), std::size_t(to - from), with);
        anchor_ = caret_ = from + int(with.size());
    }

    void SetSelection(int anchor, int caret)
    {
        QTextCursor cursor = memo_->textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(caret, QTextCursor::KeepAnchor);
        memo_->setTextCursor(cursor);
    }

    void Keys(QKeyCombination key) { QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers()); }

    // A command that puts the caret, as Find or F8 do; half the time on the long line.
    void PlaceCaret()
    {
        last = "caret placed";
        int at = Between(0, Size());
        if (Pick(2) == 0) {
            const auto [begin, end] = LineAround(model_.size() / 2);
            at = Between(int(begin), int(end));
        }
        SetSelection(at, at);
        anchor_ = caret_ = at;
    }

    // Types one to four keys; returns how many the editor keeps waiting, 0 when they went in.
    int TypeBurst()
    {
        static const std::u16string keys = u"abxyz09 .,^абвгдеюя";
        std::u16string burst;
        for (int n = Between(1, 4); n > 0; --n)
            burst += keys[std::size_t(Pick(int(keys.size())))];
        const auto [begin, end] = LineAround(std::size_t(Start()));
        const bool held = anchor_ == caret_ && end - begin + 1 > HeldOver;
        for (char16_t key : burst)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(QChar(key)), {});
        Replace(Start(), End(), burst);
        return held ? int(burst.size()) : 0;
    }

    // The editor's caret goes where the layout puts the point; the text must still match.
    void Click()
    {
        last = "keys, then a click";
        const QSize size = memo_->viewport()->size();
        QTest::mouseClick(memo_->viewport(), Qt::LeftButton, {}, QPoint(Between(0, size.width() - 1), Between(0, size.height() - 1)));
        anchor_ = memo_->textCursor().anchor();
        caret_ = memo_->textCursor().position();
    }

    // A command selects a range of the text it sees, which does not yet hold the keys that wait;
    // those go in first, before the range, which moves with them.
    void SelectAndDelete(int held)
    {
        last = "keys, then a selection by a command and Delete";
        const int typedAt = caret_ - held;
        const int seen = Size() - held;
        const int from = Between(0, seen - 1);
        const int to = std::min(seen, from + Between(1, 200));
        SetSelection(from, to);
        const auto moved = [&](int p) { return held && p >= typedAt ? p + held : p; };
        Keys(Qt::Key_Delete);
        Replace(moved(from), moved(to), {});
    }

    // Chooses a menu item with the mouse, as a user does.
    void FromMenu(QAction* menu, QAction* item)
    {
        QMenuBar* bar = form_.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu).center());
        QMenu* popup = menu->menu();
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(item).center());
        // The offscreen platform leaves no window active once the menu closes, as a desktop would.
        form_.activateWindow();
    }

    void Command()
    {
        const MenuActions& menu = form_.menuActions;
        const bool mouse = Pick(2) == 0;
        switch (Pick(5)) {
        case 0:
            last = "keys, then Select all";
            mouse ? FromMenu(menu.editMenu, menu.selectAll) : Keys(Qt::CTRL | Qt::Key_A);
            anchor_ = 0;
            caret_ = Size();
            break;
        case 1:
            last = "keys, then Delete from the menu";
            mouse ? FromMenu(menu.editMenu, menu.deleteSelection) : Keys(Qt::CTRL | Qt::Key_D);
            Replace(Start(), End(), {});
            break;
        case 2:
            last = "keys, then a line break tag";
            mouse ? FromMenu(menu.insertMenu, menu.insertLineBreak) : Keys(Qt::CTRL | Qt::Key_Return);
            Replace(Start(), End(), u"^br^");
            break;
        case 3:
            last = "keys, then Copy all";
            FromMenu(menu.editMenu, menu.copyAll);
            anchor_ = caret_ = Size();
            break;
        default:
            last = "keys, then Save";
            mouse ? FromMenu(menu.fileMenu, menu.save) : Keys(Qt::CTRL | Qt::Key_S);
            CheckSaved();
            break;
        }
    }

    void PasteLongLine()
    {
        last = "a long line pasted";
        const std::u16string line = std::u16string(1, LineEnd) + LongLineOfWords() + LineEnd;
        QGuiApplication::clipboard()->setText(Q(line).replace(QChar(LineEnd), u'\n'));
        Keys(Qt::CTRL | Qt::Key_V);
        Replace(Start(), End(), line);
    }

    void CheckSaved()
    {
        QFile saved(path_);
        saved.open(QIODevice::ReadOnly);
        const QByteArray bytes = saved.readAll();
        savedOk_ = std::string(bytes.constData(), std::size_t(bytes.size())) == FileOf(model_);
    }

    bool Matches()
    {
        const std::u16string_view text = memo_->RawText();
        const QTextCursor cursor = memo_->textCursor();
        const bool ok = savedOk_ && text == model_ && cursor.anchor() == anchor_ && cursor.position() == caret_
            && QApplication::focusWidget() == memo_;
        if (!ok)
            std::printf("saved file %s, text %s (%zu characters, model %zu), selection %d-%d (model %d-%d), focus on %s\n",
                        savedOk_ ? "right" : "wrong", text == model_ ? "right" : "wrong", text.size(), model_.size(),
                        cursor.anchor(), cursor.position(), anchor_, caret_,
                        QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        savedOk_ = true;
        return ok;
    }

    TForm1& form_;
    TMemo* memo_;
    QString path_;
    std::u16string model_;
    int anchor_;
    int caret_;
    bool savedOk_ = true;
    std::mt19937 random_{20261215};
};

// Random edits for `minutes`, the resident memory printed every minute.
void SoakRandomEdits(const BenchFolder& folder, double minutes)
{
    const QString path = folder.Path(u"random.ov"_s);
    const std::string bytes = RandomEditsDocument();
    WriteFlushed(path, bytes);
    BenchWindow window(path, QMessageBox::No);
    window.form.menuActions.open->trigger();
    QTest::mouseClick(window.form.editor->viewport(), Qt::LeftButton, {}, QPoint(1, 1));
    RandomEdits edits(window.form, path, ModelOf(bytes));
    QElapsedTimer clock;
    clock.start();
    const qint64 endMs = qint64(minutes * 60000);
    qint64 nextReport = 0;
    while (clock.elapsed() < endMs) {
        if (clock.elapsed() >= nextReport) {
            std::printf("random edits, minute %lld: %ld steps, resident %ld MiB\n", nextReport / 60000, edits.steps,
                        ResidentMiB());
            std::fflush(stdout);
            nextReport += 60000;
        }
        if (!edits.Step()) {
            std::printf("step %ld (%s): ", edits.steps, edits.last);
            Check(false, "the editor's text and selection match the model");
            break;
        }
    }
    std::printf("random edits: %ld steps, resident %ld MiB\n", edits.steps, ResidentMiB());
    window.form.menuActions.save->trigger();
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
    TMemo* memo = form.editor;

    Step("open", [&] { form.menuActions.open->trigger(); });
    Check(memo->document()->blockCount() > 1, "the document opened");
    Step("word wrap off", [&] { form.menuActions.wordWrap->trigger(); });
    Step("word wrap on", [&] { form.menuActions.wordWrap->trigger(); });
    Step("type at the end", [&] { Type(memo, QTextCursor::End, u"END"_s); });
    Step("type at the start", [&] { Type(memo, QTextCursor::Start, u"START"_s); });

    std::string expected = "START" + original + "END";
    Step("convert", [&] {
        AcceptNextModal();
        form.menuActions.convert->trigger();
    });
    const std::u16string joined = ov::DecodeCp1251(WithoutLineBreaks(expected));
    Check(form.convertDialog()->resultBox->text() == QStringView(joined.data(), qsizetype(joined.size())),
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

    Step("copy all", [&] { form.menuActions.copyAll->trigger(); });
    Check(QGuiApplication::clipboard()->text().size() == memo->document()->characterCount() - 1,
          "the clipboard holds the whole text");
    Step("save", [&] { form.menuActions.save->trigger(); });
    Step("close", [&] { form.close(); });

    QFile saved(path);
    saved.open(QIODevice::ReadOnly);
    const QByteArray bytes = saved.readAll();
    Check(std::string(bytes.constData(), std::size_t(bytes.size())) == expected,
          "the saved file equals the document with the edits made");
    SoakRandomEdits(file.folder, argc > 2 ? std::stod(argv[2]) : 1.0);
    std::printf("%s\n", failed ? "soak: text lost or corrupted" : "soak: no text lost or corrupted");
    return failed ? 1 : 0;
}
