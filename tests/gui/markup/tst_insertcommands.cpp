/*
 * Runs the markup commands on a real main window and checks the text, caret and focus they leave
 * in the editor. A new window is made before each test row and starts with "Home" selected in "Go
 * Home now". A modal dialog blocks the call that opens it, so the checks on a dialog run from a
 * timer inside its event loop: Drive polls for the window, and DriveModal, PickFromPalette,
 * OpenByKey and EditTagThrough build on it. The tables describe dialog fields as "Name=value"
 * strings, which Fill writes and Read gives back. A check that fails inside such a callback leaves
 * only the callback; Qt Test records the failure, and the outer test goes on.
 */
#include "mainwindow/OVEditor.h"
#include "editor/TMemo.h"
#include "markup/ColorButton.h"
#include "markup/ImageLinkForm.h"
#include "markup/LinkForm.h"
#include "markup/RunLineForm.h"
#include "MenuItems.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The positions in the tests are counted from these two: "Go " is 3 characters long, so "Home"
// spans positions 3 to 7, and a tag put in its place also starts at 3.
const QString Before = u"Go "_s;
const QString After = u" now"_s;

// Runs `start`, which opens a modal dialog or a popup; once `find` sees it, hands it to `act`.
// Whatever `act` leaves open is closed, so a failing check never leaves the test hanging.
bool Drive(const std::function<void()>& start, const std::function<QWidget*()>& find,
           const std::function<void(QWidget*)>& act)
{
    bool ran = false;
    // The timer lives on this stack frame, and its callback holds references to the locals and
    // arguments here. It goes away with the frame, so the callback cannot run after they are gone.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        QWidget* window = find();
        if (!window)
            return;
        // Set before `act` runs, so the result says only that the window appeared, not that the
        // checks in `act` passed.
        ran = true;
        // `act` usually waits for something and so spins the event loop. A timer still running
        // would then fire again, find the same window and start `act` a second time inside itself.
        poll.stop();
        act(window);
        // The window is used again here, so `act` may close it but must not delete it.
        if (window->isVisible())
            window->close();
    });
    // The timer has to run before `start` is called: for a modal dialog `start` returns only after
    // the dialog closes, and nothing else would be there to answer it.
    poll.start();
    start();
    // After a modal `start` the flag is already set and this returns at once. When `start` returns
    // before its window shows, the loop runs here for up to 5 seconds; false means that no window
    // was found.
    return QTest::qWaitFor([&] { return ran; }, 5000);
}

// A user acts on a dialog once it is the active window. Closed before its activation has gone
// through, the dialog would take the activation afterwards, hidden, and keep the keyboard from the
// main window.
bool DriveModal(const std::function<void()>& start, const std::function<void(QWidget*)>& act)
{
    // If activation fails, QVERIFY leaves only this callback: `act` is skipped, Drive closes the
    // window, and the test is marked as failed.
    return Drive(start, &QApplication::activeModalWidget, [&](QWidget* window) {
        QVERIFY(QTest::qWaitForWindowActive(window));
        act(window);
    });
}

// Palette entries are told apart by their tool tip, compared exactly. It is a colour code such as
// "FF0000" or a phrase such as "Без цвета". The first match wins, and null means there is none.
QAbstractButton* EntryWithHint(QWidget* palette, const QString& hint)
{
    for (auto* button : palette->findChildren<QAbstractButton*>())
        if (button->toolTip() == hint)
            return button;
    return nullptr;
}

// Picks the palette entry whose hint is `hint`, as a user would: open the drop-down, click.
bool PickFromPalette(ColorButton* button, const QString& hint)
{
    // The click may itself open a modal dialog, as "Другие цвета" does. This call then returns
    // only once that dialog is closed, so a caller picking such an entry needs a DriveModal of its
    // own around it.
    return Drive([button] { button->showMenu(); }, &QApplication::activePopupWidget, [&](QWidget* popup) {
        QVERIFY(QTest::qWaitForWindowActive(popup));
        QAbstractButton* entry = EntryWithHint(popup, hint);
        QVERIFY2(entry, qPrintable(hint));
        QTest::mouseClick(entry, Qt::LeftButton);
    });
}

// How many pixels of `widget`, as drawn, are exactly `colour`.
int PixelsOf(QWidget* widget, QColor colour)
{
    // There is no tolerance here: a pixel counts only when it equals `colour` in full. That suits
    // flat areas such as a colour button's swatch, but not smoothed text.
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

// The widget that has the focus once the focus is inside `window`, where a user's keys go; null
// when it never gets there.
QWidget* FocusIn(QWidget* window)
{
    // Focus can arrive later than activation, hence the wait. While nothing has the focus the
    // widget is null, which counts as not inside, so the wait goes on.
    const bool inside = QTest::qWaitFor([window] { return window->isAncestorOf(QApplication::focusWidget()); });
    return inside ? QApplication::focusWidget() : nullptr;
}

// Types `value` key by key over whatever the box held; Cyrillic too, which keyClicks cannot send.
// A long value is pasted, as a user would.
void Type(QLineEdit* edit, const QString& value)
{
    edit->clear();
    // The 10,000 character title takes this way; key by key it would need 20,000 events. The box
    // is empty by now, so the inserted text becomes its whole content.
    if (value.size() > 100) {
        edit->insert(value);
        return;
    }
    for (const QChar c : value) {
        // The character travels as the text of the event and the key code says nothing about it,
        // so any letter can be sent. The event goes to `edit` itself and does not depend on the
        // focus.
        QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, QString(c), {});
        QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_unknown, QString(c), {});
    }
}

// Each fill is "ObjectName=value": an edit box or combo box gets the value typed, a colour
// button gets the palette entry with that hint, any other button is clicked.
void Fill(QWidget* dialog, const QStringList& fills)
{
    // Fills are applied in their order, and one field may occur twice: the running line row that
    // resets its colours first picks red for ColText and then the automatic entry. A name that is
    // not found ends the whole list, not just that one fill.
    for (const QString& fill : fills) {
        // The name ends at the first "=" and the value is all that follows, so further "=" signs
        // stay in the value. "CheckBox2" alone has an empty value and is simply clicked;
        // "EditText=" empties the box.
        const QString name = fill.section(u'=', 0, 0);
        const QString value = fill.section(u'=', 1);
        auto* field = dialog->findChild<QWidget*>(name);
        QVERIFY2(field, qPrintable(name));
        // The colour button is tried before the general button, or it would only be clicked and no
        // colour picked. Check boxes and radio buttons are clicked 5 pixels from their left edge,
        // on the mark: the widget can be wider than its caption, and a click past the caption does
        // nothing.
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            Type(edit, value);
        else if (auto* combo = qobject_cast<QComboBox*>(field))
            Type(combo->lineEdit(), value);
        else if (auto* colour = qobject_cast<ColorButton*>(field))
            QVERIFY(PickFromPalette(colour, value));
        else if (auto* button = qobject_cast<QAbstractButton*>(field))
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
    }
}

// A field's value as the fills write it; buttons read "on" or "off".
QString Read(QWidget* field)
{
    // The types are tried in the same order as in Fill, so what Fill writes can be compared with
    // what this returns. A field of another type, or a null one, reads as empty text.
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(field))
        return combo->currentText();
    if (auto* colour = qobject_cast<ColorButton*>(field))
        return ColourCode(colour->colour());
    if (auto* button = qobject_cast<QAbstractButton*>(field))
        return button->isChecked() ? u"on"_s : u"off"_s;
    return {};
}

} // namespace

