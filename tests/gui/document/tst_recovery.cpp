#include "MessageBoxCatcher.h"
#include "document/DocumentCommands.h"
#include "document/Recovery.h"
#include "editor/TMemo.h"
#include "files/RecoveryFile.h"
#include "FreshForm.h"
#include "mainwindow/OVEditor.h"
#include "TestFiles.h"
#include "UserActions.h"
#include "widgets/PanelStatusBar.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A document of the child run: Windows-1251 "Привет" and a no-break space, CR LF between lines.
const QByteArray FileBytes = "\xCF\xF0\xE8\xE2\xE5\xF2\xA0\xEC\xE8\xF0\r\n^br^";
const QString FileText = u"Привет\u00A0мир\n^br^"_s;

// The editor's text with its no-break spaces as they are, lines separated by '\n'.
QString RawText(const TForm1& form)
{
    return form.editor->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

QString DataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QStringList RecoveryFiles()
{
    return QDir(DataFolder()).entryList({u"*.recovery"_s}, QDir::Files);
}

// Clicks into the editor, as a user does before typing, and types on whatever has the focus.
void TypeInto(TForm1& form, const QString& text)
{
    QTest::mouseClick(form.editor->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// Shows a child's window on `file` and types a line at its start; false when the window never
// became active.
bool ShowAndType(TForm1& form, const QString& file)
{
    form.show();
    if (!QTest::qWaitForWindowActive(&form))
        return false;
    form.OpenAtStart(file);
    TypeInto(form, u"typed"_s);
    return true;
}

// The child run of recoveryAfterKill: the window on the file given, a line typed, then it waits to
// be killed.
int RunChild(const QString& file)
{
    TForm1 form(QUrl(u"about:blank"_s), ShortDelays);
    if (!ShowAndType(form, file))
        return 2;
    QTextStream(stdout) << "typed" << Qt::endl;
    return QApplication::exec();
}

// The document of the command children: a link to edit on its last line.
const QByteArray LinkFileBytes = "\xCF\xF0\xE8\xE2\xE5\xF2\r\n^url^http://a.b^Home^";

// A command that changes the text, or might, given the way a user gives it. The child has typed
// "typed" and a line break at the start of `LinkFileBytes`, and its caret stands after them.
struct TextCommand {
    const char* name;
    bool changesText;
    std::function<void(TForm1&)> run;
};

const std::vector<TextCommand>& TextCommands()
{
    static const std::vector<TextCommand> commands{
        {"more typing", true, [](TForm1&) { QTest::keyClicks(QApplication::focusWidget(), u" more"_s); }},
        {"Ctrl+Enter line break", true, [](TForm1&) { Press(Qt::Key_Return, Qt::ControlModifier); }},
        {"Ctrl+L link dialog", true, [](TForm1&) { AcceptNextModal(); Press(Qt::Key_L, Qt::ControlModifier); }},
        {"Ctrl+U user prompt", true, [](TForm1&) { AcceptNextModal(); Press(Qt::Key_U, Qt::ControlModifier); }},
        {"Ctrl+R rubric prompt", true, [](TForm1&) { AcceptNextModal(); Press(Qt::Key_R, Qt::ControlModifier); }},
        {"Ctrl+F file prompt", true, [](TForm1&) { AcceptNextModal(); Press(Qt::Key_F, Qt::ControlModifier); }},
        {"Ctrl+I image", true, [](TForm1&) { AcceptNextModal(); Press(Qt::Key_I, Qt::ControlModifier); }},
        {"Ctrl+Alt+I sized image", true,
         [](TForm1&) { AcceptNextModal(); Press(Qt::Key_I, Qt::ControlModifier | Qt::AltModifier); }},
        {"Ctrl+Alt+L image link", true,
         [](TForm1&) { AcceptNextModal(); Press(Qt::Key_L, Qt::ControlModifier | Qt::AltModifier); }},
        {"running line from the menu", true, [](TForm1& form) { AcceptNextModal(); ChooseFromMenu(form, "N16"); }},
        {"colour code from the menu", true, [](TForm1& form) { AcceptNextModal(); ChooseFromMenu(form, "N32"); }},
        {"Ctrl+E and OK on the link", false,
         [](TForm1&) {
             Press(Qt::Key_End, Qt::ControlModifier);
             Press(Qt::Key_Left);
             Press(Qt::Key_Left);
             AcceptNextModal();
             Press(Qt::Key_E, Qt::ControlModifier);
         }},
        {"Replace All", true,
         [](TForm1& form) {
             Press(Qt::Key_Home, Qt::ControlModifier);
             ReplaceAll(form, u"typed"_s, u"replaced"_s);
         }},
        {"Clear from the menu", true, [](TForm1& form) { ChooseFromMenu(form, "clear1"); }},
        {"Ctrl+X cut", true,
         [](TForm1&) {
             Press(Qt::Key_Up, Qt::ShiftModifier);
             Press(Qt::Key_X, Qt::ControlModifier);
         }},
        {"Ctrl+V paste", true,
         [](TForm1&) {
             Press(Qt::Key_Up, Qt::ShiftModifier);
             Press(Qt::Key_C, Qt::ControlModifier);
             Press(Qt::Key_End, Qt::ControlModifier);
             Press(Qt::Key_V, Qt::ControlModifier);
         }},
        {"text dropped on the editor", true, [](TForm1& form) { DropText(form, u"dropped "_s); }},
        {"Ctrl+Z undo of a deletion", false,
         [](TForm1&) {
             Press(Qt::Key_Up, Qt::ShiftModifier);
             Press(Qt::Key_Delete);
             Press(Qt::Key_Z, Qt::ControlModifier);
         }},
        {"Copy all from the menu", false, [](TForm1& form) { ChooseFromMenu(form, "N5"); }},
        {"F2 Convert and OK", false, [](TForm1&) { AcceptNextModal(); Press(Qt::Key_F2); }},
    };
    return commands;
}

// The child run of every command: the window on the file given, a line typed; once that is kept
// aside, the command runs. It reports the text before and after the command and waits to be
// killed.
int RunCommandChild(const QString& file, int command)
{
    TForm1 form(QUrl(u"about:blank"_s), ShortDelays);
    if (!ShowAndType(form, file))
        return 2;
    if (!QTest::qWaitFor([] { return !RecoveryFiles().isEmpty(); }, 20000))
        return 3;
    const QString before = RawText(form);
    TextCommands()[std::size_t(command)].run(form);
    QTest::qWait(100);
    QTextStream(stdout) << before.toUtf8().toBase64() << ' ' << RawText(form).toUtf8().toBase64() << Qt::endl;
    return QApplication::exec();
}

// Settings and data folders of their own for the windows of one test.
struct Folders {
    Folders()
    {
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    }
    QString Path(const QString& name) const { return files.filePath(name); }

    QTemporaryDir config;
    QTemporaryDir data;
    QTemporaryDir files;
};

std::unique_ptr<TForm1> ShownForm()
{
    auto form = std::make_unique<TForm1>(QUrl(u"about:blank"_s), ShortDelays);
    form->show();
    if (!QTest::qWaitForWindowActive(form.get()))
        return nullptr;
    return form;
}

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT
private slots:
    void writtenAfterAPauseNeverOnTheKeystroke();
    void keepsEveryCharacterOfALargeText();
    void goesWhenSavedOrDiscarded_data();
    void goesWhenSavedOrDiscarded();
    void discardedWhileBeingPutAside();
    void leftoverIsOffered_data();
    void leftoverIsOffered();
    void restoredTextUndoesToTheFile();
    void recoveryAfterKill();
    void keptAfterEveryCommand();
};

void TestRecovery::writtenAfterAPauseNeverOnTheKeystroke()
{
    Folders folders;
    MessageBoxCatcher boxes;
    auto form = ShownForm();
    QVERIFY(form);
    form->OpenAtStart({});
    QElapsedTimer clock;
    clock.start();
    TypeInto(*form, u"abc"_s);
    QCOMPARE(RecoveryFiles(), QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(RecoveryFiles().size(), 1, 3000);
    QVERIFY2(clock.elapsed() <= ShortDelays.recoveryMs + 1000, qPrintable(QString::number(clock.elapsed())));
    const auto doc = ov::DecodeRecovery(ReadFile(QDir(DataFolder()).filePath(RecoveryFiles()[0])).toStdString());
    QVERIFY(doc);
    QCOMPARE(QString::fromStdString(doc->name), u"Без имени.ov"_s);
    QCOMPARE(QString::fromStdString(doc->text), u"abc\n"_s);
    QCOMPARE(doc->stamp, std::string());
    QCOMPARE(boxes.seen, QStringList());
    // The product's temporary folder stays empty.
    QCOMPARE(QDir(folders.config.filePath(u"Kestrin SoftWare/Programs/Orvanta Page Editor/Temp"_s))
                 .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
}

// A page of more than a slice of the copy, holding every byte value of its code page (the no-break
// space among them): after an edit the file holds the editor's text, character for character.
void TestRecovery::keepsEveryCharacterOfALargeText()
{
    Folders folders;
    MessageBoxCatcher boxes;
    QByteArray everyByte;
    for (int byte = 1; byte < 256; ++byte)
        everyByte += char(byte);
    QByteArray bytes;
    while (bytes.size() <= qsizetype(Recovery::SliceCharacters) + everyByte.size())
        bytes += everyByte + "\r\n";
    const QString path = folders.Path(u"every byte.ov"_s);
    WriteFile(path, bytes);
    auto form = ShownForm();
    QVERIFY(form);
    form->OpenAtStart(path);
    TypeInto(*form, u"x"_s);
    QVERIFY(RawText(*form).contains(QChar(0x00A0)));
    QTRY_COMPARE_WITH_TIMEOUT(RecoveryFiles().size(), 1, 10000);
    std::optional<ov::RecoveredDocument> doc;
    QVERIFY(QTest::qWaitFor([&] {
        doc = ov::DecodeRecovery(ReadFile(QDir(DataFolder()).filePath(RecoveryFiles()[0])).toStdString());
        return doc.has_value();
    }));
    QCOMPARE(QByteArray::fromStdString(doc->text), RawText(*form).toUtf8());
}

void TestRecovery::goesWhenSavedOrDiscarded_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("kept");
    QTest::newRow("saved with Ctrl+S") << u"save"_s << QMessageBox::NoButton << false;
    QTest::newRow("Ctrl+N, No: discarded") << u"new"_s << QMessageBox::No << false;
    QTest::newRow("Ctrl+N, Cancel: text kept, file kept") << u"new"_s << QMessageBox::Cancel << true;
    QTest::newRow("closing the window, No: discarded") << u"close"_s << QMessageBox::No << false;
    QTest::newRow("closing the window, Cancel: file kept") << u"close"_s << QMessageBox::Cancel << true;
}

void TestRecovery::goesWhenSavedOrDiscarded()
{
    QFETCH(QString, how);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, kept);
    Folders folders;
    MessageBoxCatcher boxes;
    const QString path = folders.Path(u"page.ov"_s);
    WriteFile(path, "text");
    auto form = ShownForm();
    QVERIFY(form);
    form->OpenAtStart(path);
    TypeInto(*form, u"more"_s);
    QTRY_COMPARE_WITH_TIMEOUT(RecoveryFiles().size(), 1, 3000);
    boxes.answers << answer;
    if (how == u"save")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    else if (how == u"new")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    else
        form->close();
    QCOMPARE(RecoveryFiles().size(), kept ? 1 : 0);
    QCOMPARE(ReadFile(path), how == u"save" ? "more\r\ntext"_ba : "text"_ba);
}

// A large text goes to its recovery file in the background; discarding the text while that
// runs must not leave the file behind.
void TestRecovery::discardedWhileBeingPutAside()
{
    Folders folders;
    MessageBoxCatcher boxes;
    const QString path = folders.Path(u"page.ov"_s);
    WriteFile(path, "^url^http://orvanta.mobi^\xD4\xEE\xF0\xF3\xEC^ text 2009\r\n"_ba.repeated(400000)); // 16 MB
    auto form = ShownForm();
    QVERIFY(form);
    form->OpenAtStart(path);
    TypeInto(*form, u"more"_s);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ShortDelays.recoveryMs + 20)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    boxes.answers << QMessageBox::No;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(form->editor->toPlainText(), QString());
    QCOMPARE(RecoveryFiles(), QStringList());
    QTest::qWait(10 * ShortDelays.recoveryMs);
    QCOMPARE(RecoveryFiles(), QStringList());
}

void TestRecovery::leftoverIsOffered_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("text");
    QTest::newRow("Enter takes Да: restored, changed, under its old name")
        << QMessageBox::NoButton << u"kept text"_s;
    QTest::newRow("Нет deletes it") << QMessageBox::No << QString();
    QTest::newRow("Отмена keeps it for the next start") << QMessageBox::Cancel << QString();
}

