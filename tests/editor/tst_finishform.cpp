/*
 * Runs the Convert command in a real main window and checks that the memo's text, joined without
 * its line breaks, is appended to the dialog's edit box, and what then reaches the clipboard. Each
 * test builds its own TForm1; those that convert fill Memo1 and go through Convert(), which
 * answers the dialog from a queued callback. The clipboard outlives a single form, so the tests
 * that read it put known text there first.
 */
#include "app/OVEditor.h"
#include "editor/FinishForm.h"
#include "editor/TMemo.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// How Convert() ends the dialog. The two ways are kept apart because OK is expected to copy the
// box, while closing is expected to leave the clipboard alone.
enum class Then { PressOk, Close };

// Runs Convert (F2) through the main window's menu item; while its dialog is up, records what
// the box holds and then presses "OK" or closes the dialog. Returns the recorded box text.
QString Convert(TForm1& form, Then then)
{
    QString shown;
    // Queued before the menu item is triggered: the result is returned right after trigger(), so
    // the callback has to run inside that call, from the dialog's event loop. This is also what
    // keeps the captured references valid.
    QTimer::singleShot(0, form.FinishF, [&] {
        QVERIFY(form.FinishF->isVisible());
        shown = form.FinishF->Edit1->text();
        if (then == Then::PressOk)
            form.FinishF->Button1->click();
        else
            form.FinishF->close();
    });
    form.Item("N25")->trigger();
    return shown;
}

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
};

void TestFinishForm::convertAppendsTheJoinedDocument_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<QString>("boxBefore");
    QTest::addColumn<QString>("boxAfter");
    // 5000 characters pass the 4096 mark in one line; repeated 8 times they make 40000, past
    // 32767.
    const QString longLine(5000, u'a');
    // 400 times 5 characters make a line of 2000, long enough to be wrapped on screen. The wrap
    // must not show up in the joined text.
    const QString words = u"word "_s.repeated(400);
    QTest::newRow("two lines") << u"abc\ndef"_s << true << QString() << u"abcdef"_s;
    QTest::newRow("text typed into the box stays in front") << u"abc\ndef"_s << true << u"typed "_s
                                                            << u"typed abcdef"_s;
    QTest::newRow("trailing space kept") << u"ab \ncd"_s << true << QString() << u"ab cd"_s;
    QTest::newRow("empty document leaves the box") << QString() << true << u"kept"_s << u"kept"_s;
    QTest::newRow("line over 4096 characters whole, wrap off")
        << longLine + u"\nz"_s << false << QString() << longLine + u"z"_s;
    QTest::newRow("over 32767 characters whole") << longLine.repeated(8) << true << QString()
                                                 << longLine.repeated(8);
    QTest::newRow("wrapped line adds nothing") << words + u"\nend"_s << true << QString() << words + u"end"_s;
    QTest::newRow("tags, tabs and blank lines pass through")
        << u"^url^http://a.b^Text^\t\n\n^br^ ё"_s << true << QString() << u"^url^http://a.b^Text^\t^br^ ё"_s;
    QTest::newRow("line separator is a break") << u"a\u2028b"_s << true << QString() << u"ab"_s;
}

void TestFinishForm::convertAppendsTheJoinedDocument()
{
    QFETCH(QString, document);
    QFETCH(bool, wordWrap);
    QFETCH(QString, boxBefore);
    QFETCH(QString, boxAfter);
    TForm1 form(QUrl(u"about:blank"_s));
    form.Memo1->setLineWrapMode(wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    form.Memo1->setPlainText(document);
    form.FinishF->Edit1->setText(boxBefore);
    // The raw text keeps paragraph separators and no-break spaces as stored, which toPlainText()
    // would convert, so the later comparison notices even such a change to the document.
    const QString raw = form.Memo1->document()->toRawText();
    QCOMPARE(Convert(form, Then::Close), boxAfter);
    // Read again after the dialog has closed: closing must not clear the box.
    QCOMPARE(form.FinishF->Edit1->text(), boxAfter);
    QCOMPARE(form.Memo1->document()->toRawText(), raw);
}

void TestFinishForm::convertingTwiceAppendsTwice()
{
    TForm1 form(QUrl(u"about:blank"_s));
    form.Memo1->setPlainText(u"abc\ndef"_s);
    QCOMPARE(Convert(form, Then::PressOk), u"abcdef"_s);
    // The same dialog serves both runs and keeps its text, so the second run adds to the first:
    // "abcdef" and then "abcdef" again.
    QCOMPARE(Convert(form, Then::Close), u"abcdefabcdef"_s);
}

void TestFinishForm::okCopiesTheWholeBoxAsOneLine()
{
    TForm1 form(QUrl(u"about:blank"_s));
    form.Memo1->setPlainText(u"^b^Жирный\n^br^"_s);
    // Text pasted into the box may carry a line break of its own.
    QGuiApplication::clipboard()->setText(u"pasted\nline "_s);
    // Of "pasted\nline " the break is to vanish without a space in its place, so the copied text
    // starts with "pastedline ".
    form.FinishF->Edit1->paste();
    Convert(form, Then::PressOk);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"pastedline ^b^Жирный^br^"_s);
    QVERIFY(!form.FinishF->isVisible());
}

void TestFinishForm::closingCopiesNothing()
{
    TForm1 form(QUrl(u"about:blank"_s));
    form.Memo1->setPlainText(u"abc"_s);
    // A marker: had closing copied the box, the clipboard would hold "abc" instead.
    QGuiApplication::clipboard()->setText(u"before"_s);
    Convert(form, Then::Close);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"before"_s);
}

void TestFinishForm::dialogLayout()
{
    TForm1 form(QUrl(u"about:blank"_s));
    TFinishF* dialog = form.FinishF;
    QCOMPARE(dialog->windowTitle(), u"Преобразование"_s);
    QCOMPARE(dialog->size(), QSize(351, 112));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QCOMPARE(dialog->Label1->text(), u"Готовый текст:"_s);
    QCOMPARE(dialog->Label2->text(), u"Нажмите \"OK\" для копирования текста"_s);
    QCOMPARE(dialog->Button1->text(), u"OK"_s);
    QVERIFY(dialog->Button1->isDefault());
    QCOMPARE(dialog->Edit1->width(), 321);
    QVERIFY(!dialog->Edit1->isReadOnly());
    QCOMPARE(dialog->Edit1->objectName(), u"Edit1"_s);
}

QTEST_MAIN(TestFinishForm)
#include "tst_finishform.moc"
