#include "text/Codepage.h"
#include "editor/TMemo.h"
#include "text/WrapRows.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/Utf16.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QElapsedTimer>
#include <QGlyphRun>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QAbstractTextDocumentLayout>

#include <QTextBoundaryFinder>

#include <functional>
#include <memory>
#include <random>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// A shown editor with a fixed monospace font, so glyphs land where the tests look for them.
std::unique_ptr<TMemo> MakeMemo(bool wrap, QSize size = {400, 200})
{
    auto memo = std::make_unique<TMemo>();
    memo->setFont(QFont(u"DejaVu Sans Mono"_s, 10));
    memo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    memo->resize(size);
    memo->show();
    if (!QTest::qWaitForWindowExposed(memo.get()))
        qFatal("editor window not exposed");
    return memo;
}

void PutCaret(TMemo& memo, int position)
{
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(position);
    memo.setTextCursor(cursor);
}

// How many characters of an unbroken word fit on one display row.
int RowCapacity(TMemo& memo)
{
    memo.setPlainText(QString(1000, u'x'));
    QCoreApplication::processEvents();
    memo.viewport()->grab();
    return memo.document()->firstBlock().layout()->lineAt(0).textLength();
}

// The colour family of one pixel of coloured text blended into the white background; faint
// edge pixels, too pale to tell, count as background.
QString InkOf(QRgb p)
{
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    const auto near = [](int x, int y) { return std::abs(x - y) <= 16; };
    if (std::min({r, g, b}) > 180)
        return {};
    if (near(r, g) && near(g, b))
        return u"black"_s;
    if (r >= 240 && near(g, b))
        return u"red"_s;
    if (b >= 240 && near(r, g))
        return u"blue"_s;
    if (near(r, b) && g > r)
        return u"green"_s;
    if (r >= 240 && g > b)
        return u"orange"_s;
    return u"other"_s;
}

// Every colour family found in `area` of the image, sorted and joined by "+"; "" for none.
QString InksIn(const QImage& image, const QRect& area)
{
    std::set<QString> inks;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (const QString ink = InkOf(image.pixel(x, y)); !ink.isEmpty())
                inks.insert(ink);
    return QStringList(inks.begin(), inks.end()).join(u'+');
}

// The box of the characters [from, from + length) on their display row, in viewport pixels.
QRect CharsBox(TMemo& memo, int from, int length)
{
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(from);
    const QRect first = memo.cursorRect(cursor);
    cursor.setPosition(from + length);
    const QRect last = memo.cursorRect(cursor);
    return QRect(QPoint(first.left() + 1, first.top()), QPoint(last.left() - 2, first.bottom()));
}

// The view as painted, without the caret, which would add its own black.
QImage Paint(TMemo& memo)
{
    memo.clearFocus();
    QCoreApplication::processEvents();
    return memo.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The display row of `position`, counted afresh by laying out every block up to it.
int FullRowOf(const TMemo& memo, int position)
{
    QAbstractTextDocumentLayout* layout = memo.document()->documentLayout();
    const QTextBlock target = memo.document()->findBlock(position);
    int rows = 0;
    for (QTextBlock b = memo.document()->firstBlock(); b != target; b = b.next()) {
        layout->blockBoundingRect(b);
        rows += b.layout()->lineCount();
    }
    layout->blockBoundingRect(target);
    return rows + target.layout()->lineForTextPosition(position - target.position()).lineNumber();
}

// Lines of every kind the row count meets: empty, short, just under, at and over the row's
// width, wrapping words, tabs, and characters whose width depends on their neighbours.
QString MixedDocument(int capacity, int lines)
{
    const QStringList kinds{QString(),
                            u"short ^br^"_s,
                            QString(capacity - 1, u'y'),
                            QString(capacity, u'y'),
                            QString(capacity + 1, u'y'),
                            QStringList(capacity / 4, u"слово"_s).join(u' '),
                            QStringList(capacity / 6, u"a\tb"_s).join(u' '),
                            QStringList(capacity / 5, u"שלום"_s).join(u' '),
                            QString(3 * capacity, u'z'),
                            QStringList(capacity / 6, u"что-то, (да)!"_s).join(u' '),
                            QStringList(capacity / 3, u"ab"_s).join(u"   "_s) + u"      "_s};
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << kinds[i % kinds.size()];
    return text.join(u'\n');
}

// Lines of words that wrap, from `seed`: Latin, Russian, digits, punctuation that breaks lines
// and punctuation that does not, single and repeated spaces, now and then a word wider than a row.
QString RandomWrappingText(unsigned seed, int capacity, int lines)
{
    const QStringList pieces{u"a"_s, u"word"_s, u"слово"_s, u"Ёлка"_s, u"2009"_s, u"12.5"_s, u","_s, u"."_s,
                             u"!"_s, u"?"_s, u"-"_s, u"/"_s, u"("_s, u")"_s, u"\\"_s, u"\""_s, u"^br^"_s,
                             u"^url^http://a.b/c^"_s, u"ff"_s, u"Te"_s, u"AV"_s};
    std::mt19937 random(seed);
    QStringList text;
    for (int i = 0; i < lines; ++i) {
        QString line;
        const int length = int(random() % unsigned(4 * capacity));
        while (line.size() < length) {
            const unsigned pick = random() % 40;
            if (pick < 21)
                line += pieces[pick];
            else if (pick < 34)
                line += u' ';
            else if (pick < 39)
                line += u"  "_s;
            else
                line += QString(int(random() % unsigned(2 * capacity)), u'w');
        }
        text << line;
    }
    return text.join(u'\n');
}

// One line of words, long enough that the editor takes keys typed together in one go.
QString LongLine()
{
    return QStringList(12000, u"слово"_s).join(u' ');
}

QString Panels(const PanelStatusBar& bar)
{
    return bar.panelText(1) + u':' + bar.panelText(2);
}

} // namespace

