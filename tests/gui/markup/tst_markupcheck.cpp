#include "mainwindow/OVEditor.h"
#include "editor/TMemo.h"
#include "FreshForm.h"
#include "MessageBoxCatcher.h"
#include "widgets/PanelStatusBar.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {


// True when `pixel` is the marks' colour, or close to it where it blends with the background.
bool IsMarkPixel(QRgb pixel)
{
    return qRed(pixel) > 150 && qBlue(pixel) > 150 && qGreen(pixel) < 100 && std::abs(qRed(pixel) - qBlue(pixel)) < 40;
}

// How many pixels of the marks' colour `area` of the image holds.
int MarkPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += IsMarkPixel(image.pixel(x, y));
    return count;
}

// What a widget has painted since the spy was made.
class PaintSpy : public QObject {
public:
    explicit PaintSpy(QWidget* widget) { widget->installEventFilter(this); }
    const QRegion& Painted() const { return painted_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted_ += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

private:
    QRegion painted_;
};

// Twenty lines of plain text after `first`.
QString LinesAfter(const QString& first)
{
    QString text = first;
    for (int line = 2; line <= 21; ++line)
        text += u"\nстрока %1"_s.arg(line);
    return text;
}

QString Marks(const TMemo& memo)
{
    QStringList parts;
    for (const ProblemMark& mark : memo.ProblemMarks())
        parts << u"%1-%2 %3"_s.arg(mark.begin).arg(mark.end).arg(mark.message);
    return parts.join(u" | "_s);
}

} // namespace

class TestMarkupCheck : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void marksAndCount_data();
    void marksAndCount();
    void marksArePaintedUnderTheirText_data();
    void marksArePaintedUnderTheirText();
    void marksFollowWrappedRows();
    void hoverShowsTheMessage();
    void marksAtTheEndOfALongPage_data();
    void marksAtTheEndOfALongPage();
    void marksFollowTyping();
    void aMarkThatGoesIsErasedFromEveryLine();
    void marksFoundAgainRepaintNothing();
    void nextProblemCyclesWithF8();
    void nextProblemWithNoneSaysSo();
    void panelsStayBesideTheMessage();

private:
    // Puts `text` in the editor and waits for the check that follows the pause in typing.
    void SetText(const QString& text);
    QString Count() const { return form_->statusPanels->panelText(3); }
    QImage Grab();
    QRect Box(int from, int to) const;
    QRect Line(int number) const;

    std::unique_ptr<FreshForm> fresh_;
    TForm1* form_ = nullptr;
    TMemo* memo_ = nullptr;
};

void TestMarkupCheck::init()
{
    fresh_ = std::make_unique<FreshForm>(ShortDelays);
    QVERIFY(fresh_->exposed);
    form_ = fresh_->form.get();
    memo_ = form_->editor;
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_));
    // The user clicks into the editor before typing.
    QTest::mouseClick(memo_->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(QApplication::focusWidget(), memo_);
}

void TestMarkupCheck::cleanup()
{
    form_->editor->document()->setModified(false);
    fresh_.reset();
}

void TestMarkupCheck::SetText(const QString& text)
{
    memo_->setPlainText(text);
    memo_->moveCursor(QTextCursor::Start);
    QTest::qWait(5 * ShortDelays.markupCheckMs);
}

