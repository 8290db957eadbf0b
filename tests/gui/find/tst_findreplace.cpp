/*
 * Drives the find and replace dialogs through menu items, shortcuts and button clicks, then checks
 * the memo's text, its selection and the message boxes that were caught. A new window is built
 * before each test and destroyed after it, so search texts and options do not pass from one test
 * to the next. The tests usually load a short text, open a dialog, fill in its fields and click.
 * Expected selections are character offsets in which a line break counts as one.
 */
#include "FreshForm.h"
#include "editor/TMemo.h"
#include "find/FindReplace.h"
#include "mainwindow/OVEditor.h"
#include "MenuItems.h"
#include "MessageBoxCatcher.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// textCursor() returns a copy, so the move takes effect when the cursor is set back. Setting the
// position without KeepAnchor also drops any selection.
void PlaceCaret(TMemo* memo, int position)
{
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(position);
    memo->setTextCursor(cursor);
}

// The selection as "start-end".
QString Selection(const TMemo* memo)
{
    // Start is the smaller offset whichever way the selection was made, and a bare caret at 5
    // reads "5-5".
    const QTextCursor cursor = memo->textCursor();
    return u"%1-%2"_s.arg(cursor.selectionStart()).arg(cursor.selectionEnd());
}

} // namespace

class TestFindReplace : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void findItemsOpenTheFindDialog_data();
    void findItemsOpenTheFindDialog();
    void altFOpensFindNotFont();
    void tabWalksTheDialogAsItIsSeen_data();
    void tabWalksTheDialogAsItIsSeen();
    void firstSearchGoesUpwardsAndStopsAtTheStart();
    void downwardsWithMatchCaseAndWholeWord();
    void dialogRemembersTextAndOptions();
    void matchIsScrolledIntoView();
    void replaceWithNothingSelectedFindsReplacesAndMovesOn();
    void replaceLeavesASelectionThatIsNotTheSearchText();
    void replaceAllFromMidText();
    void replaceAllWithNoMatch();

private:
    // Looked up at each call, since findChild() returns null while the form has no such child. A
    // test must therefore open the dialog before using it.
    FindDialog* Find() const { return form_->findChild<FindDialog*>(u"FindDialog"_s); }
    ReplaceDialog* Replace() const { return form_->findChild<ReplaceDialog*>(u"ReplaceDialog"_s); }

    // Owns the window. The two pointers below lead into it and are good from init() until
    // cleanup() resets it.
    std::unique_ptr<FreshForm> fresh_;
    TForm1* form_ = nullptr;
    TMemo* memo_ = nullptr;
};

// Qt Test runs this before each test and each data row; if the check here fails, the test itself
// is skipped.
void TestFindReplace::init()
{
    fresh_ = std::make_unique<FreshForm>();
    QVERIFY(fresh_->exposed);
    form_ = fresh_->form.get();
    memo_ = form_->editor;
    memo_->setFocus();
}

// Runs after a failed test as well, so its window does not stay open beside the next one.
void TestFindReplace::cleanup()
{
    fresh_.reset();
}

void TestFindReplace::findItemsOpenTheFindDialog_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("find1") << u"find1"_s;
    QTest::newRow("findnext1 with no search yet opens the dialog") << u"findnext1"_s;
    QTest::newRow("N21 in the context menu") << u"N21"_s;
}

void TestFindReplace::findItemsOpenTheFindDialog()
{
    QFETCH(QString, item);
    // The text gives a search something to land on, so the selection "0-0" at the end shows that
    // opening the dialog did not start one.
    memo_->setPlainText(u"abc"_s);
    Item(*form_, item.toLatin1().constData())->trigger();
    QVERIFY(Find()->isVisible());
    QVERIFY(!Find()->isModal());
    QVERIFY(Find()->Up->isChecked());
    QVERIFY(!Find()->MatchCase->isChecked());
    QVERIFY(!Find()->WholeWord->isChecked());
    QCOMPARE(Selection(memo_), u"0-0"_s); // nothing searched
}

void TestFindReplace::altFOpensFindNotFont()
{
    memo_->setFocus();
    QTest::keyClick(memo_, Qt::Key_F, Qt::AltModifier);
    QVERIFY(Find()->isVisible());
    // The dialog being found is not enough: the same key must not have made a font dialog as well.
    QVERIFY(!form_->findChild<QFontDialog*>());
}

