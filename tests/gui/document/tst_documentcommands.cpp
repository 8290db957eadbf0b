/*
 * Drives the New, Open, Save, Save As and close commands of the main window on real files, and
 * checks the bytes written, the names shown and the mark of changed text. Most tests use Window,
 * which puts FakeDialogs in place of the dialogs: a test queues paths and answers, triggers a menu
 * item, then reads what was asked. A queue that has run out acts as Cancel, so a command stops
 * there and does not wait for a user. The tests of the real dialogs and shortcut keys build the
 * form themselves and arrange the answer before pressing the key, because those dialogs block.
 */
#include "MenuItems.h"
#include "ModalAnswer.h"
#include "FileSizeLimit.h"
#include "MessageBoxCatcher.h"

#include "document/DocumentCommands.h"
#include "editor/TMemo.h"
#include "mainwindow/OVEditor.h"
#include "widgets/PanelStatusBar.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QLabel>
#include <QWindow>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Answers the document commands' dialogs from queues and records what was asked.
class FakeDialogs final : public DocumentDialogs {
public:
    QStringList openPaths; // taken in turn; none left means the dialog is cancelled
    QStringList savePaths;
    // Taken in turn like the paths; with none left the answer is Cancel.
    QList<QMessageBox::StandardButton> answers;
    // Counts the dialogs brought up, the cancelled ones included.
    int openShown = 0;
    int saveShown = 0;
    QStringList errors;
    QStringList questions;
    std::function<void()> whileAsking; // what happens while a question is open

    // An empty string stands for a cancelled dialog.
    QString OpenPath() override
    {
        ++openShown;
        return openPaths.isEmpty() ? QString() : openPaths.takeFirst();
    }
    QString SavePath() override
    {
        ++saveShown;
        return savePaths.isEmpty() ? QString() : savePaths.takeFirst();
    }
    // Recorded and not shown, so no modal box holds up the test.
    void ShowError(const QString& text) override { errors << text; }
    // The question is noted first, then the hook runs, and the answer is taken last, so the hook
    // acts while the command is still waiting. The buttons offered are ignored: a test can queue
    // an answer whether or not it was offered.
    QMessageBox::StandardButton Ask(const QString& text, QMessageBox::StandardButtons) override
    {
        questions << text;
        if (whileAsking)
            whileAsking();
        return answers.isEmpty() ? QMessageBox::Cancel : answers.takeFirst();
    }
};

// The main window with its file dialogs answered by a FakeDialogs, and a folder for files.
struct Window {
    Window()
    {
        auto fake = std::make_unique<FakeDialogs>();
        // Taken before the move, which leaves `fake` null. From then on the form's documents
        // object owns the dialogs and this pointer just looks at them.
        dialogs = fake.get();
        form.documents->setDialogs(std::move(fake));
    }

    // QDir::filePath gives an absolute name back unchanged, which lets failuresChangeNothing pass
    // "/dev/zero" through here.
    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    void Trigger(const char* item) { Item(form, item)->trigger(); }

    // The path is queued first, since the command asks for it while it is being triggered.
    void Open(const QString& path)
    {
        dialogs->openPaths << path;
        Trigger("open1");
    }

    // Caption, panel 0 and `FileName` in one string, to compare before and after a command.
    QString Names() const
    {
        return form.windowTitle() + u'|' + form.statusPanels->panelText(0) + u'|' + form.documents->FileName();
    }

    // The characters go in at the caret, which stands at the start after a file is opened: "x"
    // typed into "old" gives "xold".
    void Type(const QString& text) { QTest::keyClicks(form.editor, text); }

    // Declared before the form, so the folder is removed after the form is gone.
    QTemporaryDir dir;
    TForm1 form{QUrl(u"about:blank"_s)};
    FakeDialogs* dialogs = nullptr;
};