class TestMemo : public QObject {
    Q_OBJECT
private slots:
    void painting_data();
    void painting();
    void paintsOnlyBackgroundOutsideTheText_data();
    void paintsOnlyBackgroundOutsideTheText();
    void badInputPaintsAndReportsTheCaret_data();
    void badInputPaintsAndReportsTheCaret();
    void caretPanelsAfterKeys_data();
    void caretPanelsAfterKeys();
    void caretPanelsAfterClick();
    void nothingIsWrittenBeforeStatusLink();
    void displayRowsOfALongDocument();
    void caretPanelCatchesUpOnALongDocument();
    void countedRowsMatchAFreshCount_data();
    void countedRowsMatchAFreshCount();
    void everyCountedBlockHasItsLayoutsRows_data();
    void everyCountedBlockHasItsLayoutsRows();
    void simpleTextBreaksOnlyAfterSpaces();
    void visibleLineCountIsHeightOverFontHeightPlusTwo();
    void shiftEnterMakesAnOrdinaryLineBreak();
    void colouringTakesNoFontStyle_data();
    void colouringTakesNoFontStyle();
    void everyCharacterIsAGlyphOfItsOwn_data();
    void everyCharacterIsAGlyphOfItsOwn();
    void newTextWhileScrolledDown();
    void keysTypedTogetherOnALongLine_data();
    void keysTypedTogetherOnALongLine();
    void aRunOfTypingOnALongLineIsOneEdit();
    void keysWaitingOnALongLineGoInWhereTyped_data();
    void keysWaitingOnALongLineGoInWhereTyped();
};

using MemoAction = std::function<void(TMemo&)>;
Q_DECLARE_METATYPE(MemoAction)

