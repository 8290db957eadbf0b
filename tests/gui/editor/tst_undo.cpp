// Undo and Redo on the main window, pressed as keys after edits made the way a user makes them.

#include "document/DocumentCommands.h"
#include "editor/TMemo.h"
#include "FreshForm.h"
#include "mainwindow/OVEditor.h"
#include "MenuItems.h"
#include "MessageBoxCatcher.h"
#include "TestFiles.h"
#include "UserActions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Stand-ins for texts a row cannot spell out: the text as opened, and as the edit left it.
const QString Opened = u"<opened>"_s;
// Both markers are compared by value with After::text, so a row must not use these strings as real
// editor text.
const QString Edited = u"<edited>"_s;

// A key pressed after the edit and what the editor shows then.
struct After {
    QKeyCombination key;
    QString text;
    // A negative anchor skips the check of both anchor and caret; the row for the link dialog uses
    // -1 for this.
    int anchor;
    int caret;
    // What the document's isModified() must say after the key, so a step back to the text as
    // opened or saved expects false.
    bool changed;
};

// One row of the table. The edit runs once, then the presses run in order on the same window, so
// each press starts from the state the one before it left.
struct Script {
    const char* name;
    QByteArray file; // the document opened first, Windows-1251
    std::function<void(TForm1&)> edit;
    std::vector<After> presses;
};

const QKeyCombination Undo = Qt::CTRL | Qt::Key_Z;
const QKeyCombination Redo = Qt::CTRL | Qt::Key_Y;
const QKeyCombination ShiftRedo = Qt::CTRL | Qt::SHIFT | Qt::Key_Z;

// Goes through the system clipboard, so whatever the clipboard held is replaced.
void Paste(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    Press(Qt::Key_V, Qt::ControlModifier);
}

void PressTimes(int times, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    for (int i = 0; i < times; ++i)
        Press(key, modifiers);
}

// From the file "a" this leaves "ab" saved. The unchanged state is then "ab", and an Undo back to
// "a" counts as a change.
void TypeAtEndAndSave()
{
    Press(Qt::Key_End);
    Press(Qt::Key_B);
    Press(Qt::Key_S, Qt::ControlModifier);
}