QImage TestMarkupCheck::Grab()
{
    QCoreApplication::processEvents();
    return memo_->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The box of the characters [from, to) on the display row of `from`, in viewport pixels.
QRect TestMarkupCheck::Box(int from, int to) const
{
    QTextCursor cursor = memo_->textCursor();
    cursor.setPosition(from);
    const QRect first = memo_->cursorRect(cursor);
    cursor.setPosition(to);
    const QRect last = memo_->cursorRect(cursor);
    return QRect(QPoint(first.left() + 1, first.top()), QPoint(last.left() - 2, first.bottom() + 2));
}

// The whole display row of line `number` (from 1), in viewport pixels.
QRect TestMarkupCheck::Line(int number) const
{
    const QTextBlock block = memo_->document()->findBlockByNumber(number - 1);
    const QRect row = Box(block.position(), block.position() + 1);
    return QRect(0, row.top(), memo_->viewport()->width(), row.height());
}

void TestMarkupCheck::marksAndCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QString>("count");
    QTest::newRow("no problems: panel empty") << u"a ^ b ^br^ ^_^ ^jpg15^Кот^"_s << QString() << QString();
    QTest::newRow("one") << u"x ^jpg^Дом^"_s << u"2-11 Нет номера рисунка"_s << u"1 ош."_s;
    QTest::newRow("two, one over a line break")
        << u"^r1\n2a^ ^url^http://a.b^"_s << u"2-6 Номер рубрики не число | 8-24 Тег не закрыт"_s << u"2 ош."_s;
    QTest::newRow("five in one running line") << u"^run:::::^^"_s
                                              << u"0-11 Тип бегущей строки не Alternate, Scroll или Slide | "
                                                 "0-11 Цвет фона не из шести шестнадцатеричных цифр | "
                                                 "0-11 Направление не left или right | 0-11 Продолжительность не число | "
                                                 "0-11 Цвет текста не из шести шестнадцатеричных цифр"_s
                                              << u"5 ош."_s;
    QTest::newRow("tag words the site does not open, each told what was meant")
        << u"^f-1^ ^jpg 15^T^ x ^br"_s
        << u"0-5 Сайт покажет это как обычный текст; ссылка на файл пишется ^f7^, номер цифрами 0–9 | "
           "6-16 Сайт покажет это как обычный текст; рисунок пишется ^jpg15^название^, номер цифрами сразу "
           "после формата | 19-22 Тег не закрыт"_s
        << u"3 ош."_s;
}

void TestMarkupCheck::marksAndCount()
{
    QFETCH(QString, text);
    QFETCH(QString, marks);
    QFETCH(QString, count);
    SetText(text);
    QCOMPARE(Marks(*memo_), marks);
    QCOMPARE(Count(), count);
    // Three digits fit the panel; its tool tip says it in full.
    auto* panel = form_->statusPanels->findChild<QLabel*>(u"Panel3"_s);
    QVERIFY(panel->fontMetrics().horizontalAdvance(u"555 ош."_s) <= panel->contentsRect().width());
    QCOMPARE(panel->toolTip(), count.isEmpty() ? QString() : u"Ошибок разметки: "_s + count.section(u' ', 0, 0));
}

void TestMarkupCheck::marksArePaintedUnderTheirText_data()
{
    QTest::addColumn<QString>("linesAbove");
    QTest::newRow("on the first line") << QString();
    QTest::newRow("on the third line, below lines of their own") << u"^br^ раз\nдва ^url^http://a.b^Дом^\n"_s;
}

// Under the broken tag's characters and nowhere else: not under the good tag before it on its
// line, not on the lines above or below.
void TestMarkupCheck::marksArePaintedUnderTheirText()
{
    QFETCH(QString, linesAbove);
    const QString good = u"^jpg15^Кот^ "_s;
    const QString bad = u"^jpg^Дом^"_s;
    SetText(linesAbove + good + bad + u"\nпосле"_s);
    const QImage image = Grab();
    const int start = int(linesAbove.size());
    const QRect badBox = Box(start + int(good.size()), start + int(good.size() + bad.size()));
    QVERIFY(MarkPixels(image, badBox) > 10);
    QCOMPARE(MarkPixels(image, Box(start, start + int(good.size()))), 0);
    QCOMPARE(MarkPixels(image, QRect(0, 0, image.width(), badBox.top())), 0);
    QCOMPARE(MarkPixels(image, QRect(0, badBox.bottom() + 1, image.width(), image.height())), 0);
}