void TestMemo::painting_data()
{
    QTest::addColumn<QString>("text"); // "{fill}" stands for as many x as fill one display row
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("from");     // counted from the end when negative; the caret goes there
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("ink");
    QTest::addColumn<bool>("underlined");

    for (bool wrap : {true, false}) {
        const QString mode = wrap ? u"wrap on: "_s : u"wrap off: "_s;
        const auto row = [&](const QString& name) -> QTestData& { return QTest::newRow(qPrintable(mode + name)); };
        row(u"delimiter run is red"_s) << u"^url^ 2009 Text"_s << wrap << 0 << 1 << u"red"_s << false;
        row(u"keyword is blue and underlined"_s) << u"^url^ 2009 Text"_s << wrap << 1 << 3 << u"blue"_s << true;
        row(u"number is green"_s) << u"^url^ 2009 Text"_s << wrap << 6 << 4 << u"green"_s << false;
        row(u"plain word is black"_s) << u"^url^ 2009 Text"_s << wrap << 11 << 4 << u"black"_s << false;
        row(u"mixed-case keyword is blue"_s) << u"^Url^"_s << wrap << 1 << 3 << u"blue"_s << true;
        row(u"row ending in punctuation has a red tail"_s) << u"Hi!?"_s << wrap << 2 << 2 << u"red"_s << false;
        row(u"Cyrillic word is black"_s) << u"Привет мир"_s << wrap << 0 << 6 << u"black"_s << false;
        row(u"Yo is a delimiter"_s) << u"миЁр"_s << wrap << 2 << 1 << u"red"_s << false;
        row(u"character outside the code page joins the word"_s)
            << u"url\u0151"_s << wrap << 0 << 3 << u"black"_s << false;
        row(u"TAB inside a word"_s) << u"ab\tcd url"_s << wrap << 3 << 2 << u"black"_s << false;
        row(u"keyword after 5000 characters"_s)
            << QString(1000, u'x').replace(u"x"_s, u"ab^c "_s) + u"^url^"_s << wrap << -4 << 3 << u"blue"_s << true;
    }
    QTest::newRow("wrap on: keyword made by the wrap is blue")
        << u"{fill}url^"_s << true << -4 << 3 << u"blue"_s << true;
    QTest::newRow("wrap on: the wrapped-off word start is black")
        << u"{fill}url^"_s << true << 0 << 4 << u"black"_s << false;
    QTest::newRow("wrap off: the same word whole is black")
        << u"{fill}url^"_s << false << -4 << 3 << u"black"_s << false;
}

void TestMemo::painting()
{
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    QFETCH(int, from);
    QFETCH(int, length);
    QFETCH(QString, ink);
    QFETCH(bool, underlined);

    auto memo = MakeMemo(wrap);
    text.replace(u"{fill}"_s, QString(RowCapacity(*memo), u'x'));
    memo->setPlainText(text);
    if (from < 0)
        from += int(text.size());
    PutCaret(*memo, from);
    QCoreApplication::processEvents();

    const QImage image = Paint(*memo);
    const QRect box = CharsBox(*memo, from, length);
    QCOMPARE(InksIn(image, box.adjusted(0, 0, 0, 12 - box.height())), ink);
    const QRect underline(box.left(), box.top() + 13, box.width(), 1);
    QCOMPARE(InksIn(image, underline).contains(u"orange"_s), underlined);
}

void TestMemo::paintsOnlyBackgroundOutsideTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("top"); // first pixel row that must be background
    QTest::newRow("empty editor") << QString() << 0;
    QTest::newRow("below the last row") << u"^br^ 12"_s << 20;
    QTest::newRow("below a text ending in a line break") << u"^br^\n"_s << 40;
}

void TestMemo::paintsOnlyBackgroundOutsideTheText()
{
    QFETCH(QString, text);
    QFETCH(int, top);
    auto memo = MakeMemo(true);
    memo->setPlainText(text);
    QCoreApplication::processEvents();
    const QImage image = Paint(*memo);
    QCOMPARE(InksIn(image, QRect(0, top, image.width(), image.height() - top)), QString());
    if (top > 0)
        QVERIFY(!InksIn(image, QRect(0, 0, image.width(), top)).isEmpty());
}

void TestMemo::badInputPaintsAndReportsTheCaret_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QString>("ink"); // found somewhere in the view with the caret at the end
    QTest::addColumn<int>("column");  // the caret column at the end

    QString longRow;
    while (longRow.size() < 200000)
        longRow += u"^url^Text 2009 "_s;
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += char(b == '\n' || b == '\r' ? ' ' : b);
    const std::u16string decoded = ov::DecodeCp1251(bytes);
    const QString binary = QString::fromUtf16(decoded.data(), qsizetype(decoded.size()));
    QTest::newRow("200,000-character row, wrap on") << longRow << true << u"black+blue+green+orange+red"_s << -1;
    QTest::newRow("200,000-character row, wrap off") << longRow << false << u"black+blue+green+orange+red"_s
                                                     << int(longRow.size());
    QTest::newRow("200,000-character word, wrap off") << QString(200000, u'w') << false << u"black"_s << 200000;
    QTest::newRow("200,000 digits, wrap off") << QString(200000, u'7') << false << u"green"_s << 200000;
    QTest::newRow("every byte value") << binary << true << u"black+green+red"_s << -1;
    QTest::newRow("lone CR and lone LF") << u"^br^\rab\n12"_s << true << u"black+blue+green+orange+red"_s << 2;
}

