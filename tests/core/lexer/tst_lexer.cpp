/*
 * Checks that a row of bytes is cut into the same delimiter runs, keywords, numbers and words by
 * every route the lexer offers: the fast cutter, the byte-by-byte one, and a loop over SplitToken.
 * Rows written by hand carry their expected pieces, and each route must produce them. Generated
 * and corpus rows carry none, so there the byte-by-byte cutter is the reference for each mask way
 * available on the machine. The random generator has a fixed seed, so a failing row comes back on
 * the next run.
 */
#include "lexer/Lexer.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

using ov::TokenKind;

namespace {

// A row's pieces written as "kind:text" joined by spaces: D delimiter run, K keyword,
// N number, W plain word; cut by CutRow, or by the byte-by-byte reference.
QString Describe(const std::string& row, bool byteByByte = false)
{
    QStringList parts;
    const auto describe = [&](const ov::RowPiece& piece) {
        // Indexed by the number of the TokenKind, so the letters must stand in the order of its
        // values. The same table is in DescribeWithSplitToken and has to change along with this
        // one.
        static const char kinds[] = {'D', 'K', 'N', 'W'};
        // Latin-1 turns each byte into one character of the same value, so byte 0xA8 shows as
        // U+00A8 and a NUL stays in the text.
        parts << QString(QChar::fromLatin1(kinds[int(piece.kind)])) + u':'
                     + QString::fromLatin1(row.substr(piece.offset, piece.length));
    };
    if (byteByByte)
        ov::CutRowByteByByte(row, describe);
    else
        ov::CutRow(row, describe);
    return parts.join(u' ');
}

// The same row cut with SplitToken, handing out pieces the way the editor's loop does.
QString DescribeWithSplitToken(const std::string& row)
{
    QStringList parts;
    std::string rest = row, delims, word;
    const auto add = [&](char kind, const std::string& text) {
        // SplitToken leaves the delimiters empty when the text starts with a word, while CutRow
        // reports no piece there; skipping empty text makes the two lists comparable.
        if (!text.empty())
            parts << QString(QChar::fromLatin1(kind)) + u':' + QString::fromLatin1(text);
    };
    ov::SplitToken(rest, delims, word);
    // An empty word means that the row is used up. For "^br^" the first call gives "^" and "br",
    // the second "^" and no word, which ends the loop.
    while (!word.empty()) {
        add('D', delims);
        static const char kinds[] = {'D', 'K', 'N', 'W'};
        add(kinds[int(ov::Classify(word))], word);
        ov::SplitToken(rest, delims, word);
    }
    // Delimiters at the end of a row come together with the empty word that stops the loop, so
    // they are added here; without this "Hi!?" would lose its "!?".
    add('D', delims);
    return parts.join(u' ');
}


// The pieces of `row` as "kind@offset+length" joined by spaces, cut with the classes found the
// way `way` says, or by the byte-by-byte reference when `way` is empty. The row is copied to a
// buffer of its exact size, so that the sanitizer catches a read past its end.
QString PieceList(const std::string& row, std::optional<ov::detail::MaskWay> way)
{
    const std::vector<char> exact(row.begin(), row.end());
    // For an empty row the pointer may be null with a length of zero, and the cutters have to
    // accept that.
    const std::string_view view(exact.data(), exact.size());
    QStringList parts;
    auto add = [&](const ov::RowPiece& piece) {
        // Offsets and lengths are compared here, not only text: "^br^" gives "0@0+1 1@1+2 0@3+1".
        // A piece with the right bytes from the wrong place therefore shows as a difference.
        parts << u"%1@%2+%3"_s.arg(int(piece.kind)).arg(piece.offset).arg(piece.length);
    };
    if (way)
        ov::detail::CutRowWith(*way, view, add);
    else
        ov::CutRowByteByByte(view, add);
    return parts.join(u' ');
}

// A row of `length` bytes from keywords in random case, digits, delimiter runs, arbitrary bytes
// and, when `longRuns`, runs of hundreds of bytes of one class, so that pieces cross the edges
// of the 64- and 256-byte groups the cutter works in.
std::string RandomRow(std::mt19937& random, std::size_t length, bool longRuns)
{
    std::string row;
    // Gives 0 to n - 1, so n must not be zero.
    const auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
    while (row.size() < length) {
        // With four choices the default branch is out of reach; the fifth choice opens it for long
        // runs.
        switch (pick(longRuns ? 5 : 4)) {
        case 0:
            // Each letter gets its own coin toss for case. The arithmetic holds only while the
            // table's keywords consist of lower-case ASCII letters.
            for (char c : ov::KeywordTable[pick(ov::KeywordTable.size())])
                row += pick(2) ? char(c - 'a' + 'A') : c;
            break;
        case 1:
            for (std::size_t n = 1 + pick(4); n > 0; --n)
                row += char('0' + pick(10));
            break;
        case 2:
            for (std::size_t n = 1 + pick(3); n > 0; --n)
                row += "^ .:/[]?\xa8\xb7"[pick(10)];
            break;
        case 3:
            for (std::size_t n = 1 + pick(12); n > 0; --n)
                row += char(pick(256));
            break;
        default:
            // A run is 100 to 399 bytes of one letter, one digit or one caret, hence a single
            // word, number or delimiter piece unless its neighbours join it.
            row.append(100 + pick(300), "a7^"[pick(3)]);
        }
    }
    // The last item may overshoot, so it is cut off wherever the length falls, even inside a
    // keyword.
    row.resize(length);
    return row;
}

// Travels through the test table as an int and is cast back in the test.
enum class Rows { FuzzCorpus, EveryLengthTo200, LongRows, EveryByte };

std::vector<std::string> MakeRows(Rows which)
{
    std::vector<std::string> rows;
    // Seeded anew on each call, so all mask ways are tried on the same rows.
    std::mt19937 random(2009);
    switch (which) {
    case Rows::FuzzCorpus:
        // Each corpus file is one row as a whole, line breaks included. A missing directory gives
        // an empty list, which the test reports as a failure.
        for (const QFileInfo& file : QDir(QStringLiteral(OV_LEXER_CORPUS)).entryInfoList(QDir::Files)) {
            QFile in(file.filePath());
            if (in.open(QIODevice::ReadOnly))
                rows.push_back(in.readAll().toStdString());
        }
        break;
    case Rows::EveryLengthTo200:
        for (std::size_t length = 0; length <= 200; ++length)
            for (int i = 0; i < 16; ++i)
                rows.push_back(RandomRow(random, length, false));
        break;
    case Rows::LongRows:
        // Lengths just below, at and above 256, and on both sides of 512, put the end of the row
        // next to a group's edge.
        for (std::size_t length : {255, 256, 257, 511, 513, 1000, 4096})
            for (int i = 0; i < 16; ++i)
                rows.push_back(RandomRow(random, length, true));
        break;
    case Rows::EveryByte:
        rows.emplace_back();
        for (int b = 0; b < 256; ++b) {
            rows.back() += char(b);
            rows.emplace_back(1, char(b));
        }
        break;
    }
    return rows;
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
    void fastCuttingMatchesByteByByte_data();
    void fastCuttingMatchesByteByByte();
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
    QTest::newRow("keyword in mixed case") << QByteArray("uRl Url") << u"K:uRl D:  K:Url"_s;
    QTest::newRow("longer word is no keyword") << QByteArray("urls") << u"W:urls"_s;
    // The explicit length 2 keeps the NUL in the row; without it the array would end at "u".
    QTest::newRow("keyword with a NUL after it is no keyword") << QByteArray("u\0", 2) << u"W:u\0"_s;
    QTest::newRow("longest keyword in upper case") << QByteArray("ALTERNATE") << u"K:ALTERNATE"_s;
    // Same length as the keyword and one byte off, so a comparison that left out the first byte
    // would wrongly answer K. The next row does this for the last byte.
    QTest::newRow("longest keyword with its first byte changed") << QByteArray("blternate") << u"W:blternate"_s;
    QTest::newRow("longest keyword with its last byte changed") << QByteArray("alternatf") << u"W:alternatf"_s;
    QTest::newRow("longest keyword behind one more byte") << QByteArray("^xalternate^") << u"D:^ W:xalternate D:^"_s;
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
    QCOMPARE(Describe(bytes, true), pieces);
    QCOMPARE(DescribeWithSplitToken(bytes), pieces);
}

void TestLexer::splitTokenContract()
{
    // The outputs start with junk to show that SplitToken replaces them and does not append.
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

    // On an empty rest the "?!" of the call before must be gone as well, or a caller would add it
    // twice.
    ov::SplitToken(rest, delims, word);
    QVERIFY(delims.empty() && word.empty() && rest.empty());
}

void TestLexer::everyByteAgainstTheDelimiterSet()
{
    // Written out as numbers, independent of the lexer's own table. TAB (9), "<" (60), ">" (62),
    // "@" (64) and "_" (95) are absent, so they belong to words.
    const std::set<int> delimiters{32,  33,  34,  37,  39,  40,  41,  42,  43,  44,  45,  46,
                                   47,  58,  59,  61,  63,  91,  92,  93,  94,  96,  123, 125,
                                   161, 168, 170, 183, 186, 191};
    for (int byte = 0; byte < 256; ++byte) {
        const bool expected = delimiters.count(byte) != 0;
        QVERIFY2(ov::IsDelimiter(static_cast<unsigned char>(byte)) == expected,
                 qPrintable(u"byte %1"_s.arg(byte)));
        const std::string row(1, char(byte));
        int pieces = 0;
        ov::CutRow(row, [&](const ov::RowPiece& piece) {
            ++pieces;
            // A failed QCOMPARE returns from the lambda only; the failure is recorded and the
            // count below is still checked.
            QCOMPARE(piece.kind == TokenKind::Delimiters, expected);
        });
        // Without the count, a cutter that reported nothing would pass, as the check in the lambda
        // would not run.
        QCOMPARE(pieces, 1);
    }
}

void TestLexer::keywordsIgnoreAsciiCaseOnly()
{
    for (std::string_view keyword : ov::KeywordTable) {
        std::string upper(keyword);
        for (char& c : upper)
            c = char(c - 'a' + 'A');
        QVERIFY(ov::IsKeyword(keyword));
        QVERIFY(ov::IsKeyword(upper));
    }
    QVERIFY(!ov::IsKeyword(""));
    QVERIFY(!ov::IsKeyword("alternates"));
    // No bytes at all count as a number but not as a keyword, so code that needs a digit has to
    // test for an empty word itself.
    QVERIFY(ov::IsNumber(""));
    QVERIFY(!ov::IsNumber("1 "));
}

void TestLexer::fastCuttingMatchesByteByByte_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<int>("rows");
    const std::vector<ov::detail::NamedMaskWay> ways = ov::detail::AvailableMaskWays();
    const std::pair<const char*, Rows> families[] = {{"fuzz corpus", Rows::FuzzCorpus},
                                                     {"random rows of every length 0-200", Rows::EveryLengthTo200},
                                                     {"long rows across 256-byte groups", Rows::LongRows},
                                                     {"every byte value", Rows::EveryByte}};
    // The table holds an index into the list of ways, so AvailableMaskWays must give the same
    // order when the test asks again.
    for (int way = 0; way < int(ways.size()); ++way)
        for (const auto& [name, rows] : families)
            QTest::addRow("%s: %s", ways[std::size_t(way)].name, name) << way << int(rows);
}

void TestLexer::fastCuttingMatchesByteByByte()
{
    QFETCH(int, way);
    QFETCH(int, rows);
    const ov::detail::MaskWay mask = ov::detail::AvailableMaskWays()[std::size_t(way)].way;
    const std::vector<std::string> cases = MakeRows(Rows(rows));
    // Otherwise a corpus without readable files would pass with nothing compared.
    QVERIFY(!cases.empty());
    for (const std::string& row : cases) {
        const QString expected = PieceList(row, std::nullopt);
        const QString got = PieceList(row, mask);
        // The row is printed in hex because it may hold control bytes and NULs.
        QVERIFY2(got == expected, qPrintable(u"row %1\n got: %2\nwant: %3"_s.arg(
                                      QString::fromLatin1(QByteArray::fromStdString(row).toHex(' ')), got, expected)));
    }
}

QTEST_APPLESS_MAIN(TestLexer)
#include "tst_lexer.moc"