// Qt Test calls init before and cleanup after each row of each test, so a row starts from its own
// window and does not see text or dialogs left by the row before.
class TestInsertCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dialogInsertsOverTheSelection_data();
    void dialogInsertsOverTheSelection();
    void cancelLeavesTheText_data();
    void cancelLeavesTheText();
    void fieldsPersistButTheTitle_data();
    void fieldsPersistButTheTitle();
    void radioButtonsPutTheirPrefix();
    void prompts_data();
    void prompts();
    void promptCancelled();
    void lineBreakKey_data();
    void lineBreakKey();
    void colourCommandRemembersItsColour();
    void otherColoursOpensTheColourDialog();
    void schemeColourFollowsTheDesktop();
    void buttonShowsItsColour();
    void paletteWorksFromTheKeyboard();
    void dialogsTakeTheKeyboard_data();
    void dialogsTakeTheKeyboard();
    void typingStraightIntoTheDialog_data();
    void typingStraightIntoTheDialog();
    void okWaitsForATagTheSiteReads_data();
    void okWaitsForATagTheSiteReads();
    void numberPromptsTakeDigitsOnly_data();
    void numberPromptsTakeDigitsOnly();
    void widthDialogGivesItsUnitRoom();
    void viewFollowsTheCaretAfterInsertion_data();
    void viewFollowsTheCaretAfterInsertion();
    void editTagOpensItsDialog_data();
    void editTagOpensItsDialog();
    void editTagOpensItsPrompt_data();
    void editTagOpensItsPrompt();
    void editTagCancelledLeavesTextAndCaret();
    void editTagOutsideATagSaysSo_data();
    void editTagOutsideATagSaysSo();
    void editTagMakesABrokenLineBreakWhole_data();
    void editTagMakesABrokenLineBreakWhole();
    void editTagFromTheContextMenu();

private:
    // Sets the editor to "Go Home now" with `selected` (a word of it, or nothing) selected.
    void SetText(const QString& selected);
    QString InsertThrough(const char* item, const QStringList& fills);
    QString MemoText() const { return form_->editor->toPlainText(); }
    // Presses `key` in the editor, or chooses `item` when the key is empty, and hands the dialog
    // that opens to `act`; false when none opens.
    bool OpenByKey(const QString& item, const QKeySequence& key, const std::function<void(QWidget*)>& act);
    // Sets the editor to `text` with the caret where its "|" stands (the "|" taken out).
    void SetTextWithCaret(const QString& text);
    // Presses Ctrl+E in the focused editor and hands the modal window it opens to `act`.
    bool EditTagThrough(const std::function<void(QWidget*)>& act);

    // Owns the window under test. The editor, menus and dialogs reached through it are valid only
    // until cleanup resets it.
    std::unique_ptr<TForm1> form_;
};

void TestInsertCommands::init()
{
    form_ = std::make_unique<TForm1>(QUrl(u"about:blank"_s));
    form_->show();
    form_->activateWindow();
    // Many tests send their keys to the application's focus widget, which is null until a window
    // of the application is active.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    SetText(u"Home"_s);
}

void TestInsertCommands::cleanup()
{
    form_.reset();
}

void TestInsertCommands::SetText(const QString& selected)
{
    TMemo* memo = form_->editor;
    memo->setPlainText(Before + u"Home"_s + After);
    QTextCursor cursor = memo->textCursor();
    // The first call sets the anchor at 3; the second moves only the caret, to 7 for "Home". An
    // empty `selected` leaves both at 3, so nothing is selected and the caret stands before
    // "Home".
    cursor.setPosition(int(Before.size()));
    cursor.setPosition(int(Before.size() + selected.size()), QTextCursor::KeepAnchor);
    // textCursor() returns a copy, so the selection reaches the editor only through this call.
    memo->setTextCursor(cursor);
    memo->setFocus();
}

// Opens the item's dialog, checks the selection arrived, fills it and presses "OK".
QString TestInsertCommands::InsertThrough(const char* item, const QStringList& fills)
{
    // Read before the dialog opens, since pressing "OK" replaces the selection.
    const QString selected = form_->editor->textCursor().selectedText();
    bool opened = DriveModal([&] { Item(*form_, item)->trigger(); }, [&](QWidget* dialog) {
        // The title box is EditText in the link and running line dialogs and Edit1 in the image
        // dialogs. EditText is looked for first, with Edit1 as the fallback.
        auto* title = dialog->findChild<QLineEdit*>(u"EditText"_s);
        if (!title)
            title = dialog->findChild<QLineEdit*>(u"Edit1"_s);
        QCOMPARE(title->text(), selected);
        Fill(dialog, fills);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"Button1"_s), Qt::LeftButton);
    });
    // By now the command has returned, so the text holds whatever "OK" inserted. The other string
    // can equal no expected text, so a comparison that fails on it names the cause.
    return opened ? MemoText() : u"(no dialog)"_s;
}

bool TestInsertCommands::OpenByKey(const QString& item, const QKeySequence& key,
                                   const std::function<void(QWidget*)>& act)
{
    // A shortcut goes to whatever has the focus, which should be the editor. Only the first chord
    // of the sequence is sent.
    const auto open = [&] {
        if (key.isEmpty()) // the running line has no shortcut
            Item(*form_, item.toLatin1().constData())->trigger();
        else
            QTest::keyClick(QApplication::focusWidget(), key[0].key(), key[0].keyboardModifiers());
    };
    return DriveModal(open, [&](QWidget* dialog) {
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // Waits until the focus is inside the dialog, because callers send their keys to the focus
        // widget without checking where it is.
        QTRY_VERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
        act(dialog);
    });
}

void TestInsertCommands::dialogInsertsOverTheSelection_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("fills");
    QTest::addColumn<QString>("tag");
    const QString long10k(10000, u'ы');

    QTest::newRow("link: address left at its prefix") << u"N1"_s << QStringList{} << u"^url^http://^Home^"_s;
    QTest::newRow("link: address completed") << u"N1"_s << QStringList{u"EditLink=http://a.b"_s}
                                             << u"^url^http://a.b^Home^"_s;
    // Clicking RadioButton2 replaces the prefix with "mailto:", and the typed "Me" replaces the
    // "Home" taken from the selection.
    QTest::newRow("link from the context menu, e-mail") << u"N28"_s
                                                        << QStringList{u"RadioButton2"_s, u"EditText=Me"_s}
                                                        << u"^url^mailto:^Me^"_s;
    QTest::newRow("link: Cyrillic verbatim") << u"N1"_s
                                             << QStringList{u"EditText=Привет"_s, u"EditLink=http://пример.рф"_s}
                                             << u"^url^http://пример.рф^Привет^"_s;
    QTest::newRow("link: 10,000 characters") << u"N1"_s << QStringList{u"EditText="_s + long10k}
                                             << u"^url^http://^"_s + long10k + u"^"_s;
    QTest::newRow("image") << u"N4"_s << QStringList{u"EditID=15"_s} << u"^jpg15^Home^"_s;
    // Ticking CheckBox2 puts an "o" between format and number: "jpg15" becomes "jpgo15". The
    // format was not touched in this row, so "jpg" is what the dialog starts with.
    QTest::newRow("image: original size") << u"N4"_s << QStringList{u"EditID=15"_s, u"CheckBox2"_s}
                                          << u"^jpgo15^Home^"_s;
    // The width after the colon is not filled in here, so 64 is the starting value. An empty title
    // still gets both of its carets, which gives "^^" at the end.
    QTest::newRow("sized image: empty title") << u"N6"_s
                                              << QStringList{u"EditID=7"_s, u"ComboBox2=png"_s, u"Edit1="_s}
                                              << u"^png7:64^^"_s;
    QTest::newRow("sized image: width kept at original size")
        << u"N6"_s << QStringList{u"EditID=15"_s, u"EditW=120"_s, u"CheckBox2"_s} << u"^jpgo15:120^Home^"_s;
    QTest::newRow("image link: address left at its prefix")
        << u"N7"_s << QStringList{u"EditID=3"_s, u"ComboBox2=gif"_s, u"Edit1=T"_s} << u"^url^http://^gif3^T^"_s;
    QTest::newRow("image link: original size") << u"N7"_s
                                               << QStringList{u"EditID=3"_s, u"Edit2=http://a.b"_s, u"CheckBox2"_s}
                                               << u"^url^http://a.b^jpgo3^Home^"_s;
    QTest::newRow("running line: defaults") << u"N16"_s << QStringList{}
                                            << u"^run:Scroll:FFFFFF:left:100:000000^Home^"_s;
    // The two colours stand apart in the tag: the background is the second setting and the text
    // colour the last. Yellow FFFF00 therefore comes right after "Scroll", and red FF0000 just
    // before the title.
    QTest::newRow("running line: red on yellow")
        << u"N16"_s << QStringList{u"ColText=FF0000"_s, u"ColBg=FFFF00"_s}
        << u"^run:Scroll:FFFF00:left:100:FF0000^Home^"_s;
    // Both colours are first changed and then set back by the named entries. That shows
    // "Автоматически" giving 000000 and "Без цвета" giving FFFFFF, not merely defaults that were
    // never touched.
    QTest::newRow("running line: no colour background, automatic text")
        << u"N16"_s << QStringList{u"ColText=FF0000"_s, u"ColBg=FFFF00"_s, u"ColText=Автоматически"_s,
                                   u"ColBg=Без цвета"_s}
        << u"^run:Scroll:FFFFFF:left:100:000000^Home^"_s;
    QTest::newRow("running line from the context menu, typed over")
        << u"N30"_s << QStringList{u"ComboBoxType=Slide"_s, u"ComboBoxPosition=right"_s, u"EditLoop=50"_s}
        << u"^run:Slide:FFFFFF:right:50:000000^Home^"_s;
}