void TestMemo::badInputPaintsAndReportsTheCaret()
{
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    QFETCH(QString, ink);
    QFETCH(int, column);
    auto memo = MakeMemo(wrap);
    memo->setPlainText(text);
    memo->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    const QImage image = Paint(*memo);
    QString inks = InksIn(image, image.rect());
    inks.remove(u"other+"_s); // where glyphs of two colours meet
    QCOMPARE(inks, ink);
    if (column >= 0)
        QCOMPARE(memo->CaretColumn(), column);
}

void TestMemo::caretPanelsAfterKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("whilePressed");
    QTest::addColumn<QString>("afterRelease");
    QTest::newRow("typing shows the new column at once") << u"ab"_s << 2 << int(Qt::Key_C) << u"1:3"_s << u"1:3"_s;
    QTest::newRow("Enter shows the new row at once") << u"ab"_s << 1 << int(Qt::Key_Return) << u"2:0"_s << u"2:0"_s;
    QTest::newRow("Backspace joins rows at once") << u"ab\ncd"_s << 3 << int(Qt::Key_Backspace) << u"1:2"_s << u"1:2"_s;
    QTest::newRow("right arrow shows on release") << u"ab\ncd"_s << 0 << int(Qt::Key_Right) << u"1:0"_s << u"1:1"_s;
    QTest::newRow("down arrow shows on release") << u"ab\ncd"_s << 1 << int(Qt::Key_Down) << u"1:1"_s << u"2:1"_s;
    QTest::newRow("down arrow into a wrapped row") << u"{fill}yz"_s << 0 << int(Qt::Key_Down) << u"1:0"_s << u"2:0"_s;
    QTest::newRow("End in the wrapped row") << u"{fill}yz"_s << -1 << int(Qt::Key_End) << u"2:1"_s << u"2:2"_s;
}

void TestMemo::caretPanelsAfterKeys()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, key);
    QFETCH(QString, whilePressed);
    QFETCH(QString, afterRelease);
    auto memo = MakeMemo(true);
    PanelStatusBar bar({{450, Qt::AlignLeft}, {30, Qt::AlignHCenter}, {30, Qt::AlignHCenter}});
    text.replace(u"{fill}"_s, QString(RowCapacity(*memo), u'x'));
    memo->setPlainText(text);
    PutCaret(*memo, position < 0 ? int(text.size()) + position : position);
    memo->setStatusLink(&bar);
    memo->UpdateCaretStatus();

    QTest::keyPress(memo.get(), Qt::Key(key));
    QCOMPARE(Panels(bar), whilePressed);
    QTest::keyRelease(memo.get(), Qt::Key(key));
    QCOMPARE(Panels(bar), afterRelease);
}

void TestMemo::caretPanelsAfterClick()
{
    auto memo = MakeMemo(true);
    PanelStatusBar bar({{450, Qt::AlignLeft}, {30, Qt::AlignHCenter}, {30, Qt::AlignHCenter}});
    memo->setPlainText(u"first row\nsecond row"_s);
    memo->setStatusLink(&bar);
    memo->UpdateCaretStatus();
    const QPoint target = CharsBox(*memo, 13, 1).center();

    QTest::mousePress(memo->viewport(), Qt::LeftButton, {}, target);
    QCOMPARE(Panels(bar), u"1:0"_s);
    QTest::mouseRelease(memo->viewport(), Qt::LeftButton, {}, target);
    QCOMPARE(Panels(bar), u"2:3"_s);
}

void TestMemo::nothingIsWrittenBeforeStatusLink()
{
    auto memo = MakeMemo(true);
    PanelStatusBar bar({{450, Qt::AlignLeft}, {30, Qt::AlignHCenter}, {30, Qt::AlignHCenter}});
    QTest::keyClicks(memo.get(), u"ab"_s);
    QTest::keyClick(memo.get(), Qt::Key_Left);
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    memo->UpdateCaretStatus();
    QCOMPARE(Panels(bar), u":"_s);

    memo->setStatusLink(&bar);
    QTest::keyClick(memo.get(), Qt::Key_End);
    QCOMPARE(Panels(bar), u"1:2"_s);
}

