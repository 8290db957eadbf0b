/*
 * Tests the dialog that joins the editor's document into one line, appends it to a result box and
 * copies the box to the clipboard on "OK". The dialog is modal and blocks its caller, so the
 * helpers queue a timer beforehand; its callback runs inside the dialog, records what the box
 * holds and closes it. To check editing, the same events are played on the box and on a plain line
 * edit, and the two recorded states are compared. The clipboard is shared by the whole process, so
 * tests that depend on its old content set it first.
 */
#include "mainwindow/OVEditor.h"
#include "convert/FinishForm.h"
#include "convert/OneLineBox.h"
#include "editor/TMemo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QStyleHints>
#include <QTest>
#include <QTestEventList>
#include <QTimer>

#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The dialog wants only the editor whose document it joins: a window holding an editor, and the
// dialog over that window as the main window makes it.
struct Editor {
    // Leaves the window hidden; tests that need focus, activation or a real layout show it
    // themselves.
    Editor()
    {
        window.resize(400, 300);
        memo->setGeometry(window.rect());
    }
    // The order of these three members matters: the memo is built with the window's address, and
    // the dialog with the memo and the window.
    QWidget window;
    TMemo* memo = new TMemo(&window);
    TFinishF* dialog = new TFinishF(memo, &window);
};

enum class Then { PressOk, Close };

// Runs Convert as its menu item and F2 do; while the dialog is up, records what the box holds and
// then presses "OK" or closes the dialog. Returns the recorded box text.
QString Convert(Editor& editor, Then then)
{
    TFinishF* dialog = editor.dialog;
    QString shown;
    // Convert() returns after the dialog has closed, so the callback is queued before the call and
    // runs in the dialog's event loop. For the same reason it may capture `shown` by reference.
    QTimer::singleShot(0, dialog, [&] {
        QVERIFY(dialog->isVisible());
        shown = dialog->resultBox->text();
        // Both branches end the dialog; if neither did, Convert() would not return.
        if (then == Then::PressOk)
            dialog->okButton->click();
        else
            dialog->close();
    });
    dialog->Convert();
    return shown;
}

// What a result box holds after a user's keys and clicks, and what reached the clipboard.
struct BoxState {
    QString text;
    // Counted in UTF-16 units, as QString does, so a surrogate pair takes two.
    qsizetype cursor = 0;
    QString selected;
    QString clipboard;
    bool focused = false; // the box had the focus when the dialog came up
    // Compares all the fields, so a single QCOMPARE covers text, caret, selection, clipboard and
    // focus.
    bool operator==(const BoxState&) const = default;
};

// QCOMPARE finds this overload by its argument's type and prints both states with it when they
// differ.
char* toString(const BoxState& state)
{
    return QTest::toString(u"text \"%1\" (%2 characters), caret %3, selected \"%4\", clipboard \"%5\", %6"_s
                               .arg(state.text.left(60))
                               .arg(state.text.size())
                               .arg(state.cursor)
                               .arg(state.selected.left(60), state.clipboard.left(60),
                                    state.focused ? u"focused"_s : u"not focused"_s));
}

// Once `dialog` is up and has given the focus to a widget, plays `events` on that widget and
// records what `box` then holds; closes the dialog. `show` brings the dialog up modally.
template <class Box>
BoxState Play(QDialog* dialog, Box* box, QTestEventList events, const std::function<void()>& show)
{
    BoxState state;
    // Activation and focus come from the window system at a time of its own, so the state is
    // polled every 10 ms; a single shot could fire too early and play the keys on nothing.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, dialog, [&] {
        if (QApplication::activeWindow() != dialog || !QApplication::focusWidget())
            return;
        // Stopped before the events are played, so that the callback cannot start again while they
        // are handled.
        poll.stop();
        // The events go to whatever widget has the focus, as a user's keys would; this records
        // whether that was the box.
        state.focused = QApplication::focusWidget() == box;
        events.simulate(QApplication::focusWidget());
        // Read before the dialog closes, while the selection is still as the events left it.
        state.text = box->text();
        state.cursor = box->cursorPosition();
        state.selected = box->selectedText();
        state.clipboard = QGuiApplication::clipboard()->text();
        dialog->close();
    });
    poll.start();
    // Blocks until the callback has closed the dialog, so `state` is filled in by the time it is
    // returned.
    show();
    return state;
}