void TestRecovery::leftoverIsOffered()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, text);
    Folders folders;
    QDir().mkpath(DataFolder());
    const QString leftover = QDir(DataFolder()).filePath(u"gone.recovery"_s);
    WriteFile(leftover, QByteArray::fromStdString(ov::EncodeRecovery({"/home/u/Страница.ov", "", "kept text"})),
              QDateTime(QDate(2026, 3, 8), QTime(14, 5)));
    MessageBoxCatcher boxes;
    boxes.answers << answer;
    auto form = ShownForm();
    QVERIFY(form);
    form->OpenAtStart({});
    const QString question = u"Orvanta Page Editor: Восстановить несохранённый текст?\n\n"
                             "Файл: /home/u/Страница.ov\nВремя: 08.03.2026 14:05"_s;
    QVERIFY2(boxes.seen == QStringList{question}, qPrintable(boxes.seen.join(u'|')));
    QCOMPARE(boxes.defaults, QList{QMessageBox::Yes});
    QCOMPARE(form->editor->toPlainText(), text);
    const bool restored = !text.isEmpty();
    QCOMPARE(form->editor->document()->isModified(), restored);
    QCOMPARE(form->windowTitle(), restored ? u"Страница.ov - Orvanta Page Editor"_s : u"Без имени.ov - Orvanta Page Editor"_s);
    QCOMPARE(QFileInfo::exists(leftover), answer == QMessageBox::Cancel);
    // A restored text is kept aside again at once, by this copy; a text kept for later stays.
    QCOMPARE(RecoveryFiles().size(), restored || answer == QMessageBox::Cancel ? 1 : 0);
}