// The editor lays out only what it shows; the caret row must still count every wrapped row above.
void TestMemo::displayRowsOfALongDocument()
{
    auto memo = MakeMemo(true, {400, 200});
    const int capacity = RowCapacity(*memo);
    const QString line = QString(capacity + 5, u'x'); // two display rows
    constexpr int lines = 5000;
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << line;
    memo->setPlainText(text.join(u'\n'));
    memo->moveCursor(QTextCursor::End);
    QCOMPARE(memo->CaretLine(), 2 * lines - 1);
    QCOMPARE(memo->CaretColumn(), 5);
    QVERIFY(memo->FirstVisibleLine() > 2 * lines - memo->VisibleLineCount() - 2);

    memo->resize(memo->width() * 2, memo->height()); // now every line fits on one row
    QCoreApplication::processEvents();
    QCOMPARE(memo->CaretLine(), lines - 1);
    QCOMPARE(memo->CaretColumn(), capacity + 5);

    memo->moveCursor(QTextCursor::Start);
    memo->textCursor().insertText(QString(10 * capacity, u'y')); // the first line takes 5 rows or more
    memo->moveCursor(QTextCursor::End);
    QVERIFY2(memo->CaretLine() >= lines + 3, qPrintable(QString::number(memo->CaretLine())));
}

// Counting the rows above the caret of a long wrapped document must not hold up the key that
// moved it: the panel follows in slices until it shows the exact row.
void TestMemo::caretPanelCatchesUpOnALongDocument()
{
    auto memo = MakeMemo(true, {400, 200});
    PanelStatusBar bar({{450, Qt::AlignLeft}, {30, Qt::AlignHCenter}, {30, Qt::AlignHCenter}});
    memo->setStatusLink(&bar);
    constexpr int lines = 60000;
    memo->setPlainText(QStringList(lines, QString(RowCapacity(*memo) + 5, u'x')).join(u'\n'));
    QElapsedTimer clock;
    clock.start();
    memo->moveCursor(QTextCursor::End);
    memo->UpdateCaretStatus();
    QVERIFY2(clock.elapsed() < 400, qPrintable(QString::number(clock.elapsed())));
    QTRY_COMPARE_WITH_TIMEOUT(Panels(bar), u"%1:5"_s.arg(2 * lines), 60000);
}

void TestMemo::countedRowsMatchAFreshCount_data()
{
    using Change = std::function<void(TMemo&)>;
    QTest::addColumn<Change>("change");
    QTest::addColumn<double>("caretAt"); // where the caret goes after the change, as a share of the text

    const auto typeAt = [](double at, const QString& text) {
        return [=](TMemo& memo) {
            PutCaret(memo, int(at * (memo.document()->characterCount() - 1)));
            memo.textCursor().insertText(text);
        };
    };
    const QString longWord(300, u'w');
    QTest::newRow("wrapping word typed at the start") << Change(typeAt(0, longWord)) << 1.0;
    QTest::newRow("wrapping word typed in the middle") << Change(typeAt(0.5, longWord)) << 1.0;
    QTest::newRow("wrapping word typed at the end") << Change(typeAt(1, longWord)) << 0.75;
    QTest::newRow("line break typed in the middle") << Change(typeAt(0.5, u"\n"_s)) << 1.0;
    QTest::newRow("wrapping lines pasted in the middle")
        << Change(typeAt(0.5, u"\n"_s + longWord + u"\n"_s + longWord + u"\n"_s)) << 1.0;
    QTest::newRow("lines pasted at the start") << Change(typeAt(0, u"a\n"_s.repeated(50) + longWord)) << 0.5;
    QTest::newRow("middle lines deleted") << Change([](TMemo& memo) {
        QTextCursor cursor(memo.document()->findBlockByNumber(100));
        cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 30);
        cursor.removeSelectedText();
    }) << 1.0;
    QTest::newRow("narrower view") << Change([](TMemo& memo) { memo.resize(memo.width() - 37, memo.height()); })
                                   << 1.0;
    QTest::newRow("wider view") << Change([](TMemo& memo) { memo.resize(memo.width() + 53, memo.height()); })
                                << 0.5;
    QTest::newRow("bigger font") << Change([](TMemo& memo) { memo.setFont(QFont(u"DejaVu Sans Mono"_s, 13)); })
                                 << 1.0;
    QTest::newRow("proportional font") << Change([](TMemo& memo) { memo.setFont(QFont(u"DejaVu Sans"_s, 9)); })
                                       << 1.0;
    QTest::newRow("word wrap off") << Change([](TMemo& memo) { memo.setLineWrapMode(QPlainTextEdit::NoWrap); })
                                   << 1.0;
    QTest::newRow("word wrap off and on") << Change([](TMemo& memo) {
        memo.setLineWrapMode(QPlainTextEdit::NoWrap);
        memo.CaretLine();
        memo.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    }) << 1.0;
}

