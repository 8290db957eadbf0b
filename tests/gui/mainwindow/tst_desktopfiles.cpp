/*
 * Drives the main window against real files in temporary folders and checks what the user ends up
 * with: the editor's text, the names shown, the message boxes and the bytes on disk. A test builds
 * a Fixture, writes files, acts through OpenAtStart, keys, a drop or a change of the active
 * window, then compares. Answers for the message boxes are queued in `boxes` before the action
 * that raises them, since the catcher may need them before that action returns.
 */
#include "document/DocumentCommands.h"
#include "MenuItems.h"
#include "MessageBoxCatcher.h"
#include "editor/TMemo.h"
#include "mainwindow/OVEditor.h"
#include "TestFiles.h"
#include "widgets/PanelStatusBar.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Counts the activations of a window.
class ActivationCounter : public QObject {
public:
    int count = 0;

protected:
    // Sees the window's events before the window does. Returning false passes them on, so counting
    // doesn't change how the window reacts to an activation.
    bool eventFilter(QObject*, QEvent* e) override
    {
        count += e->type() == QEvent::WindowActivate;
        return false;
    }
};

// A shown window on settings and data folders of its own, with a folder for documents and a
// catcher that answers its message boxes.
struct Fixture {
    // The order matters: both variables are set before the window is constructed, so its settings
    // and data paths resolve inside the temporary folders, and the filter is installed before
    // show(), so the first activation is counted too.
    Fixture()
    {
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        form = std::make_unique<TForm1>(QUrl(u"about:blank"_s));
        form->installEventFilter(&activations);
        form->show();
        // Kept as a flag because a failed QVERIFY would leave only this constructor; a test checks
        // it right after building the Fixture.
        active = QTest::qWaitForWindowActive(form.get());
    }

    QString Path(const QString& name) const { return files.filePath(name); }

    // Opens a new file page.ov holding `bytes` and returns its path.
    QString OpenPage(const QByteArray& bytes)
    {
        const QString path = Path(u"page.ov"_s);
        WriteFile(path, bytes);
        form->OpenAtStart(path);
        return path;
    }

    QString Settings() const
    {
        return config.filePath(u"Kestrin SoftWare/Programs/Orvanta Page Editor/Settings/Settings.ini"_s);
    }

    // Clicks into the editor, which also brings its window to the front, and types on whatever
    // has the focus.
    void Type(const QString& text)
    {
        form->activateWindow();
        QTRY_VERIFY(form->isActiveWindow());
        // The click near the top left corner puts the caret at the start of a short text: with
        // "mine" in the editor, typing "typed " gives "typed mine".
        QTest::mouseClick(form->editor->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClicks(QApplication::focusWidget(), text);
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // Another window takes the activation, then the main window gets it back.
    void Reactivate()
    {
        QWidget other;
        other.show();
        // The main window takes the keyboard back once after its last question closed; the user
        // then clicks the other window again.
        QTRY_VERIFY((other.activateWindow(), other.isActiveWindow()));
        other.close();
        // Read once the other window has the activation, so the wait below ends on a new
        // activation of the main window and not on an earlier one.
        const int before = activations.count;
        form->activateWindow();
        QTRY_VERIFY(activations.count > before);
        QTest::qWait(50); // the check runs once the activation is over
    }

    // Drags `urls` over the editor and drops them there; true when the drop was taken.
    bool Drop(const QList<QUrl>& urls)
    {
        // Both events keep a pointer to this object, so it has to outlive them.
        QMimeData data;
        data.setUrls(urls);
        QWidget* target = form->editor->viewport();
        const QPoint at(10, 10);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QTest::qWait(50);
        return enter.isAccepted() && drop.isAccepted();
    }

    // Emits aboutToShow by hand, as opening the File menu would, so a submenu filled at that
    // moment is up to date when its texts are read. An & in a path comes back doubled, as the menu
    // holds it.
    QStringList RecentMenu() const
    {
        QMenu* file = Item(*form, "file1")->menu();
        emit file->aboutToShow();
        QStringList paths;
        for (QAction* action : Item(*form, "recent1")->menu()->actions())
            paths << action->text();
        return paths;
    }

    MessageBoxCatcher boxes; // made first, so it outlives the window
    QTemporaryDir config;
    QTemporaryDir data;
    QTemporaryDir files;
    ActivationCounter activations;
    // Declared after the folders and the counter, so it is destroyed before them: the window is
    // gone by the time its folders are removed.
    std::unique_ptr<TForm1> form;
    bool active = false;
};

QString Names(const TForm1& form)
{
    return form.windowTitle() + u'|' + form.statusPanels->panelText(0) + u'|' + form.documents->FileName();
}

// For /tmp/a/page.ov this gives "page.ov - Orvanta Page Editor|/tmp/a/page.ov|/tmp/a/page.ov": the
// title has the bare name, the status panel and the document have the full path.
QString NamesOf(const QString& path)
{
    return QFileInfo(path).fileName() + u" - Orvanta Page Editor|"_s + path + u'|' + path;
}

} // namespace

class TestDesktopFiles : public QObject {
    Q_OBJECT
private slots:
    void commandLineFile_data();
    void commandLineFile();
    void droppedDocument_data();
    void droppedDocument();
    void recentListKeptAndTrimmed();
    void missingRecentFileIsDropped();
    void outsideChangeQuestion_data();
    void outsideChangeQuestion();
    void fileDeletedOnDiskKeepsText();
    void saveAsksBeforeReplacingOutsideChange_data();
    void saveAsksBeforeReplacingOutsideChange();
};

void TestDesktopFiles::commandLineFile_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("a document opens") << u"page.ov"_s << u"^br^\nтекст"_s << QString();
    QTest::newRow("a missing file: the error box, then an empty untitled document")
        << u"missing.ov"_s << QString() << u"Orvanta Page Editor: Cannot open file \"%1\". "_s;
}

