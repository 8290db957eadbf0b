/*
 * Checks how a row of bytes is cut into delimiter runs, keywords, numbers and plain words by two
 * routes that must agree: CutRow with a callback, and repeated SplitToken calls with Classify on
 * each word. Both results are written in the same "kind:text" notation, so one table of expected
 * values serves both. Further tests pin down what SplitToken leaves in its arguments, try each
 * byte value as a delimiter, and probe the limits of the keyword and number checks.
 */
#include "editor/Lexer.h"

#include <QTest>

using namespace Qt::StringLiterals;

#include <set>
#include <string>
#include <vector>

using ov::TokenKind;

namespace {

// A row's pieces written as "kind:text" joined by spaces: D delimiter run, K keyword,
// N number, W plain word.
QString Describe(const std::string& row)
{
    QStringList parts;
    ov::CutRow(row, [&](const ov::Piece& piece) {
        // Indexed by the numeric value of the piece's kind, so the letters must stand in the order
        // of the enumerators. The table in DescribeWithSplitToken() depends on the same order.
        static const char kinds[] = {'D', 'K', 'N', 'W'};
        // Latin-1 gives each byte the code point of the same value, so bytes above 127 stay
        // visible one for one in the expected strings.
        parts << QString(QChar::fromLatin1(kinds[int(piece.kind)])) + u':'
                     + QString::fromLatin1(row.substr(piece.offset, piece.length));
    });
    return parts.join(u' ');
}

// The same row cut with SplitToken, handing out pieces the way the editor's loop does.
QString DescribeWithSplitToken(const std::string& row)
{
    QStringList parts;
    std::string rest = row, delims, word;
    // Skips empty text: a row that starts with a word has no delimiters in front of it, and CutRow
    // is expected to report no piece there.
    const auto add = [&](char kind, const std::string& text) {
        if (!text.empty())
            parts << QString(QChar::fromLatin1(kind)) + u':' + QString::fromLatin1(text);
    };
    ov::SplitToken(rest, delims, word);
    // An empty word marks the end of the row. For "Hi!?" the first call gives "Hi", the second
    // gives "!?" with no word, and the loop stops with those delimiters still to be added below.
    while (!word.empty()) {
        add('D', delims);
        static const char kinds[] = {'D', 'K', 'N', 'W'};
        add(kinds[int(ov::Classify(word))], word);
        ov::SplitToken(rest, delims, word);
    }
    add('D', delims);
    return parts.join(u' ');
}

} // namespace

class TestLexer : public QObject {
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void splitTokenContract();
    void everyByteAgainstTheDelimiterSet();
    void keywordsIgnoreAsciiCaseOnly();
};

void TestLexer::rows_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("pieces");
    QTest::newRow("empty row yields nothing") << QByteArray() << QString();
    QTest::newRow("only delimiters: one run") << QByteArray("^^^ ") << u"D:^^^ "_s;
    QTest::newRow("link tag") << QByteArray("^url^a.b^Text^")
                              << u"D:^ K:url D:^ W:a D:. W:b D:^ W:Text D:^"_s;
    QTest::newRow("line break tag") << QByteArray("^br^") << u"D:^ K:br D:^"_s;
    QTest::newRow("keyword in upper case") << QByteArray("URL") << u"K:URL"_s;
    // The delimiter here is itself a space, and join() adds another, hence the two spaces before
    // the second K.
    QTest::newRow("keyword in mixed case") << QByteArray("uRl Url") << u"K:uRl D:  K:Url"_s;
    QTest::newRow("longer word is no keyword") << QByteArray("urls") << u"W:urls"_s;
    // The length is given because the byte array would otherwise end at the NUL and hold just "u",
    // a keyword.
    QTest::newRow("keyword with a NUL after it is no keyword") << QByteArray("u\0", 2) << u"W:u\0"_s;
    QTest::newRow("longest keyword in upper case") << QByteArray("ALTERNATE") << u"K:ALTERNATE"_s;
    QTest::newRow("image number glued to format") << QByteArray("^jpg123^") << u"D:^ W:jpg123 D:^"_s;
    QTest::newRow("original-size format alone") << QByteArray("^jpgo^") << u"D:^ K:jpgo D:^"_s;
    QTest::newRow("year is a number") << QByteArray("2009") << u"N:2009"_s;
    QTest::newRow("digits then letter") << QByteArray("12a") << u"W:12a"_s;
    QTest::newRow("decimal point cuts numbers") << QByteArray("1.5") << u"N:1 D:. N:5"_s;
    QTest::newRow("angle brackets are word characters") << QByteArray("a<b>c") << u"W:a<b>c"_s;
    QTest::newRow("TAB is a word character") << QByteArray("a\tb") << u"W:a\tb"_s;
    QTest::newRow("underscore and at sign stay in the word") << QByteArray("a_b@c") << u"W:a_b@c"_s;
    QTest::newRow("row ends in punctuation") << QByteArray("Hi!?") << u"W:Hi D:!?"_s;
    QTest::newRow("Cyrillic Yo (168) cuts a word")
        << QByteArray("\xc5\xf9\xa8\xe6") << u"W:\u00c5\u00f9 D:\u00a8 W:\u00e6"_s;
}