// A file that cannot be opened reads as "<missing>", so one comparison tells it from an empty
// file.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Makes the file or empties an existing one, and writes the bytes as given, with no conversion of
// line ends.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// What the name itself is: a symbolic link is not followed.
struct stat Stat(const QString& path)
{
    // Zeroed first, so that a failed lstat gives a mode that is neither a pipe nor a device.
    struct stat st {};
    lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Presses `key` in the window and answers the file dialog it opens: `path` is chosen, or with none
// the dialog is cancelled. Gives the folder the dialog opened in.
QString DialogFolder(TForm1& form, QKeyCombination key, const QString& path = {})
{
    // Stays as it is when the key opens no dialog; the checks on Ctrl+N rely on that.
    QString folder = u"<no dialog>"_s;
    QObject answering; // stops the answer when no dialog opens
    // Arranged before the key is pressed, because the dialog blocks until something answers it.
    AnswerModal<QFileDialog>(&answering, [&](QFileDialog* dialog) {
        folder = dialog->directory().absolutePath();
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        // QFileDialog declares accept() as protected, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    // The offscreen platform does not give the window back its activation after a dialog.
    form.activateWindow();
    // A result of its own, so that a window without activation is not taken for a command without
    // a dialog.
    if (!QTest::qWaitForWindowActive(&form))
        return u"<window not active>"_s;
    // Comes back after the dialog has been answered, so `folder` is set by the time it is
    // returned.
    QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
    return folder;
}

// What Window::Names gives for an untitled document: the caption, panel 0 and FileName.
QString Untitled()
{
    return u"Без имени.ov - Orvanta Page Editor|Без имени.ov|Без имени.ov"_s;
}

} // namespace

// Each test builds a main window and a temporary folder of its own. A slot with a _data partner
// runs once for each of its rows.
class TestDocumentCommands : public QObject {
    Q_OBJECT
private slots:
    void openShowsTheName();
    void namesAreShownAsWritten_data();
    void namesAreShownAsWritten();
    void saveOfUntitledRunsSaveAs();
    void saveAfterOpenWritesStraightBack();
    void untitledNameInAFolderIsSavedStraightBack();
    void newEmptiesAndNamesUntitled();
    void everyByteSurvivesOpenThenSave();
    void longSingleLineSurvives();
    void failuresChangeNothing_data();
    void failuresChangeNothing();
    void cancelledDialogsChangeNothing();
    void unsavedTextQuestion_data();
    void unsavedTextQuestion();
    void keysWaitingOnALongLineAreAskedAbout();
    void unchangedTextIsNotAskedAbout();
    void changedMarkFollowsUndoAndRedo();
    void unmappableCharacterIsAskedAbout_data();
    void unmappableCharacterIsAskedAbout();
    void enterOnTheUnmappableQuestionWritesNothing();
    void saveKeepsWhatTheFileIs_data();
    void saveKeepsWhatTheFileIs();
    void fullDiskKeepsOldFileAndChangedText_data();
    void fullDiskKeepsOldFileAndChangedText();
    void fileDialogsStartInTheDocumentsFolder();
};

void TestDocumentCommands::namesAreShownAsWritten_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    // Qt treats "[*]" in a window title as the place for the changed mark and removes it, and
    // reads a doubled one as a literal "[*]". A name holding either must reach the title with
    // nothing lost.
    QTest::newRow("[*] in the name") << u"docs"_s << u"a[*]b.ov"_s;
    QTest::newRow("[*][*] in the name") << u"docs"_s << u"[*][*].ov"_s;
    // A QLabel left to detect the format by itself may take such text for markup, hiding the tags
    // and turning "&amp;" into "&".
    QTest::newRow("markup in the folder") << u"<b>big<i>"_s << u"&amp;.ov"_s;
}

// The caption the window manager gets and the text panel 0 draws are the name as it is written.
void TestDocumentCommands::namesAreShownAsWritten()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    Window w;
    // The native window that windowHandle() gives exists once the form has been shown.
    w.form.show();
    QVERIFY(QDir(w.dir.path()).mkpath(folder));
    const QString path = w.Path(folder + u'/' + name);
    Write(path, "x");
    w.Open(path);
    QCOMPARE(w.form.documents->FileName(), path);
    // Taken from the native window and not from windowTitle(), because Qt works out "[*]" between
    // the two.
    QCOMPARE(w.form.windowHandle()->title(), name + u" - Orvanta Page Editor"_s);
    auto* panel = w.form.statusPanels->findChild<QLabel*>(u"Panel0"_s);
    QCOMPARE(panel->text(), path);
    // text() gives back the string even when the label draws it as markup. The width tells: with
    // the tags hidden, the label would ask for less room than the plain path needs.
    QVERIFY(panel->sizeHint().width() >= panel->fontMetrics().horizontalAdvance(path));
}

void TestDocumentCommands::openShowsTheName()
{
    Window w;
    const QString path = w.Path(u"page.ov"_s);
    // The literal holds two UTF-8 bytes for each Cyrillic letter; the replacement puts one byte
    // for each, six for the six letters, as the file stores them.
    Write(path, "^br^\r\nПривет"_ba.replace("Привет", "\xCF\xF0\xE8\xE2\xE5\xF2"));
    w.Open(path);
    QCOMPARE(w.Names(), u"page.ov - Orvanta Page Editor|"_s + path + u'|' + path);
    // The \r\n of the file becomes a single \n in the editor.
    QCOMPARE(w.form.editor->toPlainText(), u"^br^\nПривет"_s);
    QVERIFY(!w.form.editor->document()->isModified());
    QVERIFY(w.dialogs->errors.isEmpty());
}

void TestDocumentCommands::saveOfUntitledRunsSaveAs()
{
    Window w;
    w.Type(u"ab"_s);
    // Starts a new paragraph, so the saved file must hold a \r\n between "ab" and "cd".
    w.form.editor->appendPlainText(u"cd"_s);
    const QString path = w.Path(u"new.ov"_s);
    w.dialogs->savePaths << path;
    w.Trigger("save1");
    QCOMPARE(w.dialogs->saveShown, 1);
    QCOMPARE(Read(path), "ab\r\ncd"_ba);
    QCOMPARE(w.Names(), u"new.ov - Orvanta Page Editor|"_s + path + u'|' + path);
    QVERIFY(!w.form.editor->document()->isModified());
}