void TestDesktopFiles::commandLineFile()
{
    QFETCH(QString, argument);
    QFETCH(QString, text);
    QFETCH(QString, error);
    Fixture f;
    QVERIFY(f.active);
    WriteFile(f.Path(u"page.ov"_s), "^br^\r\n\xF2\xE5\xEA\xF1\xF2");
    // A name relative to the folder the program starts in.
    const QString current = QDir::currentPath();
    // The current folder belongs to the whole process, so it is put back right after the call,
    // before a failing check could leave the test early.
    QDir::setCurrent(f.files.path());
    f.form->OpenAtStart(argument);
    QDir::setCurrent(current);
    const QString path = f.Path(argument);
    QCOMPARE(f.form->editor->toPlainText(), text);
    QVERIFY(!f.form->editor->document()->isModified());
    if (error.isEmpty()) {
        QCOMPARE(f.boxes.seen, QStringList());
        QCOMPARE(Names(*f.form), NamesOf(path));
    } else {
        QCOMPARE(f.boxes.seen.size(), 1);
        QVERIFY2(f.boxes.seen[0].startsWith(error.arg(path)), qPrintable(f.boxes.seen[0]));
        QCOMPARE(Names(*f.form), u"Без имени.ov - Orvanta Page Editor|Без имени.ov|Без имени.ov"_s);
    }
}

void TestDesktopFiles::droppedDocument_data()
{
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    QTest::addColumn<bool>("opened");
    QTest::newRow("a document opens after No to the unsaved-text question")
        << u"page.OV"_s << QList{QMessageBox::No} << true;
    QTest::newRow("Cancel keeps the typed text") << u"page.OV"_s << QList{QMessageBox::Cancel} << false;
    QTest::newRow("another kind of file is not opened") << u"notes.txt"_s << QList<QMessageBox::StandardButton>{}
                                                        << false;
}

void TestDesktopFiles::droppedDocument()
{
    QFETCH(QString, dropped);
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(bool, opened);
    Fixture f;
    QVERIFY(f.active);
    WriteFile(f.Path(dropped), "dropped");
    f.Type(u"typed"_s);
    // Queued before the drop, since the question about the typed text comes up before Drop
    // returns.
    f.boxes.answers = answers;
    // The editor itself takes any other drop, as text.
    QVERIFY(f.Drop({QUrl(u"https://example.org/a.ov"_s), QUrl::fromLocalFile(f.Path(dropped))}));
    QCOMPARE(f.boxes.seen.size(), answers.size());
    // The first URL is a web address ending in .ov. It must be passed over for the local file
    // behind it, whose path becomes the document's name exactly when the row says it opens.
    QCOMPARE(f.form->documents->FileName() == f.Path(dropped), opened);
    const QString text = f.form->editor->toPlainText();
    if (opened)
        QCOMPARE(text, u"dropped"_s);
    else if (dropped.endsWith(u".OV"))
        QCOMPARE(text, u"typed"_s);
    else
        QVERIFY2(text.contains(u"notes.txt"_s), qPrintable(text));
}