// The tag replaces the selection, the caret ends after it, and Ctrl+Z gives the selection back.
void TestInsertCommands::dialogInsertsOverTheSelection()
{
    QFETCH(QString, item);
    QFETCH(QStringList, fills);
    QFETCH(QString, tag);
    QCOMPARE(InsertThrough(item.toLatin1().constData(), fills), Before + tag + After);
    // For "^jpg15^Home^", 12 characters long, the caret has to be at 3 + 12 = 15.
    QCOMPARE(form_->editor->textCursor().position(), int(Before.size() + tag.size()));
    QVERIFY(!form_->editor->textCursor().hasSelection());
    QTRY_COMPARE(QApplication::focusWidget(), form_->editor);
    // One Ctrl+Z has to bring back both text and selection, so removing "Home" and inserting the
    // tag must form a single undo step.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(MemoText(), Before + u"Home"_s + After);
    QCOMPARE(form_->editor->textCursor().selectionStart(), int(Before.size()));
    QCOMPARE(form_->editor->textCursor().selectionEnd(), int(Before.size() + 4));
}

void TestInsertCommands::cancelLeavesTheText_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("closeBox");
    for (const char* item : {"N1", "N4", "N6", "N7", "N16"}) {
        QTest::addRow("%s: Отмена", item) << QString::fromLatin1(item) << false;
        QTest::addRow("%s: close box", item) << QString::fromLatin1(item) << true;
    }
}

void TestInsertCommands::cancelLeavesTheText()
{
    QFETCH(QString, item);
    QFETCH(bool, closeBox);
    QVERIFY(DriveModal([&] { Item(*form_, item.toLatin1().constData())->trigger(); }, [&](QWidget* dialog) {
        // Each edit box gets new input before the dialog is dismissed, those inside combo boxes
        // too, so input leaking into the text would be noticed.
        for (auto* edit : dialog->findChildren<QLineEdit*>())
            Type(edit, u"^x^"_s);
        if (closeBox)
            dialog->close();
        else
            QTest::mouseClick(dialog->findChild<QPushButton*>(u"Button2"_s), Qt::LeftButton);
    }));
    QCOMPARE(MemoText(), Before + u"Home"_s + After);
    QCOMPARE(form_->editor->textCursor().selectedText(), u"Home"_s);
}

void TestInsertCommands::fieldsPersistButTheTitle_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("fills");
    QTest::addColumn<QStringList>("reopened");

    // A name without a value in `fills` is a click, while in `reopened` each entry has the value
    // Read returns. RadioButton2 is clicked and then expected "on", with its partner RadioButton1
    // "off".
    QTest::newRow("link") << u"N1"_s << QStringList{u"RadioButton2"_s, u"EditLink=mailto:a@b.c"_s}
                          << QStringList{u"RadioButton2=on"_s, u"RadioButton1=off"_s,
                                         u"EditLink=mailto:a@b.c"_s, u"EditText="_s};
    QTest::newRow("image") << u"N4"_s << QStringList{u"EditID=15"_s, u"ComboBox2=png"_s, u"CheckBox2"_s}
                           << QStringList{u"EditID=15"_s, u"ComboBox2=png"_s, u"CheckBox2=on"_s, u"Edit1="_s};
    QTest::newRow("sized image") << u"N6"_s << QStringList{u"EditW=200"_s, u"ComboBox2=gif"_s}
                                 << QStringList{u"EditW=200"_s, u"ComboBox2=gif"_s, u"Edit1="_s};
    QTest::newRow("image link") << u"N7"_s << QStringList{u"Edit2=http://a.b"_s, u"EditID=3"_s}
                                << QStringList{u"Edit2=http://a.b"_s, u"EditID=3"_s, u"Edit1="_s};
    QTest::newRow("running line")
        << u"N16"_s
        << QStringList{u"ComboBoxType=Slide"_s, u"ColText=FF0000"_s, u"ColBg=FFFF00"_s,
                       u"ComboBoxPosition=right"_s, u"EditLoop=5"_s}
        << QStringList{u"ComboBoxType=Slide"_s, u"ColText=FF0000"_s, u"ColBg=FFFF00"_s,
                       u"ComboBoxPosition=right"_s, u"EditLoop=5"_s, u"EditText="_s};
}

// After "OK", the dialog opened again with nothing selected keeps every field but the title.
void TestInsertCommands::fieldsPersistButTheTitle()
{
    QFETCH(QString, item);
    QFETCH(QStringList, fills);
    QFETCH(QStringList, reopened);
    // Keeps the bytes alive: the callback below uses the pointer from constData() after the
    // statement that made it has ended.
    const QByteArray name = item.toLatin1();
    InsertThrough(name.constData(), fills);
    // With nothing selected the title has to come up empty, so a title remembered from the first
    // opening would show.
    SetText({});
    QVERIFY(DriveModal([&] { Item(*form_, name.constData())->trigger(); }, [&](QWidget* dialog) {
        for (const QString& expected : reopened) {
            auto* field = dialog->findChild<QWidget*>(expected.section(u'=', 0, 0));
            QCOMPARE(Read(field), expected.section(u'=', 1));
        }
    }));
}

void TestInsertCommands::radioButtonsPutTheirPrefix()
{
    TLinkF* link = form_->linkDialog();
    // Shown without being modal, so the call returns and the test can work on the dialog directly,
    // with no need for Drive.
    link->show();
    Type(link->EditLink, u"http://typed.example"_s);
    QTest::mouseClick(link->RadioButton2, Qt::LeftButton, {}, QPoint(5, link->RadioButton2->height() / 2));
    QCOMPARE(link->EditLink->text(), u"mailto:"_s);
    QTest::keyClicks(link->EditLink, u"me@a.b"_s);
    QTest::mouseClick(link->RadioButton1, Qt::LeftButton, {}, QPoint(5, link->RadioButton1->height() / 2));
    QCOMPARE(link->EditLink->text(), u"http://"_s);
    link->hide();
}

void TestInsertCommands::prompts_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("tag");
    const QString user = u"Ссылка на пользователя"_s;
    // The caption and label are part of what is checked. The login prompt accepts an empty name as
    // well as a caret, and both go into the tag as they are: "^u:^" and "^u:a^b^".
    QTest::newRow("user link") << u"N11"_s << user << u"Login пользователя:"_s << u"Вася"_s << u"^u:Вася^"_s;
    QTest::newRow("user link confirmed empty") << u"N11"_s << user << u"Login пользователя:"_s << QString()
                                               << u"^u:^"_s;
    QTest::newRow("user link with a caret") << u"N11"_s << user << u"Login пользователя:"_s << u"a^b"_s
                                            << u"^u:a^b^"_s;
    QTest::newRow("rubric link") << u"N13"_s << u"Ссылка на рубрику"_s << u"ID рубрики:"_s << u"12"_s << u"^r12^"_s;
    QTest::newRow("file link") << u"N14"_s << u"Ссылка на файл"_s << u"ID файла:"_s << u"7"_s << u"^f7^"_s;
}