void TestDocumentCommands::saveAfterOpenWritesStraightBack()
{
    Window w;
    const QString path = w.Path(u"lf.ov"_s);
    Write(path, "one\ntwo\n");
    w.Open(path);
    w.Trigger("save1");
    QCOMPARE(w.dialogs->saveShown, 0);
    // Line ends are written as \r\n whatever the file had: the 8 bytes read become 10. The break
    // at the end stays.
    QCOMPARE(Read(path), "one\r\ntwo\r\n"_ba);

    const QString other = w.Path(u"other.ov"_s);
    w.dialogs->savePaths << other;
    w.Trigger("saveas1");
    w.Type(u"!"_s);
    w.Trigger("save1");
    // Still 1 after two saves: Save As made `other` the document's name, and the Save that
    // followed went straight to it.
    QCOMPARE(w.dialogs->saveShown, 1);
    QCOMPARE(Read(other), "!one\r\ntwo\r\n"_ba);
    QCOMPARE(w.form.documents->FileName(), other);
}

void TestDocumentCommands::untitledNameInAFolderIsSavedStraightBack()
{
    Window w;
    // The very name an untitled document shows. Save must still see that this text came from a
    // file, so the name alone cannot decide whether Save As runs.
    const QString path = w.Path(u"Без имени.ov"_s);
    Write(path, "old");
    w.Open(path);
    w.Type(u"x"_s);
    w.Trigger("save1");
    QCOMPARE(w.dialogs->saveShown, 0);
    QCOMPARE(Read(path), "xold"_ba);
    QCOMPARE(w.Names(), u"Без имени.ov - Orvanta Page Editor|"_s + path + u'|' + path);
}

void TestDocumentCommands::newEmptiesAndNamesUntitled()
{
    Window w;
    const QString path = w.Path(u"page.ov"_s);
    Write(path, "text");
    w.Open(path);
    w.Trigger("new1");
    QCOMPARE(w.Names(), Untitled());
    QVERIFY(w.form.editor->toPlainText().isEmpty());
    // The text was not changed since it was opened, so New has nothing to ask.
    QVERIFY(w.dialogs->questions.isEmpty());
}

void TestDocumentCommands::everyByteSurvivesOpenThenSave()
{
    QByteArray line;
    for (int b = 1; b < 256; ++b) {
        // Line breaks would be rewritten, and a file holding a zero byte is refused on opening, so
        // the loop starts at 1 and skips both. That leaves 253 bytes in each line.
        if (b != '\n' && b != '\r')
            line += char(b);
    }
    const QByteArray bytes = line + "\r\n" + line;
    Window w;
    const QString path = w.Path(u"bytes.ov"_s);
    Write(path, bytes);
    w.Open(path);
    // Saved under a second name, so the bytes compared below were written by the command and are
    // not the original file left alone.
    w.dialogs->savePaths << w.Path(u"copy.ov"_s);
    w.Trigger("saveas1");
    // No question means that each of these bytes became a character that can be turned back into a
    // byte.
    QVERIFY(w.dialogs->questions.isEmpty());
    QCOMPARE(Read(w.Path(u"copy.ov"_s)), bytes);
}

void TestDocumentCommands::longSingleLineSurvives()
{
    // The editor itself needs seconds to lay out a line of megabytes; the file code is tested
    // with 10 MB on its own.
    QByteArray bytes(1024 * 1024, 'a');
    // Every seventh byte lies outside ASCII, so the line needs real conversion both ways.
    for (qsizetype i = 0; i < bytes.size(); i += 7)
        bytes[i] = '\xE0';
    Window w;
    const QString path = w.Path(u"long.ov"_s);
    Write(path, bytes);
    w.Open(path);
    // One character for each byte, plus one because characterCount also counts the end of the
    // paragraph.
    QCOMPARE(w.form.editor->document()->characterCount(), bytes.size() + 1);
    w.Trigger("save1");
    QVERIFY(Read(path) == bytes);
}