// A broken tag cut by word wrap is marked on both rows, each under its own characters.
void TestMarkupCheck::marksFollowWrappedRows()
{
    form_->resize(500, form_->height());
    QCoreApplication::processEvents();
    const QString lead = QString(300, u'x') + u' ';
    SetText(lead + u"^url^http://a.b^"_s + QString(200, u'y'));
    const QTextLayout* layout = memo_->document()->firstBlock().layout();
    const QTextLine tagRow = layout->lineForTextPosition(int(lead.size()));
    QVERIFY(tagRow.lineNumber() > 0 && tagRow.lineNumber() + 1 < layout->lineCount());
    const int rowEnd = tagRow.textStart() + tagRow.textLength();
    const QImage image = Grab();
    QVERIFY(MarkPixels(image, Box(int(lead.size()), rowEnd - 1)) > 10);
    const QTextLine above = layout->lineAt(tagRow.lineNumber() - 1);
    QCOMPARE(MarkPixels(image, Box(above.textStart(), above.textStart() + above.textLength() - 1)), 0);
    const QTextLine next = layout->lineAt(tagRow.lineNumber() + 1);
    QVERIFY(MarkPixels(image, Box(next.textStart(), next.textStart() + next.textLength() - 1)) > 10);
}

// The words beside the tag are in the dictionary, so that no spelling mark answers the hover.
void TestMarkupCheck::hoverShowsTheMessage()
{
    SetText(u"дом ^jpg^Дом^ дом"_s);
    const QRect bad = Box(4, 13);
    QHelpEvent over(QEvent::ToolTip, bad.center(), memo_->viewport()->mapToGlobal(bad.center()));
    QApplication::sendEvent(memo_->viewport(), &over);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), u"Нет номера рисунка"_s);
    const QRect fine = Box(0, 3);
    QHelpEvent away(QEvent::ToolTip, fine.center(), memo_->viewport()->mapToGlobal(fine.center()));
    QApplication::sendEvent(memo_->viewport(), &away);
    QTRY_VERIFY(!QToolTip::isVisible());
}

void TestMarkupCheck::marksAtTheEndOfALongPage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("message");
    const auto lines = [](const QString& line) { return line.repeated(3000); };
    QTest::newRow("a tag left open on the first line")
        << u"^url^http://a.b^Дом\n"_s + lines(u"строка без разметки\n"_s) + u"конец"_s << u"Тег не закрыт"_s;
    QTest::newRow("the last of many broken tags")
        << lines(u"^jpg^Дом^ ^r^\n"_s) + u"конец ^r^"_s << u"Номер рубрики не число"_s;
}

// Scrolled to the end of a page of thousands of lines, the marks there are drawn under their text
// and explained when hovered, the mark that began thousands of lines above included.
void TestMarkupCheck::marksAtTheEndOfALongPage()
{
    QFETCH(QString, page);
    QFETCH(QString, message);
    SetText(page);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    const int end = int(page.size());
    const QRect last = Box(end - 3, end);
    QVERIFY(MarkPixels(Grab(), last) > 10);
    QHelpEvent over(QEvent::ToolTip, last.center(), memo_->viewport()->mapToGlobal(last.center()));
    QApplication::sendEvent(memo_->viewport(), &over);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), message);
}

// Keys typed before a mark move it at once; the count follows after the pause.
void TestMarkupCheck::marksFollowTyping()
{
    SetText(u"^jpg^Дом^"_s);
    QCOMPARE(Marks(*memo_), u"0-9 Нет номера рисунка"_s);
    QTest::keyClicks(QApplication::focusWidget(), u"ab"_s);
    QCOMPARE(Marks(*memo_), u"2-11 Нет номера рисунка"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), u" ^f^"_s);
    QTRY_COMPARE(Count(), u"2 ош."_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_7);
    QTRY_COMPARE(Count(), u"1 ош."_s);
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
    QTRY_COMPARE(Count(), QString());
    QCOMPARE(memo_->toPlainText(), u"ab^jpg5^Дом^ ^f7^"_s);
    QCOMPARE(Marks(*memo_), QString());
}

// A link left open marks everything after it; closed on its own line, the mark is erased from the
// lines below too, though nothing was typed there.
void TestMarkupCheck::aMarkThatGoesIsErasedFromEveryLine()
{
    SetText(LinesAfter(u"^url^http://a.b^Text"_s));
    QCOMPARE(Count(), u"1 ош."_s);
    QVERIFY(MarkPixels(Grab(), Line(5)) > 10);
    PaintSpy spy(memo_->viewport());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_AsciiCircum, Qt::ShiftModifier);
    QTRY_COMPARE(Count(), QString());
    QTRY_VERIFY(spy.Painted().contains(Line(5).center()));
    QCOMPARE(MarkPixels(Grab(), Line(5)), 0);
}