void TestInsertCommands::prompts()
{
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(QString, label);
    QFETCH(QString, value);
    QFETCH(QString, tag);
    QVERIFY(DriveModal([&] { Item(*form_, item.toLatin1().constData())->trigger(); }, [&](QWidget* window) {
        auto* prompt = qobject_cast<QInputDialog*>(window);
        QVERIFY(prompt);
        QCOMPARE(prompt->windowTitle(), caption);
        // Wide enough for a frame to show the whole caption next to its icon and buttons.
        QCOMPARE_GE(prompt->width(), prompt->fontMetrics().horizontalAdvance(caption) + 120);
        QCOMPARE(prompt->labelText(), label);
        // The prompt starts empty even though "Home" is selected; the selection is only what the
        // tag replaces.
        QCOMPARE(prompt->textValue(), QString());
        Type(prompt->findChild<QLineEdit*>(), value);
        prompt->accept();
    }));
    QCOMPARE(MemoText(), Before + tag + After);
    QCOMPARE(form_->editor->textCursor().position(), int(Before.size() + tag.size()));
}

void TestInsertCommands::promptCancelled()
{
    // "12" is typed before the prompt is rejected, so the unchanged text shows that the value was
    // dropped and not that there was none.
    QVERIFY(DriveModal([&] { Item(*form_, "N13")->trigger(); }, [](QWidget* window) {
        QTest::keyClicks(window->findChild<QLineEdit*>(), u"12"_s);
        qobject_cast<QDialog*>(window)->reject();
    }));
    QCOMPARE(MemoText(), Before + u"Home"_s + After);
}

void TestInsertCommands::lineBreakKey_data()
{
    QTest::addColumn<int>("key");
    // Key_Enter is the key on the number pad and Key_Return the one on the main block; Qt reports
    // them as different keys, so each has a row.
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Enter);
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return);
}

void TestInsertCommands::lineBreakKey()
{
    QFETCH(int, key);
    QTest::keyClick(form_->editor, Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(MemoText(), Before + u"^br^"_s + After);
    // One block means that no real line break went in beside the tag. The 4 in the next check is
    // the length of "^br^", which puts the caret at 7.
    QCOMPARE(form_->editor->blockCount(), 1);
    QCOMPARE(form_->editor->textCursor().position(), int(Before.size()) + 4);
}

void TestInsertCommands::colourCommandRemembersItsColour()
{
    QColor opened;
    const auto pickGreen = [&](QWidget* window) {
        auto* dialog = qobject_cast<QColorDialog*>(window);
        QVERIFY(dialog);
        // The colour the dialog opens with is kept in `opened`, outside the callback, and compared
        // once the dialog has closed: black the first time, and the green accepted here the second
        // time.
        opened = dialog->currentColor();
        dialog->setCurrentColor(QColor(0, 255, 0));
        dialog->accept();
    };
    QVERIFY(DriveModal([&] { Item(*form_, "N32")->trigger(); }, pickGreen));
    QCOMPARE(opened, QColor(Qt::black));
    QCOMPARE(MemoText(), Before + u"00FF00"_s + After);

    // The second opening is cancelled, so it must show the remembered green and add nothing to the
    // text.
    QVERIFY(DriveModal([&] { Item(*form_, "N32")->trigger(); }, [&](QWidget* window) {
        opened = qobject_cast<QColorDialog*>(window)->currentColor();
        qobject_cast<QDialog*>(window)->reject();
    }));
    QCOMPARE(opened, QColor(0, 255, 0));
    QCOMPARE(MemoText(), Before + u"00FF00"_s + After);
}

void TestInsertCommands::otherColoursOpensTheColourDialog()
{
    TRunLineF* runLine = form_->runLineDialog();
    runLine->show();
    QColor opened;
    // Two levels are at work. The inner one clicks the palette entry, and that click opens the
    // colour dialog; the outer timer finds the dialog and answers it, and only then does
    // PickFromPalette return.
    QVERIFY(DriveModal([&] { QVERIFY(PickFromPalette(runLine->ColText, u"Другие цвета"_s)); },
                       [&](QWidget* window) {
                           auto* dialog = qobject_cast<QColorDialog*>(window);
                           QVERIFY(dialog);
                           opened = dialog->currentColor();
                           dialog->setCurrentColor(QColor(255, 128, 0));
                           dialog->accept();
                       }));
    QCOMPARE(opened, QColor(Qt::black));
    QCOMPARE(runLine->RGBToHTML1, u"FF8000"_s);
    // Only the text colour was picked, so the background has to keep its white. (255, 128, 0)
    // reads FF8000 in the check above.
    QCOMPARE(runLine->RGBToHTML2, u"FFFFFF"_s);
    runLine->hide();
}

// A desktop colour gives the scheme's current value, and follows the scheme when it changes.
void TestInsertCommands::schemeColourFollowsTheDesktop()
{
    const QPalette original = QApplication::palette();
    QPalette scheme = original;
    scheme.setColor(QPalette::WindowText, QColor(0x12, 0x34, 0x56));
    // The palette applies to the whole application, so the original is put back at the end.
    // Channels 0x12, 0x34 and 0x56 are chosen so that the code reads 123456 and swapped channels
    // would show.
    QApplication::setPalette(scheme);
    TRunLineF* runLine = form_->runLineDialog();
    runLine->show();
    QVERIFY(PickFromPalette(runLine->ColText, u"Текст окна"_s));
    QCOMPARE(runLine->RGBToHTML1, u"123456"_s);

    scheme.setColor(QPalette::WindowText, QColor(0xAB, 0xCD, 0xEF));
    QApplication::setPalette(scheme);
    // Nothing is picked again after the scheme changes: the button has to hold on to the scheme's
    // entry, not to the value it had. The retrying check leaves time for the change to arrive.
    QTRY_COMPARE(runLine->RGBToHTML1, u"ABCDEF"_s);
    QApplication::setPalette(original);
    runLine->hide();
}

void TestInsertCommands::buttonShowsItsColour()
{
    TRunLineF* runLine = form_->runLineDialog();
    runLine->show();
    // No pure red beforehand means that the red pixels counted after the pick come from the picked
    // colour.
    QCOMPARE(PixelsOf(runLine->ColBg, QColor(255, 0, 0)), 0);
    QVERIFY(PickFromPalette(runLine->ColBg, u"FF0000"_s));
    QVERIFY(PixelsOf(runLine->ColBg, QColor(255, 0, 0)) > 200);
    runLine->hide();
}

// Space opens the palette on the button's own colour; arrows, Tab, Shift+Tab and Return pick another.
void TestInsertCommands::paletteWorksFromTheKeyboard()
{
    QString first;
    QString code;
    QVERIFY(OpenByKey(u"N16"_s, {}, [&](QWidget* dialog) {
        // The focus starts in EditText; two Tabs lead over ComboBoxType to ColText, the text
        // colour button. The cast below confirms that a colour button was reached.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto* button = qobject_cast<ColorButton*>(QApplication::focusWidget());
        QVERIFY(button);
        QVERIFY(Drive([&] { QTest::keyClick(button, Qt::Key_Space); }, &QApplication::activePopupWidget,
                      [&](QWidget* popup) {
                          QWidget* opened = FocusIn(popup);
                          QVERIFY(opened);
                          first = opened->toolTip();
                          const QImage lookWithKeyboard = opened->grab().toImage();
                          // Two Downs lead from the automatic entry to the second row of colours.
                          // Two Rights, two Tabs and one Shift+Tab make 2 + 2 - 1 = 3 steps to the
                          // right, which is the fourth column. The keys go to the popup's window,
                          // which passes them on to the entry that has the focus at that moment.
                          for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right,
                                                    Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab})
                              QTest::keyClick(popup->windowHandle(), key);
                          QVERIFY(opened->grab().toImage() != lookWithKeyboard); // the keyboard's entry stands out
                          QTest::keyClick(popup->windowHandle(), Qt::Key_Return);
                      }));
        // Read while the dialog is still open, after Return has closed the palette; the Escape
        // that follows closes the dialog.
        code = ColourCode(button->colour());
        QTest::keyClick(dialog, Qt::Key_Escape);
    }));
    QCOMPARE(first, u"Автоматически"_s);
    QCOMPARE(code, u"008000"_s); // second row of common colours, fourth column
}

