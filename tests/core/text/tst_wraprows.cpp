/*
 * Drives row counting and the finding of simple break points over tables of short strings, with no
 * real font or widget involved. For counting, Line() turns a string into per-character measures
 * and the result is compared with an expected number of rows. For breaks, the text is first asked
 * whether it qualifies, and for a text that does, the spaces and break positions are compared one
 * by one.
 */
#include "text/WrapRows.h"

#include <QTest>

#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A line where every character is 10 wide; 'f' has ink 3 past its advance; a line may break
// after a run of spaces and after '/'.
std::vector<ov::WrapChar> Line(const std::string& text)
{
    std::vector<ov::WrapChar> chars(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        chars[i].advance = 10;
        chars[i].overhang = text[i] == 'f' ? 3 : 0;
        chars[i].space = text[i] == ' ';
        // The break belongs to the first non-space after the run: in "aaa bbb" index 4 alone is
        // set. Testing i > 0 first keeps text[i - 1] in range.
        chars[i].breakBefore = i > 0 && text[i] != ' ' && (text[i - 1] == ' ' || text[i - 1] == '/');
    }
    return chars;
}

} // namespace

class TestWrapRows : public QObject {
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void simpleBreaks_data();
    void simpleBreaks();
};

void TestWrapRows::rows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("maxOverhang");
    QTest::addColumn<int>("rows"); // 0: left to the layout

    QTest::newRow("empty line is one row") << u""_s << 50 << 0 << 1;
    QTest::newRow("two words that just fit") << u"aaa bbb"_s << 70 << 0 << 1;
    // Seven characters of 10 make 70, so a width of 69 is short by one unit and the second word
    // moves down.
    QTest::newRow("one unit short wraps the second word") << u"aaa bbb"_s << 69 << 0 << 2;
    QTest::newRow("spaces after the last word take no room") << u"aaa bbb    "_s << 70 << 0 << 1;
    QTest::newRow("the space before a word counts with it") << u"aaa bbb ccc"_s << 109 << 0 << 2;
    QTest::newRow("three rows") << u"aaa bbb ccc ddd eee"_s << 70 << 0 << 3;
    QTest::newRow("leading spaces stay on the first row") << u"   aaa bbb"_s << 70 << 0 << 2;
    QTest::newRow("a wrapped row starts at its word") << u"aaaaa     bbbbb ccc"_s << 90 << 0 << 2;
    QTest::newRow("a break after a slash") << u"aaa/bbb"_s << 50 << 0 << 2;
    QTest::newRow("no break inside a word") << u"aaabbb ccc"_s << 60 << 0 << 2;
    // The advances end at 70 and the ink of the last 'f' at 73: a width of 72 wraps the word,
    // while 73 in the next row holds it.
    QTest::newRow("ink near the edge wraps the word") << u"aaa bbf"_s << 72 << 3 << 2;
    QTest::newRow("ink inside the row") << u"aaa bbf"_s << 73 << 3 << 1;
    QTest::newRow("ink is not looked at far from the edge") << u"aaf bbb"_s << 80 << 3 << 1;
    QTest::newRow("word wider than a row") << u"aaaaaaaaaa"_s << 50 << 0 << 0;
    QTest::newRow("second word wider than a row") << u"aa bbbbbbbbbb"_s << 50 << 0 << 0;
    QTest::newRow("spaces wider than a row") << u"a          b"_s << 50 << 0 << 0;
    // The stated maximum of 1 is below the real ink of 3. Advances plus 1 give 71, inside 72, yet
    // the ink reaches 73, and no count is expected.
    QTest::newRow("ink past the edge at the end") << u"aaa bbf"_s << 72 << 1 << 0;
}

void TestWrapRows::rows()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(int, maxOverhang);
    QFETCH(int, rows);
    const std::vector<ov::WrapChar> line = Line(text.toStdString());
    const std::optional<int> counted = ov::CountWrappedRows(line, width, maxOverhang);
    // An absent count becomes 0, which cannot be mistaken for a real one, as even the empty line
    // counts as one row.
    QCOMPARE(counted.value_or(0), rows);
}

void TestWrapRows::simpleBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("simple");
    QTest::addColumn<QList<int>>("breaks");

    QTest::newRow("Russian words and punctuation")
        << u"Привет, мир: 12.5; Ёж ёж"_s << true << QList<int>{8, 13, 19, 22};
    // Index 11, the comma, also follows a space but is not a break; the word after the two spaces,
    // at 6, is.
    QTest::newRow("markup and several spaces") << u"^br^  ^u^x ,a"_s << true << QList<int>{6};
    QTest::newRow("hyphen") << u"что-то"_s << false << QList<int>{};
    QTest::newRow("digit after a comma") << u"a,5"_s << false << QList<int>{};
    QTest::newRow("tab") << u"a\tb"_s << false << QList<int>{};
    QTest::newRow("accented letter") << u"café"_s << false << QList<int>{};
    QTest::newRow("no-break space") << u"a\u00A0b"_s << false << QList<int>{};
}

void TestWrapRows::simpleBreaks()
{
    QFETCH(QString, text);
    QFETCH(bool, simple);
    QFETCH(QList<int>, breaks);
    // The view borrows the string's own UTF-16 storage, so text has to stay alive and unchanged
    // while it is used.
    const std::u16string_view view(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
    QCOMPARE(ov::HasSimpleBreaks(view), simple);
    if (!simple)
        return;
    // One entry for each UTF-16 unit, sized before the call because SimpleBreaks() fills the
    // entries in place.
    std::vector<ov::WrapChar> chars(view.size());
    ov::SimpleBreaks(view, chars);
    QList<int> found;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        QCOMPARE(chars[i].space, view[i] == u' ');
        if (chars[i].breakBefore)
            found << int(i);
    }
    QCOMPARE(found, breaks);
}

QTEST_APPLESS_MAIN(TestWrapRows)
#include "tst_wraprows.moc"