void TestFindReplace::tabWalksTheDialogAsItIsSeen_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("stops");
    // The walk starts in FindText and ends there, so each list is one full round: six stops here,
    // eight for replace. Down is missing because Tab enters a group of radio buttons at the
    // checked one, which is Up in a new dialog.
    QTest::newRow("Alt+F") << int(Qt::Key_F)
                           << QStringList{u"Up"_s, u"WholeWord"_s, u"MatchCase"_s, u"FindNextButton"_s,
                                          u"CancelButton"_s, u"FindText"_s};
    QTest::newRow("Alt+R") << int(Qt::Key_R)
                           << QStringList{u"ReplaceText"_s, u"WholeWord"_s, u"MatchCase"_s,
                                          u"FindNextButton"_s, u"ReplaceButton"_s, u"ReplaceAllButton"_s,
                                          u"CancelButton"_s, u"FindText"_s};
}

// From the search text, Tab must reach the next field down ("Чем:" in the replace dialog) and then
// go round every control once, in the order they are seen.
void TestFindReplace::tabWalksTheDialogAsItIsSeen()
{
    QFETCH(int, key);
    QFETCH(QStringList, stops);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);
    // The two dialogs are different types, so one side is cast to their common base to give the
    // conditional a single type.
    auto* dialog = key == Qt::Key_F ? static_cast<SearchDialog*>(Find()) : Replace();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    // Focus can arrive after the window becomes active, so this retries; a Tab sent too early
    // would start from the wrong control.
    QTRY_COMPARE(QApplication::focusWidget(), dialog->FindText);
    QStringList seen;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seen, stops);
}

void TestFindReplace::firstSearchGoesUpwardsAndStopsAtTheStart()
{
    // The words lie at 0-3, 4-7 and 8-11. From the caret at 11 an upward search meets them last to
    // first, and "CAT" matches because MatchCase is off.
    memo_->setPlainText(u"cat\ncat cat"_s);
    PlaceCaret(memo_, 11);
    Item(*form_, "find1")->trigger();
    Find()->FindText->setText(u"CAT"_s);
    MessageBoxCatcher boxes;
    for (const QString& expected : {u"8-11"_s, u"4-7"_s, u"0-3"_s}) {
        QTest::mouseClick(Find()->FindNextButton, Qt::LeftButton);
        QCOMPARE(Selection(memo_), expected);
    }
    QVERIFY(boxes.seen.isEmpty());
    // Nothing lies above 0-3, so this click must report that and keep the selection, not go round
    // to the end.
    QTest::mouseClick(Find()->FindNextButton, Qt::LeftButton);
    QCOMPARE(boxes.seen, QStringList{u"Find: Search string 'CAT' not found"_s});
    QCOMPARE(Selection(memo_), u"0-3"_s);
}

void TestFindReplace::downwardsWithMatchCaseAndWholeWord()
{
    // From position 1 the "Cat" at 0-3 is already behind. "cats" at 4-8 and "cat" at 9-12 fail on
    // case, the first also on whole words, which leaves 13-16.
    memo_->setPlainText(u"Cat cats cat Cat"_s);
    Item(*form_, "find1")->trigger();
    Find()->FindText->setText(u"Cat"_s);
    Find()->Down->setChecked(true);
    Find()->MatchCase->setChecked(true);
    Find()->WholeWord->setChecked(true);
    PlaceCaret(memo_, 1);
    QTest::mouseClick(Find()->FindNextButton, Qt::LeftButton);
    QCOMPARE(Selection(memo_), u"13-16"_s);
}

void TestFindReplace::dialogRemembersTextAndOptions()
{
    Item(*form_, "find1")->trigger();
    Find()->FindText->setText(u"мир"_s);
    Find()->Down->setChecked(true);
    Find()->WholeWord->setChecked(true);
    // Cancel must keep what was entered. No search has been run, so findnext1 below opens the
    // dialog again and shows it.
    Find()->findChild<QPushButton*>(u"CancelButton"_s)->click();
    QVERIFY(!Find()->isVisible());
    Item(*form_, "findnext1")->trigger();
    QVERIFY(Find()->isVisible());
    QCOMPARE(Find()->FindText->text(), u"мир"_s);
    QVERIFY(Find()->Down->isChecked());
    QVERIFY(Find()->WholeWord->isChecked());
}

void TestFindReplace::matchIsScrolledIntoView()
{
    // The match is 250 lines below the caret, so selecting it without scrolling would leave it out
    // of sight.
    QStringList lines(300, u"filler"_s);
    lines[250] = u"needle"_s;
    memo_->setPlainText(lines.join(u'\n'));
    PlaceCaret(memo_, 0);
    Item(*form_, "find1")->trigger();
    Find()->FindText->setText(u"needle"_s);
    Find()->Down->setChecked(true);
    QTest::mouseClick(Find()->FindNextButton, Qt::LeftButton);
    QCOMPARE(memo_->textCursor().selectedText(), u"needle"_s);
    // cursorRect() is given in viewport coordinates, so the two rectangles compare directly.
    QVERIFY(memo_->viewport()->rect().contains(memo_->cursorRect()));
}