namespace {

// The field that has the keyboard, by its name; the text box of a combo box stands for the box.
QString FocusName()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return u"(none)"_s;
    // An editable combo box gives the focus to its inner text box, which has no name here, so the
    // name is taken from the parent. Without this step the Tab order lists would hold empty names.
    if (focus->objectName().isEmpty() && qobject_cast<QComboBox*>(focus->parentWidget()))
        focus = focus->parentWidget();
    return focus->objectName();
}

// Presses keys one at a time on whatever has the keyboard: "\t" is Tab, "\n" is Enter, "\b" is
// Backspace.
void PressKeys(const QString& keys)
{
    // The focus widget is looked up anew for each key, because a Tab moves the focus in between.
    // Ordinary characters are sent as Latin-1, so Cyrillic has to go through Type.
    for (const QChar c : keys) {
        if (c == u'\t')
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        else if (c == u'\n')
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else if (c == u'\b')
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        else
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
}

// Holds the five dialogs with their keys in one place for two tables; the callback adds the row,
// since the tables differ in their columns. The empty key of the running line makes OpenByKey
// choose the menu item instead.
void AddDialogRows(const std::function<void(const char*, const QString&, const char*)>& row)
{
    row("link", u"N1"_s, "Ctrl+L");
    row("image", u"N4"_s, "Ctrl+I");
    row("sized image", u"N6"_s, "Ctrl+Alt+I");
    row("image link", u"N7"_s, "Ctrl+Alt+L");
    row("running line", u"N16"_s, "");
}

} // namespace

// The keyboard starts in the first field; Tab goes through the fields top to bottom, then "OK"
// and "Отмена", and round again; when the dialog closes, the editor has the keyboard again.
void TestInsertCommands::dialogsTakeTheKeyboard_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QStringList>("order");
    const std::map<QString, QStringList> orders = {
        {u"N1"_s, {u"EditText"_s, u"RadioButton1"_s, u"EditLink"_s}}, // the radio pair is one stop
        {u"N4"_s, {u"EditID"_s, u"ComboBox2"_s, u"Edit1"_s, u"CheckBox2"_s}},
        {u"N6"_s, {u"EditID"_s, u"ComboBox2"_s, u"EditW"_s, u"Edit1"_s, u"CheckBox2"_s}},
        {u"N7"_s, {u"EditID"_s, u"ComboBox2"_s, u"Edit2"_s, u"Edit1"_s, u"CheckBox2"_s}},
        {u"N16"_s, {u"EditText"_s, u"ComboBoxType"_s, u"ColText"_s, u"ColBg"_s, u"ComboBoxPosition"_s, u"EditLoop"_s}},
    };
    AddDialogRows([&](const char* name, const QString& item, const char* key) {
        // The expected list is one full round: the fields, the two buttons, then the first field
        // again. For the link that is 3 + 2 + 1 = 6 names, reached with 5 Tabs.
        const QStringList fields = orders.at(item);
        QTest::newRow(name) << item << QKeySequence(QString::fromLatin1(key))
                            << fields + QStringList{u"Button1"_s, u"Button2"_s, fields.first()};
    });
}

void TestInsertCommands::dialogsTakeTheKeyboard()
{
    QFETCH(QString, item);
    QFETCH(QKeySequence, key);
    QFETCH(QStringList, order);
    QStringList seen;
    QVERIFY(OpenByKey(item, key, [&](QWidget*) {
        seen << FocusName();
        // Tab skips a disabled button. With the number of an image still empty "OK" would be
        // disabled, and Button1 would be missing from the list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_1); // so that "OK" can be pressed
        // Starts at 1 because the field that had the focus on opening is already in `seen`.
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << FocusName();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }));
    QCOMPARE(seen, order);
    QTRY_COMPARE(QApplication::focusWidget(), form_->editor);
    QCOMPARE(MemoText(), Before + u"Home"_s + After);
}

// The user opens the dialog with its key and types at once; Enter in any field presses "OK", and
// what was typed into a combo box goes into the tag as typed.
void TestInsertCommands::typingStraightIntoTheDialog_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("tag");
    const auto row = [](const char* name, const char* item, const char* key, const char* keys, const char* tag) {
        QTest::newRow(name) << QString::fromLatin1(item) << QKeySequence(QString::fromLatin1(key))
                            << QString::fromLatin1(keys) << QString::fromLatin1(tag);
    };
    // The first field opens with its content selected, so "Hi" replaces "Home" and is not added to
    // it. "\n" then presses "OK" from inside the field.
    row("link: text typed over the selection", "N1", "Ctrl+L", "Hi\n", "^url^http://^Hi^");
    row("image: number typed at once", "N4", "Ctrl+I", "15\n", "^jpg15^Home^");
    row("image: format in capitals stays", "N4", "Ctrl+I", "15\tPNG\n", "^PNG15^Home^");
    // Refused characters are dropped one at a time and the rest is kept, so " 1 5" leaves 15.
    row("image: a space in the number is refused", "N4", "Ctrl+I", " 1 5\n", "^jpg15^Home^");
    // Two Tabs go from the number over the format to the width. There the typed digits replace the
    // old width and the "x" is dropped, which gives 64.
    row("sized image: letters in the width are refused", "N6", "Ctrl+Alt+I", "7\t\t6x4\n", "^jpg7:64^Home^");
    // Three Tabs end on the check box. Enter must confirm the dialog there without ticking the
    // box; a tick would have given "jpgo15".
    row("image: Enter on the check box", "N4", "Ctrl+I", "15\t\t\t\n", "^jpg15^Home^");
    row("sized image: width typed over", "N6", "Ctrl+Alt+I", "7\t\t96\n", "^jpg7:96^Home^");
    row("image link: address typed over", "N7", "Ctrl+Alt+L", "3\t\tftp://x\n", "^url^ftp://x^jpg3^Home^");
    row("running line: kind in lower case stays", "N16", "", "Hi\tscroll\n", "^run:scroll:FFFFFF:left:100:000000^Hi^");
    row("running line: direction in capitals stays", "N16", "", "Hi\t\t\t\tRIGHT\n",
        "^run:Scroll:FFFFFF:RIGHT:100:000000^Hi^");
    // Five Tabs reach the duration, where Backspace removes the selected 100 as a whole. Of "f5s0"
    // only the digits stay, giving 50.
    row("running line: letters in the duration are refused", "N16", "", "Hi\t\t\t\t\t\bf5s0\n",
        "^run:Scroll:FFFFFF:left:50:000000^Hi^");
}

void TestInsertCommands::typingStraightIntoTheDialog()
{
    QFETCH(QString, item);
    QFETCH(QKeySequence, key);
    QFETCH(QString, keys);
    QFETCH(QString, tag);
    bool closed = false;
    QVERIFY(OpenByKey(item, key, [&](QWidget* dialog) {
        PressKeys(keys);
        // Recorded inside the callback, because Drive closes a window that is still open
        // afterwards, and the test could then not tell whether Enter had done it.
        closed = !dialog->isVisible();
    }));
    QVERIFY(closed);
    QCOMPARE(MemoText(), Before + tag + After);
    QTRY_COMPARE(QApplication::focusWidget(), form_->editor);
}