void TestDocumentCommands::failuresChangeNothing_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("target");
    // %1 stands for the path. A message ending in a space is one that the system's own reason
    // follows, and its wording is not compared; the others must match to the end.
    QTest::addColumn<QString>("message");
    QTest::newRow("open a missing path") << u"open1"_s << u"missing.ov"_s << u"Cannot open file \"%1\". "_s;
    QTest::newRow("open a folder") << u"open1"_s << u"folder"_s << u"Cannot open file \"%1\". "_s;
    QTest::newRow("open a file with a NUL byte")
        << u"open1"_s << u"nul.ov"_s
        << u"Cannot open file \"%1\". В файле есть нулевой байт (NUL), которого не бывает в текстовом документе."_s;
    QTest::newRow("save into a missing folder")
        << u"saveas1"_s << u"nowhere/page.ov"_s << u"Cannot create file \"%1\". "_s;
    QTest::newRow("save onto a folder") << u"saveas1"_s << u"folder"_s << u"Cannot create file \"%1\". "_s;
    QTest::newRow("save where the folder is a file")
        << u"saveas1"_s << u"plain.txt/page.ov"_s << u"Cannot create file \"%1\". "_s;
    const QString notRegular = u"Это не обычный файл, а канал, устройство или сокет."_s;
    QTest::newRow("open a pipe") << u"open1"_s << u"pipe"_s << u"Cannot open file \"%1\". "_s + notRegular;
    QTest::newRow("save onto a pipe") << u"saveas1"_s << u"pipe"_s << u"Cannot create file \"%1\". "_s + notRegular;
    // Reading this device never reaches an end, so it has to be refused for what it is and not
    // after reading it.
    QTest::newRow("open /dev/zero") << u"open1"_s << u"/dev/zero"_s << u"Cannot open file \"%1\". "_s + notRegular;
    QTest::newRow("save onto a device node")
        << u"saveas1"_s << u"device"_s << u"Cannot create file \"%1\". "_s + notRegular;
    QTest::newRow("open a file too large for the editor")
        << u"open1"_s << u"huge.ov"_s << u"Cannot open file \"%1\". Text exceeds memo capacity"_s;
}

void TestDocumentCommands::failuresChangeNothing()
{
    QFETCH(QString, item);
    QFETCH(QString, target);
    QFETCH(QString, message);
    Window w;
    QVERIFY(QDir(w.dir.path()).mkdir(u"folder"_s));
    Write(w.Path(u"nul.ov"_s), QByteArray("ab\0cd", 5));
    Write(w.Path(u"plain.txt"_s), "keep");
    // Opening a pipe for reading normally blocks until somebody writes to it, so a command that
    // simply opened it would hang the test.
    QCOMPARE(mkfifo(QFile::encodeName(w.Path(u"pipe"_s)).constData(), 0644), 0);
    // A node for the null device, made only where it can be, so no real device is ever at stake.
    const bool device = mknod(QFile::encodeName(w.Path(u"device"_s)).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (target == u"device" && !device)
        QSKIP("Only root can make a device node here.");
    QFile huge(w.Path(u"huge.ov"_s)); // no disk space taken: the file is all hole
    // 256 MiB and one byte.
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize((qint64(256) << 20) + 1));
    const QString current = w.Path(u"current.ov"_s);
    Write(current, "current");
    w.Open(current);
    // Leaves changed text in the editor, so a failed command has something to lose.
    w.Type(u"edited "_s);
    const QString names = w.Names();

    const QString path = w.Path(target);
    // Put in both queues, since the row decides which dialog comes up; the other queue stays
    // unused.
    w.dialogs->openPaths << path;
    w.dialogs->savePaths << path;
    w.dialogs->answers << QMessageBox::No; // Open first asks about the edited text
    w.Trigger(item.toLatin1().constData());

    QCOMPARE(w.dialogs->errors.size(), 1);
    QVERIFY2(w.dialogs->errors[0].startsWith(message.arg(path)), qPrintable(w.dialogs->errors[0]));
    // The trailing space marks the rows where a reason must follow, whatever it says.
    if (message.endsWith(u' '))
        QVERIFY2(w.dialogs->errors[0].size() > message.arg(path).size(), "the system's reason follows");
    else
        QCOMPARE(w.dialogs->errors[0], message.arg(path));
    // From here on, all must be as before the command: the names, the edited text, the files on
    // disk, and the pipe and device still being what they were.
    QCOMPARE(w.Names(), names);
    QCOMPARE(w.form.editor->toPlainText(), u"edited current"_s);
    QCOMPARE(Read(current), "current"_ba);
    QCOMPARE(Read(w.Path(u"plain.txt"_s)), "keep"_ba);
    QVERIFY(QFileInfo(w.Path(u"folder"_s)).isDir());
    QVERIFY(S_ISFIFO(Stat(w.Path(u"pipe"_s)).st_mode));
    if (device)
        QVERIFY(S_ISCHR(Stat(w.Path(u"device"_s)).st_mode));
}

void TestDocumentCommands::cancelledDialogsChangeNothing()
{
    Window w;
    w.Type(u"text"_s);
    // open1 asks about the changed text first, gets No, and then finds no path. The two save items
    // bring up the save dialog at once and find none either, which makes two. Answering No has not
    // discarded anything: the text stays when no file is chosen.
    for (const char* item : {"open1", "saveas1", "save1"}) {
        w.dialogs->answers << QMessageBox::No;
        w.Trigger(item);
    }
    QCOMPARE(w.dialogs->openShown, 1);
    QCOMPARE(w.dialogs->saveShown, 2);
    QCOMPARE(w.Names(), Untitled());
    QCOMPARE(w.form.editor->toPlainText(), u"text"_s);
    QVERIFY(w.form.editor->document()->isModified());
    QVERIFY(w.dialogs->errors.isEmpty());
}