// Ctrl+Z after Да takes the restored text back to the file's own text, unchanged, and the copy
// kept aside goes once the text rests; Ctrl+Y brings the restored text back, changed.
void TestRecovery::restoredTextUndoesToTheFile()
{
    Folders folders;
    const QString path = folders.Path(u"page.ov"_s);
    WriteFile(path, FileBytes);
    QDir().mkpath(DataFolder());
    WriteFile(QDir(DataFolder()).filePath(u"left.recovery"_s),
              QByteArray::fromStdString(ov::EncodeRecovery({path.toStdString(), "", "kept\ntext"})));
    MessageBoxCatcher boxes;
    boxes.answers << QMessageBox::Yes;
    auto form = ShownForm();
    QVERIFY(form);
    form->OpenAtStart({});
    QCOMPARE(RawText(*form), u"kept\ntext"_s);
    QCOMPARE(RecoveryFiles().size(), 1);
    QTRY_COMPARE(QApplication::focusWidget(), form->editor);
    Press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(RawText(*form), FileText);
    QVERIFY(!form->editor->document()->isModified());
    QTRY_COMPARE(RecoveryFiles().size(), 0);
    Press(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(RawText(*form), u"kept\ntext"_s);
    QVERIFY(form->editor->document()->isModified());
    QTRY_COMPARE(RecoveryFiles().size(), 1);
}

// A child run opens a file, types and is killed; a window started beside it while it runs is not
// offered its text, and a window started after it died restores it.
void TestRecovery::recoveryAfterKill()
{
    Folders folders;
    const QString path = folders.Path(u"page.ov"_s);
    WriteFile(path, FileBytes);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {u"--child"_s, path});
    QVERIFY(child.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine() || child.state() != QProcess::Running, 60000);
    QCOMPARE(child.readLine(), "typed\n"_ba);
    QTRY_COMPARE_WITH_TIMEOUT(RecoveryFiles().size(), 1, 3000);
    const QString childFile = RecoveryFiles()[0];

    MessageBoxCatcher boxes;
    {
        auto beside = ShownForm();
        QVERIFY(beside);
        beside->OpenAtStart({});
        QCOMPARE(boxes.seen, QStringList());
        TypeInto(*beside, u"mine"_s);
        QTRY_COMPARE_WITH_TIMEOUT(RecoveryFiles().size(), 2, 3000);
    }
    QCOMPARE(RecoveryFiles(), QStringList{childFile});

    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    boxes.answers << QMessageBox::NoButton;
    auto after = ShownForm();
    QVERIFY(after);
    after->OpenAtStart({});
    QCOMPARE(boxes.seen.size(), 1);
    QVERIFY2(boxes.seen[0].contains(u"Файл: "_s + path), qPrintable(boxes.seen[0]));
    QCOMPARE(RawText(*after), u"typed\n"_s + FileText);
    QCOMPARE(after->documents->FileName(), path);
    QCOMPARE(after->statusPanels->panelText(0), path);
    QVERIFY(after->editor->document()->isModified());
    QCOMPARE(ReadFile(path), FileBytes);
    QVERIFY(!RecoveryFiles().contains(childFile));
}