// The result dialog as it was on the platform's line edit: the reference for the box.
class LineEditDialog : public QDialog {
public:
    LineEditDialog()
    {
        // The dialog and the box of dialogLayout() have the same size of 351 by 112 and the same
        // width of 321, so a click at a given pixel can mean the same place in both.
        setFixedSize(351, 112);
        edit = new QLineEdit(this);
        edit->setGeometry(15, 26, 321, 22);
        // A QLineEdit holds 32767 characters by default and would cut the 40000-character rows
        // short, which would spoil the reference.
        edit->setMaxLength(std::numeric_limits<int>::max());
        auto* ok = new QPushButton(u"OK"_s, this);
        ok->setGeometry(138, 78, 75, 25);
        // Makes Enter in the edit press the button, as the dialog under test is expected to do.
        ok->setDefault(true);
    }
    QLineEdit* edit;
};

// Builds a list of key clicks from pairs of key and modifiers, played in the order given.
QTestEventList Keys(std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys)
{
    QTestEventList events;
    for (const auto& [key, modifiers] : keys)
        events.addKeyClick(key, modifiers);
    return events;
}

// Plays the text as one key click per character, as if it were typed.
QTestEventList Typed(const QString& text)
{
    QTestEventList events;
    events.addKeyClicks(text);
    return events;
}

QTestEventList operator+(QTestEventList first, const QTestEventList& then)
{
    for (QTestEvent* event : then)
        first.append(event->clone());
    return first;
}

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;

} // namespace

class TestFinishForm : public QObject {
    Q_OBJECT
private slots:
    void convertAppendsTheJoinedDocument_data();
    void convertAppendsTheJoinedDocument();
    void convertingTwiceAppendsTwice();
    void okCopiesTheWholeBoxAsOneLine();
    void closingCopiesNothing();
    void dialogLayout();
    void boxActsAsTheLineEditDid_data();
    void boxActsAsTheLineEditDid();
    void f2AfterTypingThenEditAndOk();
    void enterInTheBoxPressesOk();
    void selectionAndCaretArePainted();
    void caretBlinkRepaintsOnlyTheCaret();
};

void TestFinishForm::convertAppendsTheJoinedDocument_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<QString>("boxBefore");
    QTest::addColumn<QString>("boxAfter");
    // Longer than 4096 characters by itself; repeated eight times in a row below it makes 40000,
    // which is over 32767.
    const QString longLine(5000, u'a');
    const QString words = u"word "_s.repeated(400);
    // The two lines meet with nothing put between them.
    QTest::newRow("two lines") << u"abc\ndef"_s << true << QString() << u"abcdef"_s;
    QTest::newRow("text typed into the box stays in front") << u"abc\ndef"_s << true << u"typed "_s
                                                            << u"typed abcdef"_s;
    QTest::newRow("trailing space kept") << u"ab \ncd"_s << true << QString() << u"ab cd"_s;
    // Appending an empty document is the edge case where the box has to keep exactly what it held.
    QTest::newRow("empty document leaves the box") << QString() << true << u"kept"_s << u"kept"_s;
    QTest::newRow("line over 4096 characters whole, wrap off")
        << longLine + u"\nz"_s << false << QString() << longLine + u"z"_s;
    QTest::newRow("over 32767 characters whole") << longLine.repeated(8) << true << QString()
                                                 << longLine.repeated(8);
    // The 2000 characters of words do not fit across a window 400 pixels wide, so they wrap on
    // screen. Those breaks are not part of the document and must leave no trace in the result.
    QTest::newRow("wrapped line adds nothing") << words + u"\nend"_s << true << QString() << words + u"end"_s;
    // Just the line breaks go: the tab stays, and the blank line between the two breaks adds
    // nothing.
    QTest::newRow("tags, tabs and blank lines pass through")
        << u"^url^http://a.b^Text^\t\n\n^br^ ё"_s << true << QString() << u"^url^http://a.b^Text^\t^br^ ё"_s;
    // U+2028 breaks a line inside a paragraph, so going through the document by paragraphs alone
    // would leave it in the result.
    QTest::newRow("line separator is a break") << u"a\u2028b"_s << true << QString() << u"ab"_s;
}

