/*
 * Drives the real main window through the life of a recovery file: it appears a while after
 * typing, goes when the text is saved or discarded, and is offered at the next start if it was
 * left behind. Each test makes a Folders before any window, so that settings and data land in
 * temporary folders, then opens a window with ShownForm(), calls OpenAtStart() and watches the
 * data folder through RecoveryFiles(). A MessageBoxCatcher holds the answers queued for questions
 * and the texts that were shown. The kill test needs a second process, so main() can also enter
 * RunChild() instead of running tests.
 */
#include "MessageBoxCatcher.h"
#include "TestFiles.h"
#include "app/OVEditor.h"
#include "app/Recovery.h"
#include "app/RecoveryFile.h"
#include "editor/PanelStatusBar.h"
#include "editor/TMemo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A document of the child run: Windows-1251 "Привет" and a no-break space, CR LF between lines.
const QByteArray FileBytes = "\xCF\xF0\xE8\xE2\xE5\xF2\xA0\xEC\xE8\xF0\r\n^br^";
// FileBytes as the editor must show it: the CR LF pair has become a single '\n' and byte 0xA0 is
// U+00A0.
const QString FileText = u"Привет\u00A0мир\n^br^"_s;

// The editor's text with its no-break spaces as they are, lines separated by '\n'.
QString RawText(const TForm1& form)
{
    // toPlainText() would turn U+00A0 into an ordinary space and hide its loss; toRawText() keeps
    // it but marks the ends of paragraphs with U+2029, hence the replacement.
    return form.Memo1->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

QString DataFolder()
{
    // Asked anew on each call, because the answer follows XDG_DATA_HOME, which every Folders sets
    // to a new place.
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QStringList RecoveryFiles()
{
    // A data folder that does not exist yet gives an empty list too, so callers need not tell "no
    // folder" from "no file".
    return QDir(DataFolder()).entryList({u"*.recovery"_s}, QDir::Files);
}

// Clicks into the editor, as a user does before typing, and types on whatever has the focus.
void TypeInto(TForm1& form, const QString& text)
{
    QTest::mouseClick(form.Memo1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // Ctrl+Home puts the text at the very start wherever the click landed, and Return ends it:
    // typing "more" into "text" gives the lines "more" and "text".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// The child run of recoveryAfterKill: the window on the file given, a line typed, then it waits to
// be killed.
int RunChild(const QString& file)
{
    TForm1 form(QUrl(u"about:blank"_s));
    form.show();
    // Without an active window the keys would have no focus widget to go to. Leaving here prints
    // nothing, so the parent's check of the first output line fails.
    if (!QTest::qWaitForWindowActive(&form))
        return 2;
    form.OpenAtStart(file);
    TypeInto(form, u"typed"_s);
    // Qt::endl also flushes; otherwise the line could stay in the buffer while the parent waits
    // for it.
    QTextStream(stdout) << "typed" << Qt::endl;
    // The event loop has to run, since the recovery file is written only after a pause in typing.
    return QApplication::exec();
}

// Settings and data folders of their own for the windows of one test.
struct Folders {
    // The temporary folders below are already made when this body runs. A Folders must be declared
    // before the window that uses it: it is then destroyed after the window, and the folders
    // outlive whatever the window does on its way out.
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
    auto form = std::make_unique<TForm1>(QUrl(u"about:blank"_s));
    form->show();
    // Callers must check for null: it means the window was not activated in time, and keys sent to
    // the focus widget would go astray.
    if (!QTest::qWaitForWindowActive(form.get()))
        return nullptr;
    return form;
}

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT
private slots:
    void writtenAfterAPauseNeverOnTheKeystroke();
    void goesWhenSavedOrDiscarded_data();
    void goesWhenSavedOrDiscarded();
    void discardedWhileBeingPutAside();
    void leftoverIsOffered_data();
    void leftoverIsOffered();
    void recoveryAfterKill();
};

void TestRecovery::writtenAfterAPauseNeverOnTheKeystroke()
{
    Folders folders;
    MessageBoxCatcher boxes;
    auto form = ShownForm();
    QVERIFY(form);
    form->OpenAtStart({});
    QElapsedTimer clock;
    // Started before the typing, so the limit checked below covers the keystrokes as well as the
    // pause after them.
    clock.start();
    TypeInto(*form, u"abc"_s);
    // Looked at with no event loop turn in between: a file here would mean that a key press itself
    // had written it.
    QCOMPARE(RecoveryFiles(), QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(RecoveryFiles().size(), 1, 3000);
    QVERIFY2(clock.elapsed() <= 2500, qPrintable(QString::number(clock.elapsed())));
    const auto doc = ov::DecodeRecovery(ReadFile(QDir(DataFolder()).filePath(RecoveryFiles()[0])).toStdString());
    QVERIFY(doc);
    QCOMPARE(QString::fromStdString(doc->name), u"Без имени.ov"_s);
    QCOMPARE(QString::fromStdString(doc->text), u"abc\n"_s);
    // An untitled document has no file on disk, so there is no version of one to record.
    QCOMPARE(doc->stamp, std::string());
    QCOMPARE(boxes.seen, QStringList());
    // The product's temporary folder stays empty.
    QCOMPARE(QDir(folders.config.filePath(u"Kestrin SoftWare/Programs/Orvanta Page Editor/Temp"_s))
                 .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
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
    // Queued before the key press or close(), because the question comes up while that call is
    // still running.
    boxes.answers << answer;
    if (how == u"save")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    else if (how == u"new")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    else
        form->close();
    // Checked without waiting: the file must already be gone, or still be there after Cancel, when
    // the call returns.
    QCOMPARE(RecoveryFiles().size(), kept ? 1 : 0);
    // Only saving may change the document on disk; the typed line then comes first, ended by CR
    // LF.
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
    // Runs events in slices of at most 5 ms until just past the recovery delay, so that the write
    // has been started but a text of this size is likely still on its way when Ctrl+N arrives.
    while (clock.elapsed() < Recovery::DelayMs + 20)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    boxes.answers << QMessageBox::No;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(form->Memo1->toPlainText(), QString());
    QCOMPARE(RecoveryFiles(), QStringList());
    // The check above could pass simply because the background write had not finished. A second
    // later a file that was put in place too late would show.
    QTest::qWait(1000);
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
    // The folder is new and empty, and no window has run yet to create it, so writing the leftover
    // would fail without this.
    QDir().mkpath(DataFolder());
    const QString leftover = QDir(DataFolder()).filePath(u"gone.recovery"_s);
    // The file's own time is set because the question quotes it: 8 March 2026, 14:05 comes back as
    // "08.03.2026 14:05".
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
    QCOMPARE(form->Memo1->toPlainText(), text);
    // The text column is filled only in the row that restores, so it also tells which title and
    // modified state to expect.
    const bool restored = !text.isEmpty();
    QCOMPARE(form->Memo1->document()->isModified(), restored);
    QCOMPARE(form->windowTitle(), restored ? u"Страница.ov - Orvanta Page Editor"_s : u"Без имени.ov - Orvanta Page Editor"_s);
    // Both Yes and No remove the leftover itself. After Yes, the one file counted below is
    // therefore a new one, written by this window.
    QCOMPARE(QFileInfo::exists(leftover), answer == QMessageBox::Cancel);
    // A restored text is kept aside again at once, by this copy; a text kept for later stays.
    QCOMPARE(RecoveryFiles().size(), restored || answer == QMessageBox::Cancel ? 1 : 0);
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
    // Starts this same test program again. It inherits the environment set by Folders, so parent
    // and child share one data folder.
    child.start(QCoreApplication::applicationFilePath(), {u"--child"_s, path});
    QVERIFY(child.waitForStarted());
    // Also ends when the child stops early, so a child that fails to start its window is noticed
    // at once and not after a full minute.
    QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine() || child.state() != QProcess::Running, 60000);
    QCOMPARE(child.readLine(), "typed\n"_ba);
    QTRY_COMPARE_WITH_TIMEOUT(RecoveryFiles().size(), 1, 3000);
    const QString childFile = RecoveryFiles()[0];

    MessageBoxCatcher boxes;
    {
        // The inner scope ends this window before the kill. Its own recovery file must go with it,
        // while the file of the running child stays untouched.
        auto beside = ShownForm();
        QVERIFY(beside);
        beside->OpenAtStart({});
        QCOMPARE(boxes.seen, QStringList());
        TypeInto(*beside, u"mine"_s);
        QTRY_COMPARE_WITH_TIMEOUT(RecoveryFiles().size(), 2, 3000);
    }
    QCOMPARE(RecoveryFiles(), QStringList{childFile});

    ::kill(pid_t(child.processId()), SIGKILL);
    // Waits until the process is really gone; the next window may take over the text only if its
    // writer no longer runs.
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // NoButton takes the default button, which is Yes for this question.
    boxes.answers << QMessageBox::NoButton;
    auto after = ShownForm();
    QVERIFY(after);
    after->OpenAtStart({});
    QCOMPARE(boxes.seen.size(), 1);
    QVERIFY2(boxes.seen[0].contains(u"Файл: "_s + path), qPrintable(boxes.seen[0]));
    QCOMPARE(RawText(*after), u"typed\n"_s + FileText);
    QCOMPARE(after->FileName, path);
    QCOMPARE(after->StatusBar1->panelText(0), path);
    QVERIFY(after->Memo1->document()->isModified());
    // Restoring fills the editor only: the document on disk keeps its old bytes until the user
    // saves.
    QCOMPARE(ReadFile(path), FileBytes);
    QVERIFY(!RecoveryFiles().contains(childFile));
}

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Must come before qExec(), which would take "--child" for an option of the test run and
    // reject it.
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return RunChild(QString::fromLocal8Bit(argv[2]));
    TestRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery.moc"
