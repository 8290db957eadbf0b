/*
 * Runs the editor's edit commands on a real form and checks what each one leaves in the text, the
 * clipboard and the selection. Every test starts from a newly built form, so no undo history or
 * text carries over from the one before. The commands are reached as a user reaches them, by
 * triggering menu actions found by name or by sending keys to the editor. The clipboard outlives
 * the form, so tests that depend on it fill it first.
 */
#include "FreshForm.h"
#include "editor/TMemo.h"
#include "mainwindow/OVEditor.h"
#include "MenuItems.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Leaves the anchor at `start` and the caret at `end`: on "abc", 1 and 2 select "b".
void Select(TMemo* memo, int start, int end)
{
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(start);
    // Without KeepAnchor this would move the anchor too and select nothing.
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // textCursor() returns a copy, so the selection takes effect only once it is set back.
    memo->setTextCursor(cursor);
}

} // namespace

// Qt Test runs init() and cleanup() around each test, and around each row of items_data() too.
class TestEditCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void items_data();
    void items();
    void readOnlyStopsCutPasteDeleteNotClear();
    void contextItemsWalkTheHistory();
    void undoKeysBelongToTheMenu();
    void insertAtCaretIsOneStep();
    void copyAllKeepsTextAndMovesCaretToEnd();
    void copyAllOnEmptyEditorLeavesItEmpty();

private:
    // Owns the form; the two raw pointers below point into it and are valid only from init() to
    // cleanup().
    std::unique_ptr<FreshForm> fresh_;
    TForm1* form_ = nullptr;
    TMemo* memo_ = nullptr;
};

void TestEditCommands::init()
{
    fresh_ = std::make_unique<FreshForm>();
    QVERIFY(fresh_->exposed);
    form_ = fresh_->form.get();
    memo_ = form_->editor;
    memo_->setFocus();
}

void TestEditCommands::cleanup()
{
    fresh_.reset();
}

void TestEditCommands::items_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");      // after the command on "abc" with "b" selected
    QTest::addColumn<QString>("clipboard"); // it held "Z" before
    QTest::addColumn<QString>("selected");
    QTest::newRow("cut1") << u"cut1"_s << u"ac"_s << u"b"_s << QString();
    QTest::newRow("N17 context cut") << u"N17"_s << u"ac"_s << u"b"_s << QString();
    QTest::newRow("copy1") << u"copy1"_s << u"abc"_s << u"b"_s << u"b"_s;
    QTest::newRow("N18 context copy") << u"N18"_s << u"abc"_s << u"b"_s << u"b"_s;
    // Paste puts "Z" in place of the selected "b", giving "aZc", and leaves no selection.
    QTest::newRow("paste1") << u"paste1"_s << u"aZc"_s << u"Z"_s << QString();
    QTest::newRow("N20 context paste") << u"N20"_s << u"aZc"_s << u"Z"_s << QString();
    QTest::newRow("delete1 leaves the clipboard") << u"delete1"_s << u"ac"_s << u"Z"_s << QString();
    QTest::newRow("clear1 empties the editor") << u"clear1"_s << QString() << u"Z"_s << QString();
    QTest::newRow("selectall1") << u"selectall1"_s << u"abc"_s << u"Z"_s << u"abc"_s;
}

void TestEditCommands::items()
{
    QFETCH(QString, item);
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    QFETCH(QString, selected);
    // Setting the text drops any selection, so this comes before Select().
    memo_->setPlainText(u"abc"_s);
    Select(memo_, 1, 2);
    // A known value tells commands that write the clipboard from those that must leave it at "Z".
    QGuiApplication::clipboard()->setText(u"Z"_s);
    Item(*form_, item.toLatin1().constData())->trigger();
    QCOMPARE(memo_->toPlainText(), text);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(memo_->textCursor().selectedText(), selected);
    // The title stays that of an unnamed document, even after commands that change the text.
    QCOMPARE(form_->windowTitle(), u"Без имени.ov - Orvanta Page Editor"_s);
}

void TestEditCommands::readOnlyStopsCutPasteDeleteNotClear()
{
    memo_->setPlainText(u"abc"_s);
    Item(*form_, "readonly1")->trigger();
    QGuiApplication::clipboard()->setText(u"Z"_s);
    for (const char* item : {"cut1", "paste1", "delete1"}) {
        // Selected anew on each pass, so that cut has something it could take if read-only failed
        // to stop it.
        Select(memo_, 1, 2);
        Item(*form_, item)->trigger();
        QCOMPARE(memo_->toPlainText(), u"abc"_s);
    }
    Item(*form_, "clear1")->trigger();
    QCOMPARE(memo_->toPlainText(), QString());
}