void TestFinishForm::convertAppendsTheJoinedDocument()
{
    QFETCH(QString, document);
    QFETCH(bool, wordWrap);
    QFETCH(QString, boxBefore);
    QFETCH(QString, boxAfter);
    Editor editor;
    editor.window.show();
    // The memo is laid out at its real width once the window is exposed, so wrapping can take
    // effect.
    QVERIFY(QTest::qWaitForWindowExposed(&editor.window));
    editor.memo->setLineWrapMode(wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    editor.memo->setPlainText(document);
    editor.dialog->resultBox->setText(boxBefore);
    // The raw text keeps the document's own separator characters, so even a swapped line break
    // would show in the last comparison.
    const QString raw = editor.memo->document()->toRawText();
    QCOMPARE(Convert(editor, Then::Close), boxAfter);
    // The first comparison sees the box while the dialog is open, this one after closing: closing
    // must not clear it.
    QCOMPARE(editor.dialog->resultBox->text(), boxAfter);
    QCOMPARE(editor.memo->document()->toRawText(), raw);
}

void TestFinishForm::convertingTwiceAppendsTwice()
{
    Editor editor;
    editor.memo->setPlainText(u"abc\ndef"_s);
    // Pressing "OK" does not empty the box, so the second run adds to the first: "abcdef" becomes
    // "abcdefabcdef".
    QCOMPARE(Convert(editor, Then::PressOk), u"abcdef"_s);
    QCOMPARE(Convert(editor, Then::Close), u"abcdefabcdef"_s);
}

void TestFinishForm::okCopiesTheWholeBoxAsOneLine()
{
    Editor editor;
    editor.memo->setPlainText(u"^b^Жирный\n^br^"_s);
    // Text pasted into the box may carry a line break of its own.
    QGuiApplication::clipboard()->setText(u"pasted\nline "_s);
    // Pasting goes through the box's own input path, which setText() might not share.
    editor.dialog->resultBox->paste();
    Convert(editor, Then::PressOk);
    // The break inside "pasted\nline " is gone, and the document follows with its own break
    // removed too.
    QCOMPARE(QGuiApplication::clipboard()->text(), u"pastedline ^b^Жирный^br^"_s);
    QVERIFY(!editor.dialog->isVisible());
}

void TestFinishForm::closingCopiesNothing()
{
    Editor editor;
    editor.memo->setPlainText(u"abc"_s);
    // A known text that has to survive; comparing with an empty clipboard could not tell a copy of
    // nothing from no copy.
    QGuiApplication::clipboard()->setText(u"before"_s);
    Convert(editor, Then::Close);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"before"_s);
}

void TestFinishForm::dialogLayout()
{
    Editor editor;
    TFinishF* dialog = editor.dialog;
    QCOMPARE(dialog->windowTitle(), u"Преобразование"_s);
    QCOMPARE(dialog->size(), QSize(351, 112));
    // Equal limits mean that the user cannot resize the dialog.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QCOMPARE(dialog->resultLabel->text(), u"Готовый текст:"_s);
    QCOMPARE(dialog->hintLabel->text(), u"Нажмите \"OK\" для копирования текста"_s);
    QCOMPARE(dialog->okButton->text(), u"OK"_s);
    QVERIFY(dialog->okButton->isDefault());
    QCOMPARE(dialog->resultBox->width(), 321);
    QVERIFY(!dialog->resultBox->isReadOnly());
    QCOMPARE(dialog->resultBox->objectName(), u"Edit1"_s);
}