// Keys that would make a tag the site does not read whole leave "OK" disabled, with the reason
// beside it: Enter does nothing, and the text stays as it was.
void TestInsertCommands::okWaitsForATagTheSiteReads_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("reason");
    const auto row = [](const char* name, const char* item, const char* key, const QString& keys, const QString& reason) {
        QTest::newRow(name) << QString::fromLatin1(item) << QKeySequence(QString::fromLatin1(key)) << keys << reason;
    };
    const QString caret = u"Знак ^ в поле закроет тег раньше времени"_s;
    const QString format = u"Формат рисунка: gif, jpeg, jpg или png"_s;
    // A single Backspace empties the box, since its content is selected when the focus arrives.
    row("link: text cleared", "N1", "Ctrl+L", u"\b"_s, u"Нет текста ссылки"_s);
    // Two Tabs are enough to reach the address, because the pair of radio buttons counts as one
    // stop.
    row("link: address cleared", "N1", "Ctrl+L", u"\t\t\b"_s, u"Нет адреса ссылки"_s);
    row("link: a caret in the text", "N1", "Ctrl+L", u"a^b"_s, caret);
    // The letters and the space are all refused, so the number stays empty, and the reason shown
    // is the missing number.
    row("image: letters for a number", "N4", "Ctrl+I", u"x y"_s, u"Нет номера рисунка"_s);
    row("image: format typed by hand", "N4", "Ctrl+I", u"15\tbmp"_s, format);
    // "jp" begins two valid formats but is none itself; the format has to match in full before
    // "OK" is enabled.
    row("image: the start of a format", "N4", "Ctrl+I", u"15\tjp"_s, format);
    row("image: a caret in the title", "N4", "Ctrl+I", u"15\t\tx^"_s, caret);
    row("sized image: width cleared", "N6", "Ctrl+Alt+I", u"7\t\t\b"_s, u"Ширина рисунка не число"_s);
    row("image link: address cleared", "N7", "Ctrl+Alt+L", u"3\t\t\b"_s, u"Нет адреса ссылки"_s);
    row("running line: kind typed by hand", "N16", "", u"Hi\tBounce"_s,
        u"Тип бегущей строки не Alternate, Scroll или Slide"_s);
    row("running line: direction typed by hand", "N16", "", u"Hi\t\t\t\tup"_s, u"Направление не left или right"_s);
    row("running line: duration cleared", "N16", "", u"Hi\t\t\t\t\t\b"_s, u"Продолжительность не число"_s);
}

void TestInsertCommands::okWaitsForATagTheSiteReads()
{
    QFETCH(QString, item);
    QFETCH(QKeySequence, key);
    QFETCH(QString, keys);
    QFETCH(QString, reason);
    QVERIFY(OpenByKey(item, key, [&](QWidget* dialog) {
        PressKeys(keys);
        auto* label = dialog->findChild<QLabel*>(u"LabelReason"_s);
        QVERIFY(label);
        QCOMPARE(label->text(), reason);
        QVERIFY(!dialog->findChild<QPushButton*>(u"Button1"_s)->isEnabled());
        // "OK" is disabled, so Return must leave the dialog open. Escape then closes it, and the
        // text is compared after that.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }));
    QCOMPARE(MemoText(), Before + u"Home"_s + After);
}

// The rubric and file prompts take digits alone and wait for one; the login prompt takes anything.
void TestInsertCommands::numberPromptsTakeDigitsOnly_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("tag"); // empty: "OK" cannot be pressed
    // The letter, the space and the minus sign are refused, so "1a -2" leaves 12.
    QTest::newRow("rubric: letters and signs refused") << QKeySequence(u"Ctrl+R"_s) << u"1a -2"_s << u"^r12^"_s;
    QTest::newRow("rubric: nothing typed") << QKeySequence(u"Ctrl+R"_s) << QString() << QString();
    QTest::newRow("file: only letters typed") << QKeySequence(u"Ctrl+F"_s) << u"ab"_s << QString();
    QTest::newRow("user link: taken empty") << QKeySequence(u"Ctrl+U"_s) << QString() << u"^u:^"_s;
}

void TestInsertCommands::numberPromptsTakeDigitsOnly()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, keys);
    QFETCH(QString, tag);
    bool stayedOpen = false;
    QVERIFY(DriveModal([&] { QTest::keyClick(QApplication::focusWidget(), key[0].key(), key[0].keyboardModifiers()); },
                       [&](QWidget* prompt) {
                           QVERIFY(FocusIn(prompt));
                           PressKeys(keys + u'\n');
                           // Taken before Drive closes a prompt that is still open. The check
                           // below ties the two together: the prompt stays open exactly in the
                           // rows whose `tag` is empty.
                           stayedOpen = prompt->isVisible();
                       }));
    QCOMPARE(stayedOpen, tag.isEmpty());
    QCOMPARE(MemoText(), Before + (tag.isEmpty() ? u"Home"_s : tag) + After);
}

// The sized-image dialog shows "пикселей" whole, with room between it and the dialog's right edge.
void TestInsertCommands::widthDialogGivesItsUnitRoom()
{
    QVERIFY(OpenByKey(u"N6"_s, QKeySequence(u"Ctrl+Alt+I"_s), [](QWidget* dialog) {
        QLabel* unit = nullptr;
        for (auto* label : dialog->findChildren<QLabel*>())
            if (label->text() == u"пикселей"_s)
                unit = label;
        QVERIFY(unit);
        const QRect shown = QRect(unit->mapTo(dialog, QPoint(0, 0)), unit->size());
        QCOMPARE_GE(unit->width(), unit->sizeHint().width());
        // Clear of the edge by more than the frame's own margin.
        QCOMPARE_GE(dialog->width() - (shown.left() + unit->sizeHint().width()), 24);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }));
}

// The caret sits far below the view when the tag goes in; the view follows it as it does after typing.
void TestInsertCommands::viewFollowsTheCaretAfterInsertion_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QKeySequence>("key");
    QTest::newRow("line break key") << u"N2"_s << QKeySequence(u"Ctrl+Return"_s);
    AddDialogRows([](const char* name, const QString& item, const char* key) {
        QTest::newRow(name) << item << QKeySequence(QString::fromLatin1(key));
    });
}