// However the rows were counted and cached before a change, the caret row, its column and the
// first visible row afterwards are those of a count that lays out every block afresh.
void TestMemo::countedRowsMatchAFreshCount()
{
    QFETCH(std::function<void(TMemo&)>, change);
    QFETCH(double, caretAt);
    auto memo = MakeMemo(true, {400, 200});
    memo->setPlainText(MixedDocument(RowCapacity(*memo), 900));
    memo->moveCursor(QTextCursor::End);
    memo->CaretLine();
    PutCaret(*memo, memo->document()->characterCount() / 3);
    memo->CaretLine();

    change(*memo);
    QCoreApplication::processEvents();
    PutCaret(*memo, int(caretAt * (memo->document()->characterCount() - 1)));
    memo->ensureCursorVisible();
    QCoreApplication::processEvents();
    const int caretLine = memo->CaretLine();
    const int caretColumn = memo->CaretColumn();
    const int firstVisible = memo->FirstVisibleLine();

    const int caret = memo->textCursor().position();
    QCOMPARE(caretLine, FullRowOf(*memo, caret));
    const QTextBlock block = memo->document()->findBlock(caret);
    QCOMPARE(caretColumn, caret - block.position() - block.layout()->lineForTextPosition(caret - block.position()).textStart());
    QCOMPARE(firstVisible, FullRowOf(*memo, memo->cursorForPosition(QPoint(2, 0)).position()));
}

void TestMemo::everyCountedBlockHasItsLayoutsRows_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("width");
    QTest::newRow("monospace") << QFont(u"DejaVu Sans Mono"_s, 10) << 400;
    QTest::newRow("bigger monospace, narrow view") << QFont(u"DejaVu Sans Mono"_s, 13) << 230;
    QTest::newRow("proportional") << QFont(u"DejaVu Sans"_s, 9) << 400;
    QTest::newRow("proportional serif, wide view") << QFont(u"DejaVu Serif"_s, 11) << 700;
}

// Counting rows without laying blocks out must give each block the rows its layout gives it.
void TestMemo::everyCountedBlockHasItsLayoutsRows()
{
    QFETCH(QFont, font);
    QFETCH(int, width);
    auto memo = MakeMemo(true, {width, 200});
    memo->setFont(font);
    const int capacity = RowCapacity(*memo);
    memo->setPlainText(RandomWrappingText(2009, capacity, 3000));
    memo->moveCursor(QTextCursor::End);
    memo->CaretLine();
    QList<int> counted;
    for (QTextBlock b = memo->document()->firstBlock(); b.isValid(); b = b.next())
        counted << b.lineCount();
    QAbstractTextDocumentLayout* layout = memo->document()->documentLayout();
    for (QTextBlock b = memo->document()->firstBlock(); b.isValid(); b = b.next()) {
        b.clearLayout();
        layout->blockBoundingRect(b);
        QVERIFY2(b.layout()->lineCount() == counted[b.blockNumber()],
                 qPrintable(u"%1 rows counted, %2 laid out: %3"_s.arg(counted[b.blockNumber()])
                                .arg(b.layout()->lineCount())
                                .arg(b.text())));
    }
}