// The same keys and clicks on the result box after Convert and on the line edit the dialog had
// before, given the same text the same way, must leave the same text, caret, selection and
// clipboard.
void TestFinishForm::boxActsAsTheLineEditDid_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("conversions");
    QTest::addColumn<QTestEventList>("events");
    const QString words = u"one two, three"_s;
    // Four UTF-16 units for three characters: a, the pair, b. An edit that stepped by units would
    // leave half a pair behind.
    const QString emoji = u"a\U0001F600b"_s;
    // 40000 characters, above the default limit of a QLineEdit.
    const QString longText = u"0123456789"_s.repeated(4000);
    // The points are relative to the widget that has the focus; y = 11 is half the height of the
    // 22-pixel edit.
    QTestEventList click;
    click.addMouseClick(Qt::LeftButton, None, QPoint(40, 11));
    QTestEventList drag;
    drag.addMousePress(Qt::LeftButton, None, QPoint(12, 11));
    drag.addMouseMove(QPoint(60, 11));
    drag.addMouseRelease(Qt::LeftButton, None, QPoint(60, 11));
    QTestEventList shiftClick;
    // The plain click sets the anchor of the selection and the click with Shift extends it from
    // there.
    shiftClick.addMouseClick(Qt::LeftButton, None, QPoint(10, 11));
    shiftClick.addMouseClick(Qt::LeftButton, Shift, QPoint(70, 11));
    QTestEventList doubleClick;
    doubleClick.addMouseDClick(Qt::LeftButton, None, QPoint(40, 11));
    const QTestEventList copy = Keys({{Qt::Key_C, Ctrl}});

    QTest::newRow("typing at the end") << u"abc"_s << 1 << Typed(u"xy"_s);
    // The first Convert closes without any keys; the typing follows after the second, when the box
    // holds "abcabc".
    QTest::newRow("second Convert, then typing") << u"abc"_s << 2 << Typed(u"Z"_s);
    QTest::newRow("Backspace, Home, Delete") << u"abcdef"_s << 1
                                             << Keys({{Qt::Key_Backspace, None}, {Qt::Key_Home, None},
                                                      {Qt::Key_Delete, None}});
    QTest::newRow("arrows then typing") << u"abcdef"_s << 1
                                        << Keys({{Qt::Key_Left, None}, {Qt::Key_Left, None}}) + Typed(u"x"_s)
            + Keys({{Qt::Key_Home, None}, {Qt::Key_Right, None}}) + Typed(u"y"_s);
    QTest::newRow("Shift+Home selects, typing replaces")
        << u"abc"_s << 1 << Keys({{Qt::Key_Home, Shift}}) + Typed(u"n"_s);
    QTest::newRow("Shift+Left and Ctrl+C copy the selection")
        << u"abcdef"_s << 1 << Keys({{Qt::Key_Left, Shift}, {Qt::Key_Left, Shift}}) + copy;
    QTest::newRow("Ctrl+A and Ctrl+X cut everything") << u"abc"_s << 1 << Keys({{Qt::Key_A, Ctrl}, {Qt::Key_X, Ctrl}});
    QTest::newRow("Ctrl+V pastes what was cut") << u"abcdef"_s << 1
                                                << Keys({{Qt::Key_Home, Shift}, {Qt::Key_X, Ctrl}, {Qt::Key_V, Ctrl},
                                                         {Qt::Key_V, Ctrl}});
    // Undo, redo, undo: the steps in which typing is taken back have to match those of the line
    // edit too.
    QTest::newRow("Ctrl+Z takes the typing back, Ctrl+Y brings it again")
        << u"abc"_s << 1 << Typed(u"xyz"_s) + Keys({{Qt::Key_Z, Ctrl}, {Qt::Key_Y, Ctrl}, {Qt::Key_Z, Ctrl}});
    QTest::newRow("Ctrl+Left and Ctrl+Right move by words")
        << words << 1 << Keys({{Qt::Key_Left, Ctrl}, {Qt::Key_Left, Ctrl}}) + Typed(u"X"_s)
            + Keys({{Qt::Key_Right, Ctrl}}) + Typed(u"Y"_s);
    QTest::newRow("Ctrl+Backspace and Ctrl+Delete delete words")
        << words << 1 << Keys({{Qt::Key_Backspace, Ctrl}, {Qt::Key_Home, None}, {Qt::Key_Delete, Ctrl}});
    QTest::newRow("Backspace takes a surrogate pair whole")
        << emoji << 1 << Keys({{Qt::Key_Left, None}, {Qt::Key_Backspace, None}});
    QTest::newRow("Left steps over a surrogate pair, Delete takes it whole")
        << emoji << 1 << Keys({{Qt::Key_Left, None}, {Qt::Key_Left, None}, {Qt::Key_Delete, None}});
    // The letter e and the combining accent U+0301 are two units but one character to the user, so
    // one step has to cover both.
    QTest::newRow("Shift+Left selects an accented letter whole")
        << u"xe\u0301"_s << 1 << Keys({{Qt::Key_Left, Shift}}) + copy;
    QTest::newRow("over 32767 characters: Home, Shift+End, Ctrl+C")
        << longText << 1 << Keys({{Qt::Key_Home, None}, {Qt::Key_End, Shift}}) + copy;
    QTest::newRow("over 32767 characters: typing in the middle")
        << longText << 1 << Keys({{Qt::Key_Home, None}, {Qt::Key_Right, Ctrl}, {Qt::Key_Right, None}})
            + Typed(u"mid"_s);
    QTest::newRow("a click puts the caret") << u"clicking into the text"_s << 1 << click + Typed(u"|"_s);
    QTest::newRow("dragging selects") << u"dragging over the text"_s << 1 << drag + copy;
    QTest::newRow("Shift+click extends") << u"shift and click"_s << 1 << shiftClick + copy;
    QTest::newRow("double-click selects a word") << u"double clicked words"_s << 1 << doubleClick + copy;
}