void TestInsertCommands::viewFollowsTheCaretAfterInsertion()
{
    QFETCH(QString, item);
    QFETCH(QKeySequence, key);
    TMemo* memo = form_->editor;
    QStringList lines;
    // Enough lines that the last one lies outside the view when scrolled to the top; the check
    // before the insertion makes sure of it, or the test would prove nothing.
    for (int i = 0; i < 300; ++i)
        lines << u"line %1"_s.arg(i);
    memo->setPlainText(lines.join(u'\n'));
    memo->moveCursor(QTextCursor::End);
    // Moving the scroll bar leaves the caret where it is, at the end of the text.
    memo->verticalScrollBar()->setValue(0); // the user scrolls back to the top
    QVERIFY(!memo->viewport()->rect().contains(memo->cursorRect()));
    // The line break goes in without a dialog, so waiting for one would fail; the other rows go
    // through OpenByKey.
    if (item == u"N2"_s)
        QTest::keyClick(QApplication::focusWidget(), key[0].key(), key[0].keyboardModifiers());
    else
        QVERIFY(OpenByKey(item, key, [](QWidget*) {
            // One digit is valid in the first field of each dialog, as a number or as a text, so
            // "OK" is enabled for the Return that follows.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }));
    // Shows that something was inserted, so that the caret being in view is not the result of some
    // other move.
    QVERIFY(memo->toPlainText().size() > lines.join(u'\n').size());
    QVERIFY(memo->viewport()->rect().contains(memo->cursorRect()));
}

// The user clicks into the editor, and the caret is then put in place.
void TestInsertCommands::SetTextWithCaret(const QString& text)
{
    TMemo* memo = form_->editor;
    memo->setPlainText(QString(text).remove(u'|'));
    // The click gives the editor the focus, which EditTagThrough insists on, but it also moves the
    // caret. The wanted position is therefore set after it.
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTextCursor cursor = memo->textCursor();
    // The index of "|" equals the position in the text without it, as long as the mark occurs
    // exactly once: "Go| ^br^ now" gives 2.
    cursor.setPosition(int(text.indexOf(u'|')));
    memo->setTextCursor(cursor);
}

bool TestInsertCommands::EditTagThrough(const std::function<void(QWidget*)>& act)
{
    // Without this check Ctrl+E would go to another widget, or to none, and the failure would look
    // like a missing dialog. The warning tells the two apart.
    if (QApplication::focusWidget() != form_->editor) {
        qWarning("the editor does not have the focus");
        return false;
    }
    return DriveModal([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier); }, act);
}

void TestInsertCommands::editTagOpensItsDialog_data()
{
    QTest::addColumn<QString>("text"); // "|" marks the caret
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QStringList>("fields"); // as the dialog shows them
    QTest::addColumn<QStringList>("fills");
    QTest::addColumn<QString>("result");
    // Nothing is filled in, so getting the same text back shows that reading the tag and building
    // it again lose nothing. It also shows that a caret right after the closing "^" still belongs
    // to the tag.
    QTest::newRow("link, caret right after it: OK builds it again")
        << u"Go ^url^http://a.b^Home^| now"_s << u"LinkF"_s
        << QStringList{u"RadioButton1=on"_s, u"EditLink=http://a.b"_s, u"EditText=Home"_s} << QStringList()
        << u"Go ^url^http://a.b^Home^ now"_s;
    QTest::newRow("link to an address by e-mail, new text")
        << u"Go ^url^mai|lto:me@a.b^Me^ now"_s << u"LinkF"_s
        << QStringList{u"RadioButton2=on"_s, u"EditLink=mailto:me@a.b"_s, u"EditText=Me"_s}
        << QStringList{u"EditText=Вы"_s} << u"Go ^url^mailto:me@a.b^Вы^ now"_s;
    QTest::newRow("link over a line break: the whole tag replaced")
        << u"^url^http://a.\nb^Ho|me^\nnext"_s << u"LinkF"_s
        << QStringList{u"EditLink=http://a.b"_s, u"EditText=Home"_s} << QStringList()
        << u"^url^http://a.b^Home^\nnext"_s;
    QTest::newRow("image at original size")
        << u"^jpgo1|5^Cat^"_s << u"ImageF"_s
        << QStringList{u"ComboBox2=jpg"_s, u"CheckBox2=on"_s, u"EditID=15"_s, u"Edit1=Cat"_s}
        << QStringList{u"EditID=16"_s} << u"^jpgo16^Cat^"_s;
    // The format keeps its capitals through reading and writing, while the missing number shows as
    // an empty box that has to be filled before "OK".
    QTest::newRow("image without a number gets one")
        << u"^JPG^Дом^|"_s << u"ImageF"_s
        << QStringList{u"ComboBox2=JPG"_s, u"CheckBox2=off"_s, u"EditID="_s, u"Edit1=Дом"_s}
        << QStringList{u"EditID=7"_s} << u"^JPG7^Дом^"_s;
    QTest::newRow("sized image") << u"x ^png7:6|4^^"_s << u"ImageWidthF"_s
                                 << QStringList{u"ComboBox2=png"_s, u"CheckBox2=off"_s, u"EditID=7"_s, u"EditW=64"_s,
                                                u"Edit1="_s}
                                 << QStringList{u"EditW=100"_s} << u"x ^png7:100^^"_s;
    // "CheckBox2=" has an empty value, and for a check box a fill is a click whatever its value;
    // the box was off, so it is now on and "gif3" becomes "gifo3".
    QTest::newRow("image link, original size ticked")
        << u"^url^http://a.b^gif3^|T^"_s << u"ImageLinkF"_s
        << QStringList{u"Edit2=http://a.b"_s, u"ComboBox2=gif"_s, u"CheckBox2=off"_s, u"EditID=3"_s, u"Edit1=T"_s}
        << QStringList{u"CheckBox2="_s} << u"^url^http://a.b^gifo3^T^"_s;
    QTest::newRow("running line: its colours on the buttons")
        << u"^run:Slide:FFFF00:right:50:FF0000^Hi^|"_s << u"RunLineF"_s
        << QStringList{u"EditText=Hi"_s, u"ComboBoxType=Slide"_s, u"ColText=FF0000"_s, u"ColBg=FFFF00"_s,
                       u"ComboBoxPosition=right"_s, u"EditLoop=50"_s}
        << QStringList() << u"^run:Slide:FFFF00:right:50:FF0000^Hi^"_s;
    QTest::newRow("running line: a new text colour")
        << u"^run:Scroll:FFFFFF:left:100:000000^H|i^"_s << u"RunLineF"_s << QStringList{u"ColText=000000"_s}
        << QStringList{u"ColText=FF0000"_s} << u"^run:Scroll:FFFFFF:left:100:FF0000^Hi^"_s;
    // The kind and direction show as written, even when not valid, while "fast" leaves the
    // duration empty because it has no digits. "#12345" is no six-digit code, so the text colour
    // reads as white and stays FFFFFF in the result.
    QTest::newRow("running line: settings that are not valid shown as read, then put right")
        << u"^run:bounce:ffffff:up:fast:#12345^Hi|^"_s << u"RunLineF"_s
        << QStringList{u"ComboBoxType=bounce"_s, u"ColBg=FFFFFF"_s, u"ColText=FFFFFF"_s, u"ComboBoxPosition=up"_s,
                       u"EditLoop="_s}
        << QStringList{u"ComboBoxType=Slide"_s, u"ComboBoxPosition=right"_s, u"EditLoop=50"_s}
        << u"^run:Slide:FFFFFF:right:50:FFFFFF^Hi^"_s;

    // Tags the checker marks: what can be read fills the dialog, and "OK" puts a whole tag in place.
    QTest::newRow("link not closed at the end of the text")
        << u"x ^url^http://a.b^Home|"_s << u"LinkF"_s << QStringList{u"EditLink=http://a.b"_s, u"EditText=Home"_s}
        << QStringList() << u"x ^url^http://a.b^Home^"_s;
    QTest::newRow("link word alone at the end of the text")
        << u"x ^url|"_s << u"LinkF"_s << QStringList{u"EditLink="_s, u"EditText="_s}
        << QStringList{u"EditLink=http://a.b"_s, u"EditText=Home"_s} << u"x ^url^http://a.b^Home^"_s;
    // The space is kept in the address box as read, so the user sees it; the fill replaces the
    // address without it.
    QTest::newRow("link with a space after its word")
        << u"^url http://a.b^Ho|me^ ok"_s << u"LinkF"_s << QStringList{u"EditLink= http://a.b"_s, u"EditText=Home"_s}
        << QStringList{u"EditLink=http://a.b"_s} << u"^url^http://a.b^Home^ ok"_s;
    QTest::newRow("image at original size not closed")
        << u"^jpgo15^C|at"_s << u"ImageF"_s << QStringList{u"CheckBox2=on"_s, u"EditID=15"_s, u"Edit1=Cat"_s}
        << QStringList() << u"^jpgo15^Cat^"_s;
    QTest::newRow("image number typed with a space")
        << u"^jpg 15^T^|"_s << u"ImageF"_s << QStringList{u"ComboBox2=jpg"_s, u"EditID=15"_s, u"Edit1=T"_s}
        << QStringList() << u"^jpg15^T^"_s;
    // Digits are read up to the letter: "6x" gives a width of 6.
    QTest::newRow("sized image, letters in the width") << u"^png7:6x^T^|"_s << u"ImageWidthF"_s
                                                       << QStringList{u"EditID=7"_s, u"EditW=6"_s} << QStringList()
                                                       << u"^png7:6^T^"_s;
    QTest::newRow("running line without settings")
        << u"^run^H|i^"_s << u"RunLineF"_s
        << QStringList{u"EditText=Hi"_s, u"ComboBoxType="_s, u"ColText=FFFFFF"_s, u"ColBg=FFFFFF"_s, u"EditLoop="_s}
        << QStringList{u"ComboBoxType=Scroll"_s, u"ComboBoxPosition=left"_s, u"EditLoop=100"_s}
        << u"^run:Scroll:FFFFFF:left:100:FFFFFF^Hi^"_s;
    // A missing colour in an existing tag reads as white, FFFFFF. A new running line differs: its
    // text colour starts at 000000.
    QTest::newRow("running line, text colour missing: no colour is white")
        << u"^run:Scroll:FFFFFF:left:100^H|i^"_s << u"RunLineF"_s << QStringList{u"ColText=FFFFFF"_s} << QStringList()
        << u"^run:Scroll:FFFFFF:left:100:FFFFFF^Hi^"_s;
    QTest::newRow("running line, colour of five digits: no colour picked")
        << u"^run:Scroll:12345:left:100:000000^Hi^|"_s << u"RunLineF"_s << QStringList{u"ColBg=FFFFFF"_s}
        << QStringList{u"ColBg=Без цвета"_s} << u"^run:Scroll:FFFFFF:left:100:000000^Hi^"_s;
}

void TestInsertCommands::editTagOpensItsDialog()
{
    QFETCH(QString, text);
    QFETCH(QString, dialog);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, fills);
    QFETCH(QString, result);
    SetTextWithCaret(text);
    QVERIFY(EditTagThrough([&](QWidget* window) {
        QCOMPARE(window->objectName(), dialog);
        for (const QString& field : fields) {
            QWidget* widget = window->findChild<QWidget*>(field.section(u'=', 0, 0));
            // The field's name is put on both sides of the comparison so that a failure message
            // tells which field was wrong.
            QCOMPARE(field.section(u'=', 0, 0) + u'=' + Read(widget), field);
            // A colour of the tag is shown on its button.
            const QString code = field.section(u'=', 1);
            // Only a colour written in the tag is looked for on the button, in either case of
            // letters. A white that merely stands for a missing code, as in "^run^Hi^", is
            // skipped. The "#" turns the code into a form QColor can parse.
            if (auto* colour = qobject_cast<ColorButton*>(widget); colour && text.contains(code, Qt::CaseInsensitive))
                QVERIFY(PixelsOf(colour, QColor(u'#' + code)) > 100);
        }
        Fill(window, fills);
        QTest::mouseClick(window->findChild<QPushButton*>(u"Button1"_s), Qt::LeftButton);
    }));
    QCOMPARE(MemoText(), result);
    QVERIFY(!form_->editor->textCursor().hasSelection());
}

void TestInsertCommands::editTagOpensItsPrompt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("typed"); // nothing typed keeps the value
    QTest::addColumn<QString>("result");
    QTest::newRow("user link") << u"^u:Vas|ya^ ok"_s << u"Ссылка на пользователя"_s << u"Vasya"_s << u"Petya"_s
                               << u"^u:Petya^ ok"_s;
    // The line break between the digits is dropped, so "1", break, "2" is offered as 12;
    // confirming it untouched writes the tag on one line.
    QTest::newRow("rubric link over a line break") << u"^r1\n|2^"_s << u"Ссылка на рубрику"_s << u"12"_s << QString()
                                                   << u"^r12^"_s;
    QTest::newRow("file link without its number") << u"^f^|"_s << u"Ссылка на файл"_s << QString() << u"345"_s
                                                  << u"^f345^"_s;
    // Full-width digits are turned into ordinary ones, both in the prompt and in the tag written
    // back.
    QTest::newRow("rubric number in full-width digits") << u"^r１|２^"_s << u"Ссылка на рубрику"_s << u"12"_s
                                                        << QString() << u"^r12^"_s;
    QTest::newRow("file number after a space, not closed") << u"^f 7|"_s << u"Ссылка на файл"_s << u"7"_s
                                                           << QString() << u"^f7^"_s;
}