void TestDocumentCommands::unsavedTextQuestion_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("carriedOut");
    const QList<std::pair<QString, int>> answers = {
        {u"Yes saves through Save As"_s, QMessageBox::Yes},
        {u"No discards"_s, QMessageBox::No},
        {u"Cancel keeps everything"_s, QMessageBox::Cancel}};
    // Three commands by three answers make nine rows. A file is written for Yes alone, and the
    // command goes ahead for all but Cancel.
    for (const QString& command : {u"new1"_s, u"open1"_s, u"close"_s}) {
        for (const auto& [name, answer] : answers) {
            QTest::addRow("%s: %s", qPrintable(command), qPrintable(name))
                << command << answer << (answer == QMessageBox::Yes) << (answer != QMessageBox::Cancel);
        }
    }
}

void TestDocumentCommands::unsavedTextQuestion()
{
    QFETCH(QString, command);
    QFETCH(int, answer);
    QFETCH(bool, saved);
    QFETCH(bool, carriedOut);
    Window w;
    const QString next = w.Path(u"next.ov"_s);
    Write(next, "next");
    w.Type(u"unsaved"_s);
    w.dialogs->answers << QMessageBox::StandardButton(answer);
    // Used for Yes alone: the document is untitled, so saving it needs a name.
    w.dialogs->savePaths << w.Path(u"saved.ov"_s);
    w.dialogs->openPaths << next;

    bool closed = false;
    // Closing is called on the window itself, and its result tells whether the window agreed to
    // close.
    if (command == u"close")
        closed = w.form.close();
    else
        w.Trigger(command.toLatin1().constData());

    QCOMPARE(w.dialogs->questions, QStringList{u"Текст в \"Без имени.ov\" изменён. Сохранить изменения?"_s});
    QCOMPARE(Read(w.Path(u"saved.ov"_s)), saved ? "unsaved"_ba : "<missing>"_ba);
    if (command == u"close")
        QCOMPARE(closed, carriedOut);
    else if (command == u"new1")
        QCOMPARE(w.form.editor->toPlainText(), carriedOut ? QString() : u"unsaved"_s);
    else
        QCOMPARE(w.form.editor->toPlainText(), carriedOut ? u"next"_s : u"unsaved"_s);
    // The file dialog comes after the question, so Cancel must keep it from appearing at all.
    QCOMPARE(w.dialogs->openShown, command == u"open1" && carriedOut ? 1 : 0);
}

// Keys typed on a long line wait a moment to go in together; closing the window from its frame
// in that moment still asks about them, and saving writes them.
void TestDocumentCommands::keysWaitingOnALongLineAreAskedAbout()
{
    Window w;
    const QString path = w.Path(u"long.ov"_s);
    // 12000 words joined by spaces make one line of 59999 bytes.
    const QByteArray line = QByteArrayList(12000, "word").join(' ');
    Write(path, line);
    w.Open(path);
    w.Type(u"typed"_s);
    w.dialogs->answers << QMessageBox::Yes;
    // Called right after the typing, with no wait in between, so the keys have to be put into the
    // text before the window decides whether it has changed.
    QVERIFY(w.form.close());
    QCOMPARE(w.dialogs->questions.size(), 1);
    QCOMPARE(Read(path), "typed" + line);
}

void TestDocumentCommands::unchangedTextIsNotAskedAbout()
{
    Window w;
    // An empty untitled document closes without a question. The form goes on being used after
    // closing.
    QVERIFY(w.form.close());
    w.Type(u"typed"_s);
    w.dialogs->savePaths << w.Path(u"page.ov"_s);
    w.Trigger("saveas1");
    w.Trigger("new1");
    QVERIFY(w.form.close());
    // Covers both closes and the New between them: saving under a name has cleared the changed
    // mark.
    QVERIFY(w.dialogs->questions.isEmpty());
}

// Undone back to the text as opened, the text is unchanged again and nothing is asked on closing;
// done again, it is changed and asked about.
void TestDocumentCommands::changedMarkFollowsUndoAndRedo()
{
    Window w;
    const QString path = w.Path(u"page.ov"_s);
    Write(path, "text");
    w.Open(path);
    // The insertion is one undo step and the "x" after it another, so the first Undo gives
    // "^br^text" and the second gives "text".
    w.form.editor->InsertAtCaret(u"^br^"_s);
    w.Type(u"x"_s);
    w.form.editor->Undo();
    QCOMPARE(w.form.editor->toPlainText(), u"^br^text"_s);
    QVERIFY(w.form.editor->document()->isModified());
    w.form.editor->Undo();
    QCOMPARE(w.form.editor->toPlainText(), u"text"_s);
    QVERIFY(!w.form.editor->document()->isModified());
    w.form.editor->Redo();
    QVERIFY(w.form.editor->document()->isModified());
    // With no answer queued the question is cancelled, so the window refuses to close.
    QVERIFY(!w.form.close());
    QCOMPARE(w.dialogs->questions.size(), 1);
    w.form.editor->Undo();
    QVERIFY(w.form.close());
    // Still the one question from before: after the last Undo the text is as opened, and the close
    // asked nothing.
    QCOMPARE(w.dialogs->questions.size(), 1);
}