// Between two characters of the plain alphabet that are not spaces the layout never breaks a row,
// so such text wraps at its spaces alone.
void TestMemo::simpleTextBreaksOnlyAfterSpaces()
{
    QString alphabet;
    for (char16_t c = 1; c < 0x500; ++c)
        if (ov::HasSimpleBreaks(std::u16string_view(&c, 1)))
            alphabet += QChar(c);
    QCOMPARE(alphabet.size(), 2 * 26 + 10 + 6 + 2 * 33);
    std::mt19937 random(1251);
    int simple = 0;
    for (int round = 0; round < 4000; ++round) {
        QString text;
        const int length = int(random() % 60);
        for (int i = 0; i < length; ++i)
            text += alphabet[int(random() % unsigned(alphabet.size()))];
        if (!ov::HasSimpleBreaks(Utf16(text)))
            continue;
        ++simple;
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
        for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < text.size(); at = breaks.toNextBoundary())
            QVERIFY2(text[at - 1] == u' ', qPrintable(u"break at %1 in \"%2\""_s.arg(at).arg(text)));
    }
    QVERIFY(simple > 1000);
}

void TestMemo::visibleLineCountIsHeightOverFontHeightPlusTwo()
{
    auto memo = MakeMemo(true, {400, 300});
    const int rowPixels = QFontInfo(memo->font()).pixelSize() + 2; // 15 for the 10-point font at 96 dpi
    QCOMPARE(memo->VisibleLineCount(), 300 / rowPixels);
    memo->resize(400, 2 * rowPixels - 1);
    QCOMPARE(memo->VisibleLineCount(), 1);
}

