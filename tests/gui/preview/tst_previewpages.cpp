// The preview of long pages: shown whole from the first line to the last, and changed in place
// after an edit, reading as the same page loaded afresh.
#include "PreviewTesting.h"
#include "widgets/Utf16.h"

#include <QTest>

#include <algorithm>

class TestPreviewPages : public QObject {
    Q_OBJECT
private slots:
    void largePageIsShownWhole_data();
    void largePageIsShownWhole();
    void longPageChangesInPlace_data();
    void longPageChangesInPlace();
};

void TestPreviewPages::largePageIsShownWhole_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("1 MB of markup") << NumberedPage(
        u"строка %1: ^url^http://orvanta.mobi/^форум^ ^u:Vasya^ ^r12^ ^jpg15^Кот^ <b>&amp;</b>^br^\r\n"_s, 1 << 20);
    QTest::newRow("600 KB of Russian text with tags")
        << NumberedPage(u"Строка %1, в которой пишут по-русски о кошках и собаках.^br^\r\n"_s, 600 << 10);
    QTest::newRow("10 MB of markup") << NumberedPage(
        u"line %1 ^url^http://a.b^link^ ^png7:64^Cat^ ^u:Vasya^ & <b> ^br^\r\n"_s, 10 << 20);
}

// The page opens at its beginning; following the caret to the end shows its last line.
void TestPreviewPages::largePageIsShownWhole()
{
    QFETCH(QString, page);
    auto fresh = StartTyping();
    TForm1& form = *fresh->form;
    form.editor->setPlainText(page);
    PressF5AndWait(form, 10 * LoadTimeout);
    // A read that meets the page between two drawings gets nothing, so it is read until it shows.
    QString shown;
    QTRY_VERIFY_WITH_TIMEOUT((shown = ShownText(form)).startsWith(u"начало "_s), LoadTimeout);

    QSignalSpy redrawn(form.preview, &PreviewSplitter::redrawn);
    QTest::keyClick(Focused(), Qt::Key_End, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!redrawn.isEmpty(), 10 * LoadTimeout);
    const QString lastLine = page.mid(page.lastIndexOf(u"конец"_s));
    QTRY_VERIFY_WITH_TIMEOUT((shown = ShownText(form)).endsWith(lastLine), LoadTimeout);
    QCOMPARE(form.preview->Refused, QList<QUrl>());
}

void TestPreviewPages::longPageChangesInPlace_data()
{
    QTest::addColumn<QTestEventList>("place");
    QTest::addColumn<QTestEventList>("edit");
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<bool>("keepsScroll");
    const QKeyCombination end = Qt::ControlModifier | Qt::Key_End;
    const QKeyCombination up = Qt::Key_PageUp;
    const QString word = u"word"_s;
    QTest::newRow("a word in the last part") << Keys({{end, 1}}) << Keys({}, word) << true << true;
    QTest::newRow("a word some parts above the end") << Keys({{end, 1}, {up, 8}}) << Keys({}, word) << true << true;
    QTest::newRow("the last parts taken out") << Keys({{end, 1}, {up, 60}})
                                              << Keys({{Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_End, 1},
                                                       {Qt::Key_Delete, 1}})
                                              << true << false;
    QTest::newRow("a hundred lines added near the end")
        << Keys({{end, 1}, {up, 4}}) << Keys({}, u"x^br^"_s.repeated(100)) << true << false;
    QTest::newRow("a break near the top moves every later part")
        << Keys({{Qt::ControlModifier | Qt::Key_Home, 1}, {Qt::Key_PageDown, 3}}) << Keys({}, u"^br^"_s) << false
        << false;
}

// After an edit the page reads as the same page loaded afresh would; an edit of a few parts
// changes them in the shown page, which is not loaded again and stays where it was scrolled.
void TestPreviewPages::longPageChangesInPlace()
{
    QFETCH(QTestEventList, place);
    QFETCH(QTestEventList, edit);
    QFETCH(bool, inPlace);
    QFETCH(bool, keepsScroll);
    auto fresh = StartTyping();
    TForm1& form = *fresh->form;
    form.editor->setPlainText(NumberedPage(
        u"строка %1: ^url^http://orvanta.mobi/^форум^ ^u:Vasya^ ^jpg15^Кот^ <b>&amp;</b>^br^\r\n"_s, 1 << 20));
    PressF5AndWait(form, 10 * LoadTimeout);
    QSignalSpy redrawn(form.preview, &PreviewSplitter::redrawn);
    place.simulate(Focused());
    QTRY_VERIFY_WITH_TIMEOUT(!redrawn.isEmpty(), LoadTimeout);
    const double scroll = SettledScroll(form);

    redrawn.clear();
    QSignalSpy loads(EngineView(form.preview->View()), &QWebEngineView::loadStarted);
    edit.simulate(Focused());
    QTRY_VERIFY_WITH_TIMEOUT(!redrawn.isEmpty(), 10 * LoadTimeout);
    const QString body = u"document.body.innerHTML"_s;
    const QString shown = Evaluate(form, body).toString();
    if (inPlace)
        QCOMPARE(loads.size(), 0);
    if (keepsScroll)
        QCOMPARE(SettledScroll(form), scroll);

    redrawn.clear();
    const QString text = form.editor->toPlainText();
    const QFont font = form.editor->font();
    form.preview->ShowPage(QStringView(ov::PageHtml(Utf16(text), std::size_t(form.editor->textCursor().position()),
                                                    {font.family().toStdU16String(), font.pointSize()}))
                               .toUtf8());
    QTRY_VERIFY_WITH_TIMEOUT(!redrawn.isEmpty(), 10 * LoadTimeout);
    const QString loaded = Evaluate(form, body).toString();
    const qsizetype differ = std::mismatch(shown.begin(), shown.end(), loaded.begin(), loaded.end()).first - shown.begin();
    QVERIFY2(shown == loaded, qPrintable(shown.mid(differ - 100, 300) + u"\n    loaded afresh:\n"_s
                                         + loaded.mid(differ - 100, 300)));
    QCOMPARE(form.preview->Refused, QList<QUrl>());
}

QTEST_MAIN(TestPreviewPages)
#include "tst_previewpages.moc"