// The table is built on the first call and kept, so an index handed out by the data function still
// names the same row when the test looks it up.
const std::vector<Script>& Scripts()
{
    static const std::vector<Script> scripts = {
        {"pastes and typing between them: one step each", "old text",
         [](TForm1&) {
             // With everything selected, the first paste replaces "old text", which is why its
             // Undo expects the selection 0-8 back. The edit ends as "Start one PASTE two"; the
             // first Undo takes off " two" and leaves 15 characters. The fifth Undo finds no step
             // left and must change nothing.
             Press(Qt::Key_A, Qt::ControlModifier);
             Paste(u"Start"_s);
             QTest::keyClicks(QApplication::focusWidget(), u" one"_s);
             Paste(u" PASTE"_s);
             QTest::keyClicks(QApplication::focusWidget(), u" two"_s);
         },
         {{Undo, u"Start one PASTE"_s, 15, 15, true},
          {Undo, u"Start one"_s, 9, 9, true},
          {Undo, u"Start"_s, 5, 5, true},
          {Undo, u"old text"_s, 0, 8, false},
          {Undo, u"old text"_s, 0, 8, false},
          {Redo, u"Start"_s, 5, 5, true},
          {ShiftRedo, u"Start one"_s, 9, 9, true}}},
        {"a line break over a selection gives the selection back", "one two three",
         [](TForm1&) {
             // Four steps right reach position 4 and three more with Shift select "two", 4-7. The
             // four characters of "^br^" replace it, so Redo leaves the caret at 8.
             PressTimes(4, Qt::Key_Right);
             PressTimes(3, Qt::Key_Right, Qt::ShiftModifier);
             Press(Qt::Key_Return, Qt::ControlModifier);
         },
         {{Undo, u"one two three"_s, 4, 7, false}, {Redo, u"one ^br^ three"_s, 8, 8, true}}},
        {"a deleted sentence outlives the letter typed after it", "Keep this. Lose this.",
         [](TForm1&) {
             // "Keep this. " is 11 characters and the sentence after it 10. The selection is made
             // backwards from 21 to 11, yet Undo must give it back forwards, with the anchor at 11
             // and the caret at 21.
             Press(Qt::Key_End);
             PressTimes(10, Qt::Key_Left, Qt::ShiftModifier);
             Press(Qt::Key_Delete);
             Press(Qt::Key_X);
         },
         {{Undo, u"Keep this. "_s, 11, 11, true},
          {Undo, u"Keep this. Lose this."_s, 11, 21, false},
          {Redo, u"Keep this. "_s, 11, 11, true},
          {Redo, u"Keep this. x"_s, 12, 12, true}}},
        {"a caret move ends a run of typing", "",
         [](TForm1&) {
             // The caret goes between the letters, so the text becomes "acb". The first Undo
             // removes just the "c" and leaves the caret at 1; the second takes "ab" away as one
             // run.
             QTest::keyClicks(QApplication::focusWidget(), u"ab"_s);
             Press(Qt::Key_Left);
             Press(Qt::Key_C);
         },
         {{Undo, u"ab"_s, 1, 1, true}, {Undo, QString(), 0, 0, false}}},
        {"deleting then typing are two steps", "abc",
         [](TForm1&) {
             // Two Backspaces turn "abc" into "a" and count as one step. Undoing them brings "bc"
             // back selected, 1-3, although nothing was selected when they were deleted.
             Press(Qt::Key_End);
             PressTimes(2, Qt::Key_Backspace);
             QTest::keyClicks(QApplication::focusWidget(), u"XY"_s);
         },
         {{Undo, u"a"_s, 1, 1, true}, {Undo, u"abc"_s, 1, 3, false}, {Redo, u"a"_s, 1, 1, true}}},
        {"Replace All is one step", "cat cat cat",
         [](TForm1& form) {
             ReplaceAll(form, u"cat"_s, u"dog"_s);
             // Closed, the dialog hands the keyboard back to the editor.
             QTest::keyClick(form.findChild<QDialog*>(u"ReplaceDialog"_s), Qt::Key_Escape);
         },
         {{Undo, u"cat cat cat"_s, 0, 11, false}, {Redo, u"dog dog dog"_s, 11, 11, true}}},
        {"Clear is one step", "text", [](TForm1& form) { ChooseFromMenu(form, "clear1"); },
         {{Undo, u"text"_s, 0, 4, false}, {Redo, QString(), 0, 0, true}}},
        {"Copy all makes no step", "ab",
         [](TForm1& form) {
             // The typed "c" is the last real edit. If copying added a step, the first Undo would
             // use that up and still show "abc".
             Press(Qt::Key_End);
             Press(Qt::Key_C);
             ChooseFromMenu(form, "N5");
         },
         {{Undo, u"ab"_s, 2, 2, false}, {Redo, u"abc"_s, 3, 3, true}}},
        {"a drop is one step", "text", [](TForm1& form) { DropText(form, u"dropped "_s); },
         {{Undo, u"text"_s, 0, 0, false}, {Redo, u"dropped text"_s, 8, 8, true}}},
        {"a cut is one step", "one two",
         [](TForm1&) {
             PressTimes(4, Qt::Key_Left, Qt::ShiftModifier);
             Press(Qt::Key_End);
             // From the end at 7, four steps back select " two", 3-7, and this is the selection
             // Undo must restore.
             PressTimes(4, Qt::Key_Left, Qt::ShiftModifier);
             Press(Qt::Key_X, Qt::ControlModifier);
         },
         {{Undo, u"one two"_s, 3, 7, false}, {Redo, u"one"_s, 3, 3, true}}},
        {"a link over a selection, made in its dialog", "Home",
         [](TForm1&) {
             Press(Qt::Key_A, Qt::ControlModifier);
             // This has to come before Ctrl+L, because it answers the next modal dialog to open.
             // The text the dialog makes is not spelled out in the row; Redo is compared with what
             // the edit left.
             AcceptNextModal();
             Press(Qt::Key_L, Qt::ControlModifier);
         },
         {{Undo, u"Home"_s, 0, 4, false}, {Redo, Edited, -1, -1, true}}},
        {"Ctrl+E puts the new tag in as one step", "^br^ ^url^http://a.b^Home^",
         [](TForm1&) {
             Press(Qt::Key_End);
             // The text is 26 long, so the caret lands at 24, inside "Home". The tag around it
             // runs from 5 to 26, and Undo must select that stretch and leave "^br^ " out. "Away"
             // is as long as "Home", so Redo ends at 26 too.
             PressTimes(2, Qt::Key_Left);
             AnswerNextModal([](QWidget* dialog) {
                 // The Return below goes to whatever has the focus, so the dialog must have taken
                 // it first.
                 if (!QTest::qWaitFor([dialog] { return dialog->isAncestorOf(QApplication::focusWidget()); }))
                     return;
                 dialog->findChild<QLineEdit*>(u"EditText"_s)->setText(u"Away"_s);
                 QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             });
             Press(Qt::Key_E, Qt::ControlModifier);
         },
         {{Undo, u"^br^ ^url^http://a.b^Home^"_s, 5, 26, false}, {Redo, u"^br^ ^url^http://a.b^Away^"_s, 26, 26, true}}},
        {"a new edit after Undo leaves nothing to redo", "a",
         [](TForm1&) {
             // Undo takes "b" away and the next press types "c". Redo must then leave "ac" alone
             // instead of bringing "b" back.
             Press(Qt::Key_End);
             Press(Qt::Key_B);
         },
         {{Undo, u"a"_s, 1, 1, false},
          {QKeyCombination(Qt::Key_C), u"ac"_s, 2, 2, true},
          {Redo, u"ac"_s, 2, 2, true},
          {Undo, u"a"_s, 1, 1, false}}},
        {"read only blocks Undo and Redo", "a",
         [](TForm1& form) {
             // The letter is typed before read only is switched on, so a step is waiting that Undo
             // must refuse to take back.
             Press(Qt::Key_End);
             Press(Qt::Key_B);
             ChooseFromMenu(form, "readonly1");
         },
         {{Undo, u"ab"_s, 2, 2, true}}},
        {"Save keeps the history and moves the changed mark", "a", [](TForm1&) { TypeAtEndAndSave(); },
         {{Undo, u"a"_s, 1, 1, true}, {Redo, u"ab"_s, 2, 2, false}}},
        {"New forgets the history", "a",
         [](TForm1&) {
             // Saving first means New meets no unsaved text. The Undo after it must leave the new
             // document empty, not bring back "ab" or "a".
             TypeAtEndAndSave();
             Press(Qt::Key_N, Qt::ControlModifier);
         },
         {{Undo, QString(), 0, 0, false}}},
        {"every Windows-1251 character comes back as it was", EveryByte(),
         [](TForm1&) {
             // The whole text is deleted and must return with every character intact and selected,
             // 0-507. It is compared with the text read just after opening, so the row need not
             // list the characters.
             Press(Qt::Key_A, Qt::ControlModifier);
             Press(Qt::Key_Delete);
         },
         {{Undo, Opened, 0, 2 * 253 + 1, false}, {Redo, QString(), 0, 0, true}}},
    };
    return scripts;
}