void TestFinishForm::boxActsAsTheLineEditDid()
{
    QFETCH(QString, document);
    QFETCH(int, conversions);
    QFETCH(QTestEventList, events);
    const QString clipboardBefore = u"before"_s;

    QGuiApplication::clipboard()->setText(clipboardBefore);
    LineEditDialog reference;
    BoxState expected;
    for (int i = 0; i < conversions; ++i) {
        // Stands in for Convert: it appends the document to what the edit already holds. setText()
        // also puts the caret at the end and clears the undo history, and the box is expected to
        // match that.
        reference.edit->setText(reference.edit->text() + document);
        // The keys are played in the last round; earlier rounds get an empty list and just open
        // and close the dialog.
        expected = Play(&reference, reference.edit, i + 1 == conversions ? events : QTestEventList(),
                        [&] { reference.exec(); });
    }

    // The reference run may have copied or cut something, so the clipboard is put back for both
    // runs to start alike.
    QGuiApplication::clipboard()->setText(clipboardBefore);
    Editor editor;
    editor.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor.window));
    editor.memo->setPlainText(document);
    BoxState got;
    for (int i = 0; i < conversions; ++i)
        got = Play(editor.dialog, editor.dialog->resultBox, i + 1 == conversions ? events : QTestEventList(),
                   [&] { editor.dialog->Convert(); });
    // Equality alone would also hold if neither box had the focus and the keys had gone elsewhere.
    // With this check, the comparison below demands the focus for both.
    QVERIFY(expected.focused);
    QCOMPARE(got, expected);
}

// A user types, presses F2 at once, edits the result and presses "OK". F2 is the main window's
// shortcut, so this one runs on the main window.
void TestFinishForm::f2AfterTypingThenEditAndOk()
{
    TForm1 form(QUrl(u"about:blank"_s));
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Puts the focus in the editor as a user would; the keys below and F2 rely on it.
    QTest::mouseClick(form.editor->viewport(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), form.editor);
    QTest::keyClicks(form.editor, u"^b^"_s);
    // This line break has to vanish, so that "^b^" and "Ёлка" meet in the result.
    QTest::keyClick(form.editor, Qt::Key_Return);
    for (QChar c : u"Ёлка"_s) // keys of a Russian layout: the text is what they type
        QTest::sendKeyEvent(QTest::Click, form.editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
    // The result comes up as "^b^Ёлка" with the caret at its end; one Left and an x give
    // "^b^Ёлкxа", and Return then copies it.
    const BoxState state = Play(form.convertDialog(), form.convertDialog()->resultBox,
                                Keys({{Qt::Key_Left, None}}) + Typed(u"x"_s) + Keys({{Qt::Key_Return, None}}),
                                [&] { QTest::keyClick(form.editor, Qt::Key_F2); });
    QVERIFY(state.focused);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"^b^Ёлкxа"_s);
    QCOMPARE(form.convertDialog()->resultBox->text(), u"^b^Ёлкxа"_s);
}