void TestLexer::rows()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, pieces);
    const std::string bytes = row.toStdString();
    QCOMPARE(Describe(bytes), pieces);
    QCOMPARE(DescribeWithSplitToken(bytes), pieces);
}

void TestLexer::splitTokenContract()
{
    // The outputs start with leftovers so that the test shows them being overwritten; rest is both
    // input and output.
    std::string rest = "  ab,c", delims = "x", word = "y";
    ov::SplitToken(rest, delims, word);
    QCOMPARE(delims, std::string("  "));
    QCOMPARE(word, std::string("ab"));
    QCOMPARE(rest, std::string(",c"));

    rest = "?!";
    ov::SplitToken(rest, delims, word);
    QCOMPARE(delims, std::string("?!"));
    QVERIFY(word.empty());
    QVERIFY(rest.empty());

    // Calling again on an exhausted row must give three empty strings, a stable end state for
    // loops that stop on an empty word.
    ov::SplitToken(rest, delims, word);
    QVERIFY(delims.empty() && word.empty() && rest.empty());
}

void TestLexer::everyByteAgainstTheDelimiterSet()
{
    const std::set<int> delimiters{32,  33,  34,  37,  39,  40,  41,  42,  43,  44,  45,  46,
                                   47,  58,  59,  61,  63,  91,  92,  93,  94,  96,  123, 125,
                                   161, 168, 170, 183, 186, 191};
    // An int can reach 256 and end the loop; an unsigned char would wrap from 255 to 0.
    for (int byte = 0; byte < 256; ++byte) {
        const bool expected = delimiters.count(byte) != 0;
        QVERIFY2(ov::IsDelimiter(static_cast<unsigned char>(byte)) == expected,
                 qPrintable(u"byte %1"_s.arg(byte)));
        const std::string row(1, char(byte));
        int pieces = 0;
        ov::CutRow(row, [&](const ov::Piece& piece) {
            ++pieces;
            QCOMPARE(piece.kind == TokenKind::Delimiters, expected);
        });
        // Without this count, a CutRow that reported nothing would pass, since the comparison
        // inside the callback would not run.
        QCOMPARE(pieces, 1);
    }
}

void TestLexer::keywordsIgnoreAsciiCaseOnly()
{
    for (std::string_view keyword : ov::KeywordTable) {
        std::string upper(keyword);
        // The shift is right for a to z, so it relies on the table holding lower-case ASCII
        // letters and nothing else.
        for (char& c : upper)
            c = char(c - 'a' + 'A');
        QVERIFY(ov::IsKeyword(keyword));
        QVERIFY(ov::IsKeyword(upper));
    }
    QVERIFY(!ov::IsKeyword(""));
    QVERIFY(!ov::IsKeyword("alternates"));
    // With no character to object to, the empty string passes as a number. Code that classifies
    // words has to rule out empty ones first, as the loop in DescribeWithSplitToken() does.
    QVERIFY(ov::IsNumber(""));
    QVERIFY(!ov::IsNumber("1 "));
}

QTEST_APPLESS_MAIN(TestLexer)
#include "tst_lexer.moc"