// The question comes before the file changes, however it is written: through a copy that
// replaces it, into a new file, or into a hard-linked file itself. Text that changes while the
// question is open is not written: the file's bytes would no longer be made from it.
void TestDocumentCommands::unmappableCharacterIsAskedAbout_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("target"); // "existing", "new" or "hard link", or "changed": one
                                         // whose text changes while the question is open
    QTest::addColumn<int>("answer");
    // What the file named by `target` must hold afterwards; "<missing>" is what Read gives when
    // there is none.
    QTest::addColumn<QByteArray>("file");
    const QString emoji = u"ab\nc😀d"_s;
    const QString nul = u"ab\nc"_s + QChar(0) + u"d"_s;
    const QString emojiNamed = u"\"😀\" (U+1F600) в строке 2"_s;
    QTest::newRow("Yes writes a question mark") << emoji << emojiNamed << u"existing"_s << int(QMessageBox::Yes)
                                                << "ab\r\nc?d"_ba;
    QTest::newRow("No writes nothing") << emoji << emojiNamed << u"existing"_s << int(QMessageBox::No) << "old"_ba;
    // A file holding a NUL would not open again.
    QTest::newRow("NUL: Yes writes a question mark")
        << nul << u"Символ U+0000 в строке 2"_s << u"existing"_s << int(QMessageBox::Yes) << "ab\r\nc?d"_ba;
    QTest::newRow("NUL: No writes nothing")
        << nul << u"Символ U+0000 в строке 2"_s << u"existing"_s << int(QMessageBox::No) << "old"_ba;
    QTest::newRow("new file: Yes makes it") << emoji << emojiNamed << u"new"_s << int(QMessageBox::Yes)
                                            << "ab\r\nc?d"_ba;
    QTest::newRow("new file: No makes none") << emoji << emojiNamed << u"new"_s << int(QMessageBox::No)
                                             << "<missing>"_ba;
    QTest::newRow("hard-linked file: Yes writes both names")
        << emoji << emojiNamed << u"hard link"_s << int(QMessageBox::Yes) << "ab\r\nc?d"_ba;
    QTest::newRow("hard-linked file: No writes nothing")
        << emoji << emojiNamed << u"hard link"_s << int(QMessageBox::No) << "old"_ba;
    QTest::newRow("text changed while asked: Yes writes nothing")
        << emoji << emojiNamed << u"changed"_s << int(QMessageBox::Yes) << "old"_ba;
}

void TestDocumentCommands::unmappableCharacterIsAskedAbout()
{
    QFETCH(QString, pasted);
    QFETCH(QString, named);
    QFETCH(QString, target);
    QFETCH(int, answer);
    QFETCH(QByteArray, file);
    Window w;
    const QString opened = w.Path(u"page.ov"_s);
    const QString path = target == u"new" ? w.Path(u"new.ov"_s) : opened;
    Write(opened, "old");
    if (target == u"hard link")
        QCOMPARE(link(QFile::encodeName(opened).constData(), QFile::encodeName(w.Path(u"second.ov"_s)).constData()), 0);
    // Types into the editor from inside Ask, before the answer is given.
    if (target == u"changed")
        w.dialogs->whileAsking = [&] { w.Type(u"more"_s); };
    w.Open(opened);
    // Everything is selected, so the paste replaces "old" as a whole.
    w.form.editor->selectAll();
    QGuiApplication::clipboard()->setText(pasted);
    w.form.editor->paste();
    w.dialogs->answers << QMessageBox::StandardButton(answer);
    w.dialogs->savePaths << path;
    w.Trigger(target == u"new" ? "saveas1" : "save1");
    QCOMPARE(w.dialogs->questions.size(), 1);
    QVERIFY2(w.dialogs->questions[0].contains(named), qPrintable(w.dialogs->questions[0]));
    QCOMPARE(Read(path), file);
    if (target == u"hard link")
        QCOMPARE(Read(w.Path(u"second.ov"_s)), file);
    // The mark goes away just when the text was written. After No, or when the text changed during
    // the question, the editor still holds something the file does not.
    QCOMPARE(w.form.editor->document()->isModified(), answer == QMessageBox::No || target == u"changed");
    QCOMPARE(w.dialogs->errors, QStringList());
    const QStringList files = QDir(w.dir.path()).entryList(QDir::Files | QDir::Hidden);
    // One file for the document, plus one for its second name or for the new file if it was made.
    // Hidden files are listed too, so a working copy left behind would raise the count.
    QCOMPARE(files.size(), 1 + int((target == u"new" || target == u"hard link") && QFile::exists(path)));
}