void TestFinishForm::enterInTheBoxPressesOk()
{
    Editor editor;
    editor.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor.window));
    editor.memo->setPlainText(u"abc\ndef"_s);
    QGuiApplication::clipboard()->setText(u"before"_s);
    // The first run leaves with Escape and must not copy, yet its text stays in the box. That is
    // why Enter in the second run copies "abcdef" twice over.
    const BoxState state = Play(editor.dialog, editor.dialog->resultBox, Keys({{Qt::Key_Escape, None}}),
                                [&] { editor.dialog->Convert(); });
    QVERIFY(state.focused);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"before"_s);
    Play(editor.dialog, editor.dialog->resultBox, Keys({{Qt::Key_Enter, None}}),
         [&] { editor.dialog->Convert(); });
    QCOMPARE(QGuiApplication::clipboard()->text(), u"abcdefabcdef"_s);
}

// The end of a long result shows with the caret after it; a selection shows in the highlight.
void TestFinishForm::selectionAndCaretArePainted()
{
    OneLineBox box;
    box.resize(321, 22);
    // Far wider than the 321 pixels of the box, so the end is visible just if the view has
    // scrolled to the caret.
    box.setText(QString(100000, u'w') + u"end"_s);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QColor highlight = box.palette().color(QPalette::Highlight);
    // Paints the box into an image and counts the pixels that have exactly the highlight colour; a
    // count of zero means that no selection is drawn.
    const auto highlighted = [&] {
        const QImage image = box.grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == highlight;
        return count;
    };
    QCOMPARE(highlighted(), 0);
    box.selectAll();
    QVERIFY(highlighted() > 200);
    // Moving the caret drops the selection, so the highlight has to disappear again.
    box.setCursorPosition(box.text().size() - 1);
    QCOMPARE(highlighted(), 0);
}

// The caret blinks by repainting its own few pixels: the long line is not drawn again.
void TestFinishForm::caretBlinkRepaintsOnlyTheCaret()
{
    // A flash time of zero or less means that the caret does not blink, and there would be no
    // repaints to count.
    if (QGuiApplication::styleHints()->cursorFlashTime() <= 0)
        QSKIP("the platform does not blink the caret");
    Editor editor;
    editor.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor.window));
    // A line this long makes redrawing it on each blink costly, which is what the narrow repaint
    // avoids.
    editor.memo->setPlainText(QString(200000, u'x'));
    // Notes the area of each paint event and returns false, so that the box still receives the
    // event and paints as usual.
    struct PaintSpy : QObject {
        QList<QRect> rects;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                rects << static_cast<QPaintEvent*>(e)->rect();
            return false;
        }
    } spy;
    OneLineBox* box = editor.dialog->resultBox;
    QTimer::singleShot(0, editor.dialog, [&] {
        (void)QTest::qWaitFor([&] { return box->hasFocus(); }, 2000);
        QTest::qWait(100); // the first, full paint
        // Installed after the first paint, which covers the whole box and would fail the width
        // check.
        box->installEventFilter(&spy);
        // The flash time covers one full blink, off and on, so two of them give about four
        // repaints; the check below is content with two.
        QTest::qWait(QGuiApplication::styleHints()->cursorFlashTime() * 2);
        // Removed before the dialog closes, so that repaints caused by closing are not recorded.
        box->removeEventFilter(&spy);
        editor.dialog->close();
    });
    editor.dialog->Convert();
    // Without this, an empty list would pass the loop below and a caret that does not blink would
    // go unnoticed.
    QVERIFY(spy.rects.size() >= 2);
    for (const QRect& rect : spy.rects)
        QVERIFY2(rect.width() <= 8, qPrintable(u"repainted %1 pixels wide"_s.arg(rect.width())));
}

QTEST_MAIN(TestFinishForm)
#include "tst_finishform.moc"