// Typing far from a broken tag repaints the typed line, and the check that finds the tag again
// leaves the tag's line alone.
void TestMarkupCheck::marksFoundAgainRepaintNothing()
{
    SetText(LinesAfter(u"^jpg^Дом^"_s));
    QCOMPARE(Count(), u"1 ош."_s);
    for (int line = 1; line < 12; ++line)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    PaintSpy spy(memo_->viewport());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    QTest::qWait(10 * ShortDelays.markupCheckMs);
    QCOMPARE(Count(), u"1 ош."_s);
    QVERIFY(spy.Painted().contains(Line(12).center()));
    QVERIFY(!spy.Painted().intersects(Box(3, 9)));
}

// F8 from the start goes through the problems in order, each selected with its message in the
// status bar, the five of one running line one by one, and wraps to the first.
void TestMarkupCheck::nextProblemCyclesWithF8()
{
    SetText(u"^r^ ok ^run:Bounce:FFFFFF:up:100:000000^Hi^ ^url^^x^"_s);
    const QStringList expected = {u"^r^|Номер рубрики не число"_s, u"Bounce|Тип бегущей строки не Alternate, Scroll или Slide"_s,
                                  u"up|Направление не left или right"_s, u"^url^^x^|Нет адреса ссылки"_s,
                                  u"^r^|Номер рубрики не число"_s};
    for (const QString& step : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        QCOMPARE(memo_->textCursor().selectedText() + u'|' + form_->statusPanels->currentMessage(), step);
    }
    QCOMPARE(QApplication::focusWidget(), memo_);
    // From a caret placed by hand: the first problem at or after it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    QCOMPARE(memo_->textCursor().selectedText(), u"Bounce"_s);
}

void TestMarkupCheck::nextProblemWithNoneSaysSo()
{
    SetText(u"^br^ ^jpg15^Кот^"_s);
    MessageBoxCatcher boxes;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    QTRY_COMPARE(boxes.seen, QStringList{u"Orvanta Page Editor: Ошибок разметки нет"_s});
    QVERIFY(!memo_->textCursor().hasSelection());
    // A window manager writes the caption in bold, beside the window icon and three buttons.
    QFont title = QApplication::font();
    title.setBold(true);
    const QFontMetrics metrics(title);
    const int captionRoom = metrics.horizontalAdvance(u"Orvanta Page Editor"_s) + 6 * metrics.height();
    QVERIFY2(boxes.widths[0] >= captionRoom, qPrintable(u"%1 < %2"_s.arg(boxes.widths[0]).arg(captionRoom)));
}

// The message covers the document name for a while; the caret's row and column and the count
// stay where they were, up to date.
void TestMarkupCheck::panelsStayBesideTheMessage()
{
    SetText(u"ok\nab ^url^^x^"_s);
    PanelStatusBar* bar = form_->statusPanels;
    const auto panel = [bar](int index) { return bar->findChild<QLabel*>(u"Panel%1"_s.arg(index)); };
    // Text, left edge and visibility of panels 1 to 3.
    const auto shown = [&] {
        QStringList panels;
        for (int i = 1; i < bar->panelCount(); ++i)
            panels << u"%1 at %2%3"_s.arg(panel(i)->text()).arg(panel(i)->x()).arg(panel(i)->isVisible() ? u""_s : u" hidden"_s);
        return panels.join(u", "_s);
    };
    const QString expected = u"2 at %1, 3 at %2, 1 ош. at %3"_s.arg(panel(1)->x()).arg(panel(2)->x()).arg(panel(3)->x());
    const QRect nameArea(0, 0, panel(1)->x(), bar->height());
    const QImage name = bar->grab(nameArea).toImage();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    QCOMPARE(bar->currentMessage(), u"Нет адреса ссылки"_s);
    QCoreApplication::processEvents();
    QCOMPARE(shown(), expected);
    QVERIFY(bar->grab(nameArea).toImage() != name); // the message is drawn there
    bar->clearMessage();
    QVERIFY(panel(0)->isVisible());
    QCOMPARE(panel(0)->text(), u"Без имени.ov"_s);
}

QTEST_MAIN(TestMarkupCheck)
#include "tst_markupcheck.moc"