void TestMemo::shiftEnterMakesAnOrdinaryLineBreak()
{
    auto memo = MakeMemo(true);
    QTest::keyClicks(memo.get(), u"ab"_s);
    QTest::keyClick(memo.get(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(memo.get(), Qt::Key_Enter, Qt::ShiftModifier);
    QTest::keyClicks(memo.get(), u"c"_s);
    QCOMPARE(memo->toPlainText(), u"ab\n\nc"_s);
    QCOMPARE(memo->document()->blockCount(), 3);
}

void TestMemo::colouringTakesNoFontStyle_data()
{
    QTest::addColumn<QString>("style");
    for (const char* style : {"bold", "italic", "underline", "strike-out", "all four"})
        QTest::newRow(style) << QString::fromLatin1(style);
}

// One plain word, drawn where its row starts: in a styled font it must look exactly as in the
// regular font of the same face and size.
void TestMemo::colouringTakesNoFontStyle()
{
    QFETCH(QString, style);
    auto memo = MakeMemo(true);
    memo->setPlainText(u"Home"_s);
    const QImage regular = Paint(*memo);
    QFont styled = memo->font();
    const bool all = style == u"all four"_s;
    styled.setBold(all || style == u"bold"_s);
    styled.setItalic(all || style == u"italic"_s);
    styled.setUnderline(all || style == u"underline"_s);
    styled.setStrikeOut(all || style == u"strike-out"_s);
    memo->setFont(styled);
    QVERIFY(InksIn(regular, regular.rect()) == u"black"_s);
    QCOMPARE(Paint(*memo), regular);
}

void TestMemo::everyCharacterIsAGlyphOfItsOwn_data()
{
    QTest::addColumn<QString>("family");
    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"})
        QTest::newRow(family) << QString::fromLatin1(family);
}

// The editor lays its text out unshaped, which keeps typing on a long line quick: no ligature
// joins letters, whichever font the user picks after the editor was made.
void TestMemo::everyCharacterIsAGlyphOfItsOwn()
{
    QFETCH(QString, family);
    auto memo = MakeMemo(true);
    memo->setFont(QFont(family, 12));
    const QString text = u"office afflux fjord ffl"_s;
    memo->setPlainText(text);
    memo->viewport()->grab();
    const QTextLine row = memo->document()->firstBlock().layout()->lineAt(0);
    QCOMPARE(row.textLength(), text.size());
    qsizetype glyphs = 0;
    for (const QGlyphRun& run : row.glyphRuns())
        glyphs += run.glyphIndexes().size();
    QCOMPARE(glyphs, text.size());
}

// Opening a file sets the whole text anew; with the view scrolled down, the scroll bar moves
// while the old text is gone and the new one not yet in.
void TestMemo::newTextWhileScrolledDown()
{
    auto memo = MakeMemo(true);
    PanelStatusBar bar({{450, Qt::AlignLeft}, {30, Qt::AlignHCenter}, {30, Qt::AlignHCenter}});
    memo->setStatusLink(&bar);
    memo->setPlainText(u"line\n"_s.repeated(2000));
    memo->moveCursor(QTextCursor::End);
    memo->setPlainText(u"other"_s);
    QCOMPARE(memo->toPlainText(), u"other"_s);
    QCOMPARE(Panels(bar), u"1:0"_s);
}

void TestMemo::keysTypedTogetherOnALongLine_data()
{
    QTest::addColumn<bool>("click");
    QTest::newRow("then Ctrl+Home") << false;
    QTest::newRow("then a click") << true;
}

// Keys that reach a long line with no pass of the event loop between them go in as one edit,
// and whatever the user does next finds them in the text, where they were typed.
void TestMemo::keysTypedTogetherOnALongLine()
{
    QFETCH(bool, click);
    auto memo = MakeMemo(true);
    const QString line = LongLine();
    memo->setPlainText(line);
    QTest::keyClick(memo.get(), Qt::Key_End, Qt::ControlModifier);
    QSignalSpy edits(memo->document(), &QTextDocument::contentsChange);
    QTest::keyClicks(memo.get(), u"abc"_s);
    if (click)
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    else
        QTest::keyClick(memo.get(), Qt::Key_Home, Qt::ControlModifier);
    const int at = memo->textCursor().position();
    QTest::keyClicks(memo.get(), u"d"_s);
    QTRY_COMPARE(edits.count(), 2);
    QVERIFY(at < line.size());
    QVERIFY(click || at == 0);
    QString text = memo->toPlainText();
    QCOMPARE(text.mid(at, 1), u"d"_s);
    QCOMPARE(text.remove(at, 1), line + u"abc"_s);
}

// Bursts of keys go in one at a time, but Undo still takes the whole run back, as on a short line,
// and Redo puts it in again.
void TestMemo::aRunOfTypingOnALongLineIsOneEdit()
{
    auto memo = MakeMemo(true);
    const QString line = LongLine();
    memo->setPlainText(line);
    QString typed;
    for (const QString& burst : {u"ab"_s, u"c"_s, u"de"_s}) {
        QTest::keyClicks(memo.get(), burst);
        typed += burst;
        QTRY_COMPARE(memo->toPlainText(), typed + line);
    }
    memo->Undo();
    QCOMPARE(memo->toPlainText(), line);
    QVERIFY(!memo->CanUndo()); // the text was set as a whole before
    memo->Redo();
    QCOMPARE(memo->toPlainText(), u"abcde"_s + line);
}

void TestMemo::keysWaitingOnALongLineGoInWhereTyped_data()
{
    QTest::addColumn<MemoAction>("action");
    QTest::addColumn<QString>("expected");
    const QString typed = LongLine() + u"abc"_s;
    const auto select = [](TMemo& memo, int from, int to) {
        QTextCursor cursor = memo.textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        memo.setTextCursor(cursor);
    };
    QTest::newRow("nothing: the text is read") << MemoAction([](TMemo&) {}) << typed;
    QTest::newRow("a command selects, then Delete") << MemoAction([=](TMemo& memo) {
        select(memo, 0, 5);
        QTest::keyClick(&memo, Qt::Key_Delete);
    }) << typed.mid(5);
    QTest::newRow("a command moves the caret, then a key") << MemoAction([=](TMemo& memo) {
        select(memo, 0, 0);
        QTest::keyClick(&memo, Qt::Key_D);
    }) << u"d"_s + typed;
    QTest::newRow("a dialog inserts at a new caret") << MemoAction([=](TMemo& memo) {
        select(memo, 0, 0);
        memo.InsertAtCaret(u"^br^"_s);
    }) << u"^br^"_s + typed;
    QTest::newRow("Undo") << MemoAction([](TMemo& memo) { memo.Undo(); }) << LongLine();
}

// Keys waiting to go in on a long line belong where they were typed: a command that moves the
// caret or changes or reads the text before they are in finds them there.
void TestMemo::keysWaitingOnALongLineGoInWhereTyped()
{
    QFETCH(MemoAction, action);
    QFETCH(QString, expected);
    auto memo = MakeMemo(true);
    memo->setPlainText(LongLine());
    QTest::keyClick(memo.get(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(memo.get(), u"abc"_s);
    action(*memo);
    const std::u16string_view text = memo->RawText();
    QCOMPARE(QStringView(text.data(), qsizetype(text.size())), expected);
    QCoreApplication::processEvents();
    QCOMPARE(memo->toPlainText(), expected);
}

QTEST_MAIN(TestMemo)
#include "tst_memo.moc"