void TestInsertCommands::editTagOpensItsPrompt()
{
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(QString, value);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    SetTextWithCaret(text);
    QVERIFY(EditTagThrough([&](QWidget* window) {
        auto* prompt = qobject_cast<QInputDialog*>(window);
        QVERIFY(prompt);
        QCOMPARE(prompt->windowTitle(), caption);
        QCOMPARE(prompt->textValue(), value);
        // With nothing typed, Return confirms the value the prompt opened with, so such a row
        // tests the reading of the tag alone.
        if (!typed.isEmpty())
            Type(prompt->findChild<QLineEdit*>(), typed);
        QWidget* focus = FocusIn(prompt);
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key_Return);
    }));
    QCOMPARE(MemoText(), result);
}

void TestInsertCommands::editTagCancelledLeavesTextAndCaret()
{
    const QString text = u"Go ^url^http://a.b^Home^ now"_s;
    SetTextWithCaret(u"Go ^url^http://a.b^Ho|me^ now"_s);
    QVERIFY(EditTagThrough([](QWidget* window) {
        Fill(window, {u"EditText=Other"_s});
        QTest::mouseClick(window->findChild<QPushButton*>(u"Button2"_s), Qt::LeftButton);
    }));
    QCOMPARE(MemoText(), text);
    // "me^" starts at 21, just where the "|" stood between "Ho" and "me". The title was changed
    // before cancelling, so neither the change nor a selection of the tag may remain.
    QCOMPARE(form_->editor->textCursor().position(), int(text.indexOf(u"me^"_s)));
    QVERIFY(!form_->editor->textCursor().hasSelection());
}

void TestInsertCommands::editTagOutsideATagSaysSo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString noTag = u"Курсор не стоит в теге разметки"_s;
    QTest::newRow("plain text") << u"Go| ^br^ now"_s << noTag;
    // The place before the opening "^" is outside the tag, whereas the place after the closing one
    // counts as inside, as the line break row shows: there the caret is found to be in a tag, but
    // one with no fields.
    QTest::newRow("right before a tag") << u"Go |^u:a^"_s << noTag;
    QTest::newRow("a caret that opens no tag") << u"a ^|_^ b"_s << noTag;
    QTest::newRow("line break") << u"Go ^br^| now"_s << u"У обрыва строки нет полей для изменения"_s;
}

void TestInsertCommands::editTagOutsideATagSaysSo()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    SetTextWithCaret(text);
    QVERIFY(EditTagThrough([&](QWidget* window) {
        // The message box is modal as well, so EditTagThrough finds it like a dialog; the cast
        // makes sure that it is a message and not one of the tag dialogs.
        auto* box = qobject_cast<QMessageBox*>(window);
        QVERIFY(box);
        QCOMPARE(box->text(), message);
        QWidget* focus = FocusIn(box);
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key_Return);
    }));
    QCOMPARE(MemoText(), QString(text).remove(u'|'));
}

// A line break the site does not open has no fields to ask for: Ctrl+E makes it whole at once.
void TestInsertCommands::editTagMakesABrokenLineBreakWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::newRow("at the end of the text") << u"x ^br|"_s << u"x ^br^"_s;
    // The caret stands inside the word, between "b" and "r". The closing "^" goes in right after
    // "br", before the full stop.
    QTest::newRow("with a full stop after it") << u"a^b|r. b"_s << u"a^br^. b"_s;
}

void TestInsertCommands::editTagMakesABrokenLineBreakWhole()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    SetTextWithCaret(text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(MemoText(), result);
    // The caret ends after the whole tag: for "x ^br^" at 2 + 4 = 6, and for "a^br^. b" at 1 + 4 =
    // 5.
    QCOMPARE(form_->editor->textCursor().position(), int(result.indexOf(u"^br^"_s)) + 4);
}

// A click puts the caret in the tag; the context menu, opened where the platform reports a right
// click, opens it with its item.
void TestInsertCommands::editTagFromTheContextMenu()
{
    TMemo* memo = form_->editor;
    memo->setPlainText(u"Go ^jpg15^Cat^ now"_s);
    QTextCursor inside = memo->textCursor();
    // Position 6 lies between "p" and "g" of "^jpg15^", which starts at 3. `inside` is a copy,
    // used only to find the point to click; the editor's own caret moves with the click, as the
    // check after it confirms.
    inside.setPosition(6);
    const QPoint point = memo->cursorRect(inside).center();
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, point);
    QCOMPARE(memo->textCursor().position(), 6);
    const auto openItem = [&] {
        // The event carries the point twice, in the viewport's coordinates and in the screen's,
        // and both have to name the same place in the tag.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, point, memo->viewport()->mapToGlobal(point));
        QApplication::sendEvent(memo->viewport(), &rightClick);
        QMenu* menu = form_->contextMenu;
        // If the menu never shows, this returns without opening a dialog; DriveModal then runs out
        // of time and gives false, which fails the test.
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
            return;
        // The item is clicked at its place in the menu and not triggered directly, so it has to be
        // visible there and enabled.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Item(*form_, "EditTag2")).center());
    };
    QVERIFY(DriveModal(openItem, [](QWidget* window) {
        QCOMPARE(window->objectName(), u"ImageF"_s);
        QCOMPARE(Read(window->findChild<QWidget*>(u"EditID"_s)), u"15"_s);
        Fill(window, {u"Edit1=Кот"_s});
        QTest::mouseClick(window->findChild<QPushButton*>(u"Button1"_s), Qt::LeftButton);
    }));
    QCOMPARE(MemoText(), u"Go ^jpg15^Кот^ now"_s);
}

QTEST_MAIN(TestInsertCommands)
#include "tst_insertcommands.moc"