void TestFindReplace::replaceWithNothingSelectedFindsReplacesAndMovesOn()
{
    memo_->setPlainText(u"cat cat cat"_s);
    Item(*form_, "replace1")->trigger();
    QVERIFY(Replace()->isVisible());
    QVERIFY(!Replace()->isModal());
    Replace()->FindText->setText(u"cat"_s);
    Replace()->ReplaceText->setText(u"dog"_s);
    MessageBoxCatcher boxes;
    // With nothing selected, one click does three things: it finds the "cat" at 0-3, replaces it
    // and selects the next at 4-7. The second click replaces that one and moves on to 8-11. The
    // third replaces the last and then reports that no more is found.
    QTest::mouseClick(Replace()->ReplaceButton, Qt::LeftButton);
    QCOMPARE(memo_->toPlainText(), u"dog cat cat"_s);
    QCOMPARE(Selection(memo_), u"4-7"_s);
    QTest::mouseClick(Replace()->ReplaceButton, Qt::LeftButton);
    QCOMPARE(memo_->toPlainText(), u"dog dog cat"_s);
    QCOMPARE(Selection(memo_), u"8-11"_s);
    QVERIFY(boxes.seen.isEmpty());
    QTest::mouseClick(Replace()->ReplaceButton, Qt::LeftButton);
    QCOMPARE(memo_->toPlainText(), u"dog dog dog"_s);
    QCOMPARE(boxes.seen, QStringList{u"Replace: Search string 'cat' not found"_s});
}

void TestFindReplace::replaceLeavesASelectionThatIsNotTheSearchText()
{
    memo_->setPlainText(u"dog CAT"_s);
    Item(*form_, "replace1")->trigger();
    Replace()->FindText->setText(u"cat"_s);
    Replace()->ReplaceText->setText(u"x"_s);
    QTextCursor cursor = memo_->textCursor();
    cursor.setPosition(0);
    // KeepAnchor leaves the anchor at 0, so this selects "dog", which is not the search text. The
    // first click must leave it as it is and just move to "CAT" at 4-7.
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    memo_->setTextCursor(cursor);
    QTest::mouseClick(Replace()->ReplaceButton, Qt::LeftButton);
    QCOMPARE(memo_->toPlainText(), u"dog CAT"_s);
    QCOMPARE(Selection(memo_), u"4-7"_s);
    MessageBoxCatcher boxes;
    QTest::mouseClick(Replace()->ReplaceButton, Qt::LeftButton); // the selection now matches, case aside
    QCOMPARE(memo_->toPlainText(), u"dog x"_s);
    QCOMPARE(boxes.seen, QStringList{u"Replace: Search string 'cat' not found"_s});
}

void TestFindReplace::replaceAllFromMidText()
{
    memo_->setPlainText(u"cat cat cat Cat"_s);
    // Position 5 is inside the second "cat", so matching starts with the one at 8-11. That and
    // "Cat" at 12-15 make the two replacements; the words before the caret stay.
    PlaceCaret(memo_, 5);
    Item(*form_, "replace1")->trigger();
    Replace()->FindText->setText(u"cat"_s);
    Replace()->ReplaceText->setText(u"dog"_s);
    MessageBoxCatcher boxes;
    QTest::mouseClick(Replace()->ReplaceAllButton, Qt::LeftButton);
    QCOMPARE(memo_->toPlainText(), u"cat cat dog dog"_s);
    QCOMPARE(boxes.seen, QStringList{u"Replace: 2 occurence(s) of 'cat' were replaced"_s});
    Item(*form_, "undo1")->trigger(); // one edit for Undo
    // A single Undo must bring back both words, with the capital of the last one.
    QCOMPARE(memo_->toPlainText(), u"cat cat cat Cat"_s);
}

void TestFindReplace::replaceAllWithNoMatch()
{
    memo_->setPlainText(u"cat"_s);
    // The one match begins before the caret, so nothing is found ahead. Replace All must not go
    // back to the start, and it reports "not found" instead of a count of zero.
    PlaceCaret(memo_, 1);
    Item(*form_, "replace1")->trigger();
    Replace()->FindText->setText(u"cat"_s);
    MessageBoxCatcher boxes;
    QTest::mouseClick(Replace()->ReplaceAllButton, Qt::LeftButton);
    QCOMPARE(memo_->toPlainText(), u"cat"_s);
    QCOMPARE(boxes.seen, QStringList{u"Replace: Search string 'cat' not found"_s});
}

// The include below brings in the moc output, which is needed here because the Q_OBJECT class is
// declared in a .cpp file.
QTEST_MAIN(TestFindReplace)
#include "tst_findreplace.moc"