// The text with its no-break spaces as they are and '\n' between lines.
QString RawText(const TForm1& form)
{
    // toPlainText() would turn no-break spaces into ordinary ones and hide a lost character.
    // toRawText() keeps them but parts the lines with U+2029, hence the replacement.
    return form.editor->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

} // namespace

class TestUndo : public QObject {
    Q_OBJECT
private slots:
    void keysTakeEditsBackAndDoThemAgain_data();
    void keysTakeEditsBackAndDoThemAgain();
    void itemsAreGreyedWithNothingToDo();
};

void TestUndo::keysTakeEditsBackAndDoThemAgain_data()
{
    // Just the index travels through the data table; the row with its function is looked up again
    // in Scripts().
    QTest::addColumn<int>("script");
    for (std::size_t i = 0; i < Scripts().size(); ++i)
        QTest::newRow(Scripts()[i].name) << int(i);
}

void TestUndo::keysTakeEditsBackAndDoThemAgain()
{
    QFETCH(int, script);
    const Script& row = Scripts()[std::size_t(script)];
    // Declared before the window, so it is destroyed after it and the folder exists as long as the
    // window does.
    QTemporaryDir folder;
    const QString path = folder.filePath(u"page.ov"_s);
    WriteFile(path, row.file);
    MessageBoxCatcher boxes;
    FreshForm fresh;
    TForm1& form = *fresh.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(form.documents->OpenFile(path));
    // Taken after loading and before the edit, so it holds the text as the editor shows it, not
    // the bytes of the file.
    const QString opened = RawText(form);
    row.edit(form);
    const QString edited = RawText(form);
    for (const After& after : row.presses) {
        const QString step = QKeySequence(after.key).toString() + u" to "_s + after.text;
        // Focus may return a little after a dialog closes. Without this wait the key could go to
        // another widget.
        QVERIFY2(QTest::qWaitFor([&] { return QApplication::focusWidget() == form.editor; }), qPrintable(step));
        QTest::keyClick(QApplication::focusWidget(), after.key.key(), after.key.keyboardModifiers());
        const QString text = after.text == Opened ? opened : after.text == Edited ? edited : after.text;
        QVERIFY2(RawText(form) == text, qPrintable(step + u": "_s + RawText(form)));
        if (after.anchor >= 0) {
            QCOMPARE(form.editor->textCursor().anchor(), after.anchor);
            QCOMPARE(form.editor->textCursor().position(), after.caret);
        }
        QCOMPARE(form.editor->document()->isModified(), after.changed);
    }
    QVERIFY2(boxes.seen.size() <= 1, qPrintable(boxes.seen.join(u'|'))); // Replace All's count
}

// Both menus grey Undo and Redo while there is nothing to take back or do again.
void TestUndo::itemsAreGreyedWithNothingToDo()
{
    FreshForm fresh;
    TForm1& form = *fresh.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Reads the four items afresh at each call, the two for Undo first and then the two for Redo,
    // so each pair must change together.
    const auto enabled = [&form] {
        return QList{Item(form, "undo1")->isEnabled(), Item(form, "N24")->isEnabled(), Item(form, "redo1")->isEnabled(),
                     Item(form, "redo2")->isEnabled()};
    };
    QCOMPARE(enabled(), (QList{false, false, false, false}));
    Press(Qt::Key_A);
    QCOMPARE(enabled(), (QList{true, true, false, false}));
    Press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(enabled(), (QList{false, false, true, true}));
    Press(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(enabled(), (QList{true, true, false, false}));
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