// The window's own question box: Enter takes the answer that loses nothing.
void TestDocumentCommands::enterOnTheUnmappableQuestionWritesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.ov"_s);
    Write(path, "old");
    MessageBoxCatcher boxes;
    boxes.answers << QMessageBox::NoButton;
    TForm1 form(QUrl(u"about:blank"_s));
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Opened by a direct call, so the question about the character is the one box this test should
    // meet.
    QVERIFY(form.documents->OpenFile(path));
    QCOMPARE(QApplication::focusWidget(), form.editor);
    QGuiApplication::clipboard()->setText(u"😀"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(boxes.seen.size(), 1);
    QVERIFY2(boxes.seen[0].contains(u"U+1F600"_s), qPrintable(boxes.seen[0]));
    // No is the default button, and the default is what Enter presses in a message box.
    QCOMPARE(boxes.defaults, QList{QMessageBox::No});
    QCOMPARE(Read(path), "old"_ba);
    QVERIFY(form.editor->document()->isModified());
    // The pasted text was never written, so the mark is dropped by hand; closing the form would
    // otherwise ask about it.
    form.editor->document()->setModified(false);
}

void TestDocumentCommands::saveKeepsWhatTheFileIs_data()
{
    QTest::addColumn<QString>("kind");
    // The inode is compared in the rows with true; the others leave it unchecked.
    QTest::addColumn<bool>("inPlace"); // the file keeps its inode
    QTest::newRow("permissions 0640 stay") << u"mode 0640"_s << false;
    QTest::newRow("a read-only file saved by root stays read-only") << u"mode 0444"_s << false;
    QTest::newRow("another user's file keeps its owner") << u"owner"_s << false;
    QTest::newRow("both names of a hard-linked file see the text") << u"hard link"_s << true;
    QTest::newRow("a folder that takes no new files") << u"read-only folder"_s << true;
    QTest::newRow("a name of 255 bytes") << u"long name"_s << false;
    QTest::newRow("a symbolic link stays a link to the file written") << u"symbolic link"_s << false;
}

void TestDocumentCommands::saveKeepsWhatTheFileIs()
{
    QFETCH(QString, kind);
    QFETCH(bool, inPlace);
    // Two kinds need root and one cannot be tested as root, whom folder permissions do not stop,
    // so no single user runs all the rows.
    const bool root = geteuid() == 0;
    if ((kind == u"mode 0444" || kind == u"owner") && !root)
        QSKIP("Only root can write a read-only file or another user's file.");
    if (kind == u"read-only folder" && root)
        QSKIP("Root may make files in any folder.");
    Window w;
    QString path = w.Path(u"page.ov"_s);
    QString file = path; // what holds the text
    // 2 + 125 × 2 + 3 = 255 bytes, the longest name common Linux file systems take. A temporary
    // copy named by adding to it would not fit.
    if (kind == u"long name")
        path = file = w.Path(u"ab"_s + QString(125, u'д') + u".ov"_s); // 255 bytes in UTF-8
    if (kind == u"read-only folder") {
        QVERIFY(QDir(w.dir.path()).mkdir(u"locked"_s));
        path = file = w.Path(u"locked/page.ov"_s);
    }
    Write(file, "old");
    const QByteArray name = QFile::encodeName(path);
    if (kind == u"mode 0640" || kind == u"mode 0444")
        QCOMPARE(chmod(name.constData(), kind == u"mode 0640" ? 0640 : 0444), 0);
    if (kind == u"owner")
        QCOMPARE(chown(name.constData(), 65534, 65534), 0);
    // `file` becomes the second name of the same data, while `path` is the one opened. Both are
    // read after the save.
    if (kind == u"hard link")
        QVERIFY(link(name.constData(), QFile::encodeName(file = w.Path(u"second.ov"_s)).constData()) == 0);
    // Here `path` turns into the link and `file` stays the real file behind it.
    if (kind == u"symbolic link") {
        path = w.Path(u"link.ov"_s);
        QVERIFY(QFile::link(file, path));
    }
    // Locked last, when the file inside is already in place: no other file can be made beside it,
    // which rules out saving through a copy.
    if (kind == u"read-only folder")
        QCOMPARE(chmod(QFile::encodeName(w.Path(u"locked"_s)).constData(), 0555), 0);
    // Stat does not follow links, so for the symbolic link the mode says "link" here and must say
    // so again after the save. A link replaced by a plain file would differ.
    const struct stat before = Stat(path);

    w.Open(path);
    w.Type(u"new "_s);
    w.Trigger("save1");
    // Unlocked before the checks, because a failing check leaves the function at once and the
    // temporary folder could then not be removed.
    if (kind == u"read-only folder")
        chmod(QFile::encodeName(w.Path(u"locked"_s)).constData(), 0755);

    QCOMPARE(w.dialogs->errors, QStringList());
    QCOMPARE(Read(path), "new old"_ba);
    QCOMPARE(Read(file), "new old"_ba);
    const struct stat after = Stat(path);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    if (inPlace)
        QCOMPARE(after.st_ino, before.st_ino);
    QVERIFY(!w.form.editor->document()->isModified());
}