void TestDesktopFiles::recentListKeptAndTrimmed()
{
    Fixture f;
    QVERIFY(f.active);
    // Sections and a hexadecimal value that the recent list has nothing to do with; they must come
    // through the rewriting of the file unchanged.
    WriteFile(f.Settings(), "[Position]\r\nLeft=0x10\r\n[Other]\r\nKey=1\r\n");
    QCOMPARE(f.RecentMenu(), QStringList());
    QVERIFY(!Item(*f.form, "recent1")->isEnabled());
    QStringList paths;
    for (int i = 1; i <= 9; ++i) {
        // Prepending keeps the newest first: after the loop paths[0] is page 9, paths[7] is page 2
        // and paths[8] is page 1, which the list of eight has already dropped.
        paths.prepend(f.Path(u"page %1 & more.ov"_s.arg(i)));
        WriteFile(paths.first(), "text");
        f.form->OpenAtStart(paths.first());
    }
    // Saving the oldest still listed brings it to the front.
    f.form->OpenAtStart(paths[7]);
    f.Type(u"x"_s);
    f.Key(Qt::Key_S);
    // The pages are now in the order 2, 9, 8, 7, 6, 5, 4, 3, 1; the first eight are expected.
    paths.move(7, 0);
    const QStringList expected = paths.mid(0, 8);
    // A menu takes a single & as the mark of a shortcut letter, so the caption needs && to show
    // the path's own &.
    QStringList shown;
    for (const QString& path : expected)
        shown << QString(path).replace(u'&', u"&&"_s);
    QCOMPARE(f.RecentMenu(), shown);
    QVERIFY(Item(*f.form, "recent1")->isEnabled());

    // The list is written behind the existing sections as File1 to File8, newest first, and the
    // whole file is compared byte for byte.
    QByteArray ini = "[Position]\r\nLeft=0x10\r\n[Other]\r\nKey=1\r\n[RecentFiles]\r\n";
    for (int i = 0; i < 8; ++i)
        ini += "File" + QByteArray::number(i + 1) + '=' + QFile::encodeName(expected[i]) + "\r\n";
    QCOMPARE(ReadFile(f.Settings()), ini);
}

// The file is chosen from the submenu with the keyboard, as a user would.
void TestDesktopFiles::missingRecentFileIsDropped()
{
    Fixture f;
    QVERIFY(f.active);
    const QString kept = f.Path(u"kept.ov"_s);
    const QString gone = f.Path(u"gone.ov"_s);
    WriteFile(kept, "kept");
    WriteFile(gone, "gone");
    f.form->OpenAtStart(kept);
    f.form->OpenAtStart(gone);
    QVERIFY(QFile::remove(gone));
    // Ctrl+N leaves the deleted file's document first. Nothing was typed, so no question is
    // expected, and the list still names the file: it is dropped when chosen, not when it
    // vanishes.
    f.Key(Qt::Key_N);
    QCOMPARE(f.RecentMenu(), (QStringList{gone, kept}));

    QMenu* recent = Item(*f.form, "recent1")->menu();
    recent->popup(f.form->mapToGlobal(QPoint(20, 20)));
    QTRY_VERIFY(recent->isVisible());
    // Down marks the first entry, which is the newest: the missing file now, and the kept one on
    // the second pass.
    QTest::keyClick(recent, Qt::Key_Down);
    QTest::keyClick(recent, Qt::Key_Return);
    QTRY_COMPARE(f.boxes.seen.size(), 1);
    QCOMPARE(f.boxes.seen[0],
             u"Orvanta Page Editor: Файл \"%1\" не найден. Он убран из списка последних файлов."_s.arg(gone));
    QCOMPARE(f.RecentMenu(), QStringList{kept});
    QVERIFY(f.form->editor->toPlainText().isEmpty());

    recent->popup(f.form->mapToGlobal(QPoint(20, 20)));
    QTRY_VERIFY(recent->isVisible());
    QTest::keyClick(recent, Qt::Key_Down);
    QTest::keyClick(recent, Qt::Key_Return);
    QTRY_COMPARE(f.form->editor->toPlainText(), u"kept"_s);
    QCOMPARE(f.form->documents->FileName(), kept);
}