void TestEditCommands::contextItemsWalkTheHistory()
{
    QTest::keyClicks(memo_, u"one"_s);
    // Moving the caret ends the first run of typing, so "one" and "two " become separate undo
    // steps.
    QTest::keyClick(memo_, Qt::Key_Home);
    QTest::keyClicks(memo_, u"two "_s); // one run of typing, one step
    QAction* undo = Item(*form_, "N24");
    QAction* redo = Item(*form_, "redo2");
    undo->trigger();
    QCOMPARE(memo_->toPlainText(), u"one"_s);
    undo->trigger(); // and the step before it
    QCOMPARE(memo_->toPlainText(), QString());
    redo->trigger();
    QCOMPARE(memo_->toPlainText(), u"one"_s);
    redo->trigger();
    QCOMPARE(memo_->toPlainText(), u"two one"_s);
    undo->trigger();
    QTest::keyClick(memo_, Qt::Key_End);
    QTest::keyClicks(memo_, u"X"_s); // a new edit: nothing is left to redo
    QVERIFY(!redo->isEnabled());
    // Triggering a disabled action does nothing, so the text must stay "oneX".
    redo->trigger();
    QCOMPARE(memo_->toPlainText(), u"oneX"_s);
}

// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z go to the menu's items; the editor does nothing of its own with
// them, even when an item is greyed.
void TestEditCommands::undoKeysBelongToTheMenu()
{
    QTest::keyClicks(memo_, u"typed"_s);
    QTest::keyClick(memo_, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memo_->toPlainText(), QString());
    QTest::keyClick(memo_, Qt::Key_Z, Qt::ControlModifier); // nothing more to take back
    QCOMPARE(memo_->toPlainText(), QString());
    QTest::keyClick(memo_, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(memo_->toPlainText(), u"typed"_s);
    QTest::keyClick(memo_, Qt::Key_Y, Qt::ControlModifier); // nothing more to do again
    QCOMPARE(memo_->toPlainText(), u"typed"_s);
    // Undone once more so that Ctrl+Shift+Z has a step to redo.
    QTest::keyClick(memo_, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(memo_, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(memo_->toPlainText(), u"typed"_s);
}

// An insertion over a selection is taken back whole, the selection with it.
void TestEditCommands::insertAtCaretIsOneStep()
{
    QTest::keyClicks(memo_, u"ab"_s);
    QTest::keyClick(memo_, Qt::Key_Left, Qt::ShiftModifier);
    memo_->InsertAtCaret(u"^br^"_s);
    QCOMPARE(memo_->toPlainText(), u"a^br^"_s);
    // Were the removal of "b" and the insertion two steps, one undo would leave "a" instead of
    // "ab".
    Item(*form_, "undo1")->trigger();
    QCOMPARE(memo_->toPlainText(), u"ab"_s);
    QCOMPARE(memo_->textCursor().selectedText(), u"b"_s);
}

void TestEditCommands::copyAllKeepsTextAndMovesCaretToEnd()
{
    memo_->setPlainText(u"first\nsecond"_s);
    // A partial selection, "fir", shows that the command copies the whole text and not just what
    // is selected.
    Select(memo_, 0, 3);
    Item(*form_, "N5")->trigger();
    QCOMPARE(memo_->toPlainText(), u"first\nsecond"_s);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"first\nsecond"_s);
    QVERIFY(!memo_->textCursor().hasSelection());
    // The end of the text: 5 characters, the line break and 6 more.
    QCOMPARE(memo_->textCursor().position(), 12);
    QVERIFY(!Item(*form_, "undo1")->isEnabled()); // the text did not change: no step to take back
}

void TestEditCommands::copyAllOnEmptyEditorLeavesItEmpty()
{
    // With text on the clipboard, a command that pasted it back would show up in the empty editor.
    QGuiApplication::clipboard()->setText(u"old clipboard"_s);
    Item(*form_, "N5")->trigger();
    QCOMPARE(memo_->toPlainText(), QString());
}

QTEST_MAIN(TestEditCommands)
#include "tst_editcommands.moc"