void TestDocumentCommands::fullDiskKeepsOldFileAndChangedText_data()
{
    QTest::addColumn<bool>("hardLinked");
    QTest::newRow("replaced through a copy beside it") << false;
    QTest::newRow("written in place, having a second name") << true;
}

// A file-size limit cuts the write short as a full disk does, through the whole main window.
void TestDocumentCommands::fullDiskKeepsOldFileAndChangedText()
{
    QFETCH(bool, hardLinked);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.ov"_s);
    // 300 lines of 10 bytes, 3000 in all, well under the limit set below, so the old contents can
    // still be written in full.
    const QByteArray old = QByteArray("old line\r\n").repeated(300);
    Write(path, old);
    if (hardLinked)
        QCOMPARE(link(QFile::encodeName(path).constData(), QFile::encodeName(dir.filePath(u"second.ov"_s)).constData()), 0);
    MessageBoxCatcher boxes;
    TForm1 form(QUrl(u"about:blank"_s));
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.editor->viewport(), Qt::LeftButton); // into the editor, as a user would
    QCOMPARE(QApplication::focusWidget(), form.editor);
    // Set up before Ctrl+O, whose dialog blocks until it is answered.
    AnswerFileDialog(&form, path);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(form.documents->FileName(), path);
    // The offscreen platform does not give the window back its activation after a dialog.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.editor);
    // 100000 characters are far beyond the limit of 20480 bytes, so the write breaks off partway.
    QGuiApplication::clipboard()->setText(QString(100000, u'x'));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    {
        // Kept in a block of its own, so that the limit covers the save and nothing after it.
        const FileSizeLimit limit(20 * 1024);
        QVERIFY(limit.active);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    }
    QCOMPARE(boxes.seen.join(u"\n"_s), u"Orvanta Page Editor: Cannot create file \"%1\". File too large"_s.arg(path));
    // Holds for the hard-linked file as well, which is written in place: after the failure its
    // 3000 old bytes must all be there again.
    QCOMPARE(Read(path), old);
    QVERIFY(form.editor->document()->isModified());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), hardLinked ? 2 : 1); // no copy left
    QVERIFY(!form.close()); // the question about the changed text, closed without an answer
    // The second box is the question about the changed text; the first was the error.
    QCOMPARE(boxes.seen.size(), 2);
}

// Each dialog opens in the document's folder; an untitled document's, in the folder last used.
void TestDocumentCommands::fileDialogsStartInTheDocumentsFolder()
{
    QTemporaryDir dir;
    for (const QString& folder : {u"a"_s, u"b"_s, u"c"_s})
        QVERIFY(QDir(dir.path()).mkdir(folder));
    Write(dir.filePath(u"a/one.ov"_s), "one");
    Write(dir.filePath(u"c/three.ov"_s), "three");
    TForm1 form(QUrl(u"about:blank"_s));
    form.show();
    QStringList folders;
    // The folder this first dialog opens in is not recorded, since no document has been opened yet
    // to decide it.
    DialogFolder(form, Qt::CTRL | Qt::Key_O, dir.filePath(u"a/one.ov"_s));
    // No path is passed, so the dialog is cancelled and just tells where it opened: "a", the
    // folder of one.ov.
    folders << DialogFolder(form, Qt::CTRL | Qt::Key_O);
    // New brings up no dialog and leaves an untitled document, so the next dialog has to fall back
    // on the folder last used.
    QCOMPARE(DialogFolder(form, Qt::CTRL | Qt::Key_N), u"<no dialog>"_s);
    // Opens in "a", the folder last used, and saves into "b", which makes "b" the one for the
    // dialog after the next New.
    folders << DialogFolder(form, Qt::CTRL | Qt::Key_S, dir.filePath(u"b/two.ov"_s)); // Save As, untitled
    QCOMPARE(form.documents->FileName(), dir.filePath(u"b/two.ov"_s));
    QCOMPARE(DialogFolder(form, Qt::CTRL | Qt::Key_N), u"<no dialog>"_s);
    folders << DialogFolder(form, Qt::CTRL | Qt::Key_O);
    QVERIFY(form.documents->OpenFile(dir.filePath(u"c/three.ov"_s))); // as a recent or dropped file
    // The document came from "c" without any dialog, and its folder must still win over "b", where
    // the last dialog chose a file.
    folders << DialogFolder(form, Qt::CTRL | Qt::Key_O);
    QCOMPARE(folders, QStringList({dir.filePath(u"a"_s), dir.filePath(u"a"_s),
                                   dir.filePath(u"b"_s), dir.filePath(u"c"_s)}));
}

QTEST_MAIN(TestDocumentCommands)
#include "tst_documentcommands.moc"