// The text kept aside in the recovery folder under `dataHome`, or a null string.
QString KeptText(const QString& dataHome)
{
    qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
    const QStringList files = RecoveryFiles();
    if (files.size() != 1)
        return {};
    const auto doc = ov::DecodeRecovery(ReadFile(QDir(DataFolder()).filePath(files[0])).toStdString());
    return doc ? QString::fromStdString(doc->text) : QString();
}

// Each command runs in a child of its own once its typing is kept aside; when the child is killed,
// the copy holds the text as the command left it, and the next start offers exactly that. The
// children run side by side, each with folders of its own.
void TestRecovery::keptAfterEveryCommand()
{
    Folders folders;
    const QString path = folders.Path(u"page.ov"_s);
    WriteFile(path, LinkFileBytes);
    struct Child {
        ~Child()
        {
            process.kill();
            process.waitForFinished();
        }
        QTemporaryDir config, data;
        QProcess process;
    };
    std::vector<std::unique_ptr<Child>> children;
    for (std::size_t i = 0; i < TextCommands().size(); ++i) {
        auto& child = *children.emplace_back(std::make_unique<Child>());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_CONFIG_HOME"_s, child.config.path());
        env.insert(u"XDG_DATA_HOME"_s, child.data.path());
        child.process.setProcessEnvironment(env);
        child.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.process.start(QCoreApplication::applicationFilePath(), {u"--command"_s, path, QString::number(i)});
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        const QString name = QString::fromLatin1(TextCommands()[i].name);
        QProcess& process = children[i]->process;
        QVERIFY2(process.waitForStarted(), qPrintable(name));
        QVERIFY2(QTest::qWaitFor([&] { return process.canReadLine() || process.state() != QProcess::Running; }, 90000),
                 qPrintable(name));
        const QList<QByteArray> texts = process.readLine().chopped(1).split(' ');
        QVERIFY2(texts.size() == 2, qPrintable(name));
        const QString before = QString::fromUtf8(QByteArray::fromBase64(texts[0]));
        const QString after = QString::fromUtf8(QByteArray::fromBase64(texts[1]));
        QVERIFY2((before != after) == TextCommands()[i].changesText, qPrintable(name + u": "_s + after));
        const QString data = children[i]->data.path();
        QVERIFY2(QTest::qWaitFor([&] { return KeptText(data) == after; }, 10000),
                 qPrintable(name + u": kept "_s + KeptText(data)));
        ::kill(pid_t(process.processId()), SIGKILL);
        QVERIFY(process.waitForFinished());

        MessageBoxCatcher boxes;
        boxes.answers << QMessageBox::NoButton;
        auto next = ShownForm();
        QVERIFY(next);
        next->OpenAtStart({});
        QVERIFY2(boxes.seen.size() == 1, qPrintable(name));
        QVERIFY2(RawText(*next) == after, qPrintable(name + u": restored "_s + RawText(*next)));
    }
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return RunChild(QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && QByteArray(argv[1]) == "--command")
        return RunCommandChild(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    TestRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery.moc"