void TestDesktopFiles::outsideChangeQuestion_data()
{
    QTest::addColumn<bool>("changedHere");
    // NoButton stands for pressing Enter: the box's default button is taken.
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    // The default follows the risk: Yes while the text here is untouched, No once loading the file
    // again would lose typed text.
    QTest::addColumn<QMessageBox::StandardButton>("defaultButton");
    QTest::addColumn<QString>("text");
    QTest::newRow("unchanged here: Enter loads it again")
        << false << QMessageBox::NoButton << QMessageBox::Yes << u"outside"_s;
    QTest::newRow("unchanged here: No keeps the text") << false << QMessageBox::No << QMessageBox::Yes << u"mine"_s;
    QTest::newRow("changed here too: Enter keeps mine")
        << true << QMessageBox::NoButton << QMessageBox::No << u"typed mine"_s;
    QTest::newRow("changed here too: Yes loads it again") << true << QMessageBox::Yes << QMessageBox::No << u"outside"_s;
}

void TestDesktopFiles::outsideChangeQuestion()
{
    QFETCH(bool, changedHere);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QMessageBox::StandardButton, defaultButton);
    QFETCH(QString, text);
    Fixture f;
    QVERIFY(f.active);
    const QString path = f.OpenPage("mine");
    if (changedHere)
        f.Type(u"typed "_s);
    f.Reactivate();
    QCOMPARE(f.boxes.seen, QStringList());

    WriteFile(path, "outside");
    f.boxes.answers << answer;
    f.Reactivate();
    QCOMPARE(f.boxes.seen.size(), 1);
    QCOMPARE(f.boxes.seen[0].contains(u"текст здесь тоже изменён"_s), changedHere);
    QCOMPARE(f.boxes.defaults, QList{defaultButton});
    QCOMPARE(f.form->editor->toPlainText(), text);
    // Keeping "mine" against the outside version doesn't count as an edit; of the four rows, the
    // one that ends with "typed mine" is modified.
    QCOMPARE(f.form->editor->document()->isModified(), text == u"typed mine");
    // The same outside version is not asked about twice.
    f.Reactivate();
    QCOMPARE(f.boxes.seen.size(), 1);
}

void TestDesktopFiles::fileDeletedOnDiskKeepsText()
{
    Fixture f;
    QVERIFY(f.active);
    const QString path = f.OpenPage("text");
    QVERIFY(QFile::remove(path));
    f.Reactivate();
    QCOMPARE(f.boxes.seen, QStringList());
    QCOMPARE(f.form->editor->toPlainText(), u"text"_s);
    // The text is no longer on disk, so it counts as unsaved, and Ctrl+S writes the file anew
    // under its old path.
    QVERIFY(f.form->editor->document()->isModified());
    f.Key(Qt::Key_S);
    QCOMPARE(ReadFile(path), "text"_ba);
}

void TestDesktopFiles::saveAsksBeforeReplacingOutsideChange_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("Enter takes No: the other program's text stays") << QMessageBox::NoButton << "outside"_ba;
    QTest::newRow("Yes replaces it") << QMessageBox::Yes << "typed mine"_ba;
}

// The window is not activated again between the outside change and Ctrl+S.
void TestDesktopFiles::saveAsksBeforeReplacingOutsideChange()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QByteArray, file);
    Fixture f;
    QVERIFY(f.active);
    const QString path = f.OpenPage("mine");
    f.Type(u"typed "_s);
    // Type has already brought the window to the front, so the save itself has to notice this
    // change.
    WriteFile(path, "outside");
    f.boxes.answers << answer;
    f.Key(Qt::Key_S);
    QCOMPARE(f.boxes.seen.size(), 1);
    QVERIFY2(f.boxes.seen[0].contains(u"изменён другой программой"_s), qPrintable(f.boxes.seen[0]));
    QCOMPARE(f.boxes.defaults, QList{QMessageBox::No});
    QCOMPARE(ReadFile(path), file);
    QCOMPARE(f.form->editor->document()->isModified(), file == "outside");
    // Once saved, the file is this program's version again: the next save asks nothing.
    if (file != "outside") {
        f.Type(u"!"_s);
        f.Key(Qt::Key_S);
        QCOMPARE(f.boxes.seen.size(), 1);
    }
}

QTEST_MAIN(TestDesktopFiles)
#include "tst_desktopfiles.moc"
