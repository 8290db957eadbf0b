/*
 * Checks both ways between a document's Windows-1251 bytes and the editor's UTF-16 text: decoding
 * turns every kind of line break into '\n', encoding writes CR LF and puts '?' for what the code
 * page lacks. Table rows pin down exact results for opening and saving. The block-wise encoder is
 * also held against PlainEncoding(), a slow model written in this test: Mismatch() runs both, and
 * CheckDocument() too, and describes the first difference. Around() and RandomText() make the
 * texts for that comparison, the one with chosen characters at chosen places, the other at random.
 */
#include "TestFiles.h"
#include "files/DocumentFile.h"
#include "text/Codepage.h"

#include <QTest>

#include <random>
#include <string>

using namespace Qt::StringLiterals;
using namespace std::string_view_literals;

namespace {

std::string Bytes(const QByteArray& bytes)
{
    return bytes.toStdString();
}

std::optional<std::u16string> Decode(const std::string& bytes)
{
    // One byte gives at most one character, so a buffer as long as the input is enough. CR LF
    // gives a single '\n', which is why the text is cut to the returned size afterwards.
    std::u16string text(bytes.size(), u'\0');
    const auto size = ov::DecodeDocument(bytes, text.data());
    if (!size)
        return std::nullopt;
    text.resize(*size);
    return text;
}

std::u16string Text(const QString& text)
{
    return text.toStdU16String();
}

// The file for `text` made the plainest way, one character at a time, as the fast encoder must
// make it for every text.
ov::EncodedDocument PlainEncoding(std::u16string_view text)
{
    ov::EncodedDocument doc;
    std::size_t line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (ch == u'\n' || ch == u'\r' || ch == u'\u2028' || ch == u'\u2029') {
            // Adds 1 when an LF follows the CR, so the pair counts as one break. In "a\r\nb" the
            // index goes from 1 to 2 here and the loop moves it on to 'b'.
            i += ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
            doc.bytes += "\r\n";
            ++line;
        } else if (ov::EncodeCp1251(ch) > 0) {
            // A result of zero or less does not get here: such a character goes to the last branch
            // and is counted as unmappable.
            doc.bytes += char(ov::EncodeCp1251(ch));
        } else {
            char32_t character = ch;
            // Joins a high and a low half into one character and steps over the low one: D83D DE00
            // gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A half without its partner stays as it is
            // and is reported by its own value.
            if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
                character = 0x10000 + ((character - 0xD800) << 10) + (text[++i] - 0xDC00);
            // The first such character is kept with its line, counted from 1; later ones only
            // raise the count.
            if (!doc.firstUnmappable)
                doc.firstUnmappable = ov::Unmappable{character, line};
            ++doc.unmappableCount;
            doc.bytes += '?';
        }
    }
    return doc;
}

// Where the encoding of `text` differs from the plain one, or from what CheckDocument() tells of
// it; empty when it does not.
QString Mismatch(std::u16string_view text)
{
    const ov::EncodedDocument fast = ov::EncodeDocument(text);
    const ov::EncodedDocument plain = PlainEncoding(text);
    const ov::DocumentCheck check = ov::CheckDocument(text);
    // Turning "none" or "character and line" into text lets one comparison cover both cases and
    // serves the failure message as well.
    const auto where = [](const std::optional<ov::Unmappable>& u) {
        return u ? u"U+%1 on line %2"_s.arg(uint(u->character), 4, 16, QChar(u'0')).arg(u->line) : u"none"_s;
    };
    if (fast.bytes != plain.bytes) {
        // Stops at the end of the shorter string, so when one is just the beginning of the other
        // the offset is the shorter length.
        const auto at = std::mismatch(fast.bytes.begin(), fast.bytes.end(), plain.bytes.begin(), plain.bytes.end());
        return u"bytes differ from offset %1 of %2"_s.arg(at.first - fast.bytes.begin()).arg(plain.bytes.size());
    }
    // CheckDocument() gives no bytes, only their number, which must match what a save would write,
    // with each line end counted as two.
    if (check.bytes != plain.bytes.size())
        return u"checked size %1 instead of %2"_s.arg(check.bytes).arg(plain.bytes.size());
    for (const auto& [got, count] : {std::pair(fast.firstUnmappable, fast.unmappableCount),
                                     std::pair(check.firstUnmappable, check.unmappableCount)}) {
        if (where(got) != where(plain.firstUnmappable) || count != plain.unmappableCount)
            return u"first unmappable %1 of %2, not %3 of %4"_s.arg(where(got)).arg(count)
                .arg(where(plain.firstUnmappable)).arg(plain.unmappableCount);
    }
    return {};
}

// `length` plain letters with `inserted` put at each of `places`.
std::u16string Around(std::size_t length, std::u16string_view inserted, std::initializer_list<std::size_t> places)
{
    std::u16string text;
    // Every third letter is Cyrillic, so both plain ranges, ASCII and Cyrillic, occur in every
    // block.
    for (std::size_t i = 0; i < length; ++i)
        text += i % 3 ? u'a' : u'\u0436';
    // Goes from the last place to the first, so an insertion does not move the places still to
    // come. The places count in the letters alone and must be in rising order: four letters with
    // "X" at {1, 3} give letter, X, two letters, X, letter.
    for (auto place = std::rbegin(places); place != std::rend(places); ++place)
        text.insert(*place, inserted);
    return text;
}

// A text of `length` characters, mostly plain, with every kind of character the encoder treats
// apart: line ends of each kind, NUL, unmappable characters, halves and whole surrogate pairs,
// and the code page's letters outside the plain range.
std::u16string RandomText(std::mt19937& random, std::size_t length)
{
    // The sv suffix matters: it keeps the length of the literal, where a view made from a plain
    // pointer would end at the NUL. One element is drawn at a time, so the emoji's surrogate
    // halves are drawn singly and pair up only by chance.
    static constexpr std::u16string_view rare = u"\r\n\u2028\u2029\0\u00E9\u4E2D\U0001F600\xD800\xDC00\u0401\u0451\u00A0"
                                                u"\u2014\u00AB\u0098\u007F\u0080\u040F\u0450"sv;
    std::u16string text;
    while (text.size() < length) {
        // Of 64 values, 24 give a letter from U+0410 to U+044F, 24 a character from 1 to 127, and
        // 16 one of the rare ones.
        const std::size_t pick = random() % 64;
        if (pick < 24)
            text += char16_t(u'\u0410' + random() % 64);
        else if (pick < 48)
            text += char16_t(1 + random() % 127);
        else
            text += rare[random() % rare.size()];
    }
    text.resize(length);
    return text;
}

} // namespace

// Lets a std::u16string be a column of test data and be fetched from it.
Q_DECLARE_METATYPE(std::u16string)

class TestDocumentFile : public QObject {
    Q_OBJECT
private slots:
    void openThenSave_data();
    void openThenSave();
    void nulByteRefusesTheFile();
    void tenMegabyteLineComesBackWhole();
    void saveReportsWhatTheCodePageCannotHold_data();
    void saveReportsWhatTheCodePageCannotHold();
    void encodesAsThePlainWay_data();
    void encodesAsThePlainWay();
    void randomTextsEncodeAsThePlainWay();
};

void TestDocumentFile::openThenSave_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("LF only") << QByteArray("ab\ncd\n\nef") << u"ab\ncd\n\nef"_s << QByteArray("ab\r\ncd\r\n\r\nef");
    QTest::newRow("CR only") << QByteArray("ab\rcd\r\ref") << u"ab\ncd\n\nef"_s << QByteArray("ab\r\ncd\r\n\r\nef");
    QTest::newRow("mixed, LF CR is two breaks") << QByteArray("a\r\nb\nc\rd\n\re") << u"a\nb\nc\nd\n\ne"_s
                                                << QByteArray("a\r\nb\r\nc\r\nd\r\n\r\ne");
    QTest::newRow("CR CR LF is two breaks") << QByteArray("a\r\r\nb") << u"a\n\nb"_s << QByteArray("a\r\n\r\nb");
    QTest::newRow("empty") << QByteArray() << QString() << QByteArray();
    QTest::newRow("trailing break kept, none added")
        << QByteArray("ab\r\n") << u"ab\n"_s << QByteArray("ab\r\n");
    QTest::newRow("no trailing break") << QByteArray("ab\r\ncd") << u"ab\ncd"_s << QByteArray("ab\r\ncd");
    // Read from the left: LF, then CR LF as a pair, then CR, which makes three breaks out of four
    // bytes.
    QTest::newRow("only breaks") << QByteArray("\n\r\n\r") << u"\n\n\n"_s << QByteArray("\r\n\r\n\r\n");
    QTest::newRow("Cyrillic") << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2 ^br^") << u"Привет ^br^"_s
                              << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2 ^br^");
    // A null text skips the text check: the row is about the bytes coming back.
    QTest::newRow("bytes 0x01-0xFF, 0x98 included") << EveryByte() << QString() << EveryByte();
}

void TestDocumentFile::openThenSave()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, text);
    QFETCH(QByteArray, saved);
    const auto decoded = Decode(Bytes(file));
    QVERIFY(decoded);
    if (!text.isNull())
        QCOMPARE(QString::fromStdU16String(*decoded), text);
    const ov::EncodedDocument encoded = ov::EncodeDocument(*decoded);
    // Whatever a byte decodes to must encode back to that byte, so a text that came from a file
    // has nothing unmappable in it.
    QCOMPARE(encoded.unmappableCount, std::size_t(0));
    QCOMPARE(QByteArray::fromStdString(encoded.bytes), saved);
}

void TestDocumentFile::nulByteRefusesTheFile()
{
    // The length is given because a string made from the bare literal would end before the NUL and
    // be a valid document.
    QVERIFY(!Decode(std::string("ab\r\ncd\0ef", 9)));
    QVERIFY(!Decode(std::string(1, '\0')));
}

void TestDocumentFile::tenMegabyteLineComesBackWhole()
{
    std::string bytes(10 * 1024 * 1024, 'a');
    for (std::size_t i = 0; i < bytes.size(); i += 7)
        bytes[i] = '\xE0';
    const auto text = Decode(bytes);
    QVERIFY(text);
    // There is no line break to shorten the text, so each byte must have become one character.
    QCOMPARE(text->size(), bytes.size());
    // Index 7 is a multiple of 7 and so holds byte 0xE0, the Cyrillic letter, not the Latin one.
    QCOMPARE((*text)[7], u'а');
    QVERIFY(ov::EncodeDocument(*text).bytes == bytes);
}

void TestDocumentFile::saveReportsWhatTheCodePageCannotHold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("character");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("count");
    // Each emoji is two UTF-16 units but gives one '?' and counts once, so the count is 2 and not
    // 4.
    QTest::newRow("emoji on line 3 is one character")
        << u"a\nb\nc😀d😀"_s << QByteArray("a\r\nb\r\nc?d?") << 0x1F600u << 3 << 2;
    QTest::newRow("Chinese on line 1") << u"中文\nx"_s << QByteArray("??\r\nx") << 0x4E2Du << 1 << 2;
    QTest::newRow("line and paragraph separators end lines")
        << u"a\u2028b\u2029é"_s << QByteArray("a\r\nb\r\n?") << 0xE9u << 3 << 1;
    QTest::newRow("CR LF in the text is one break") << u"a\r\nb\rć"_s << QByteArray("a\r\nb\r\n?") << 0x107u << 3 << 1;
    QTest::newRow("lone surrogate") << u"x"_s + QChar(0xD800) + u"y"_s << QByteArray("x?y") << 0xD800u << 1 << 1;
}

void TestDocumentFile::saveReportsWhatTheCodePageCannotHold()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(uint, character);
    QFETCH(int, line);
    QFETCH(int, count);
    const ov::EncodedDocument encoded = ov::EncodeDocument(Text(text));
    QCOMPARE(QByteArray::fromStdString(encoded.bytes), bytes);
    // Must come first: the checks below read through the optional.
    QVERIFY(encoded.firstUnmappable);
    QCOMPARE(uint(encoded.firstUnmappable->character), character);
    QCOMPARE(int(encoded.firstUnmappable->line), line);
    QCOMPARE(int(encoded.unmappableCount), count);
}

// The fast encoder takes sixteen characters at a time and a long text in pieces: each row puts
// characters it must treat apart where a block or a piece starts or ends.
void TestDocumentFile::encodesAsThePlainWay_data()
{
    QTest::addColumn<std::u16string>("text");
    QTest::newRow("plain blocks only") << Around(64, u"", {});
    QTest::newRow("plain text shorter than a block") << Around(15, u"", {});
    // Place 15 makes CR the last character of the first block and LF the first of the next, where
    // an encoder that looks at one block alone would write two breaks.
    QTest::newRow("CR LF across a block edge") << Around(40, u"\r\n", {15, 31});
    QTest::newRow("lone CR at a block's end and at the text's end") << Around(40, u"\r", {15, 40});
    QTest::newRow("LF, U+2028 and U+2029 in one block") << Around(40, u"\n\u2028\u2029", {0, 16, 29});
    // Here 40 characters become 80 bytes, so whole blocks give twice as many bytes as they hold
    // characters.
    QTest::newRow("many line ends in a row") << std::u16string(40, u'\u2029') + Around(20, u"\r\n\n", {3});
    QTest::newRow("surrogate pair across a block edge") << Around(40, u"\U0001F600", {15, 31});
    QTest::newRow("lone surrogate halves") << Around(40, u"\xDC00", {0}) + Around(18, u"\xD800", {18});
    QTest::newRow("NUL in a block") << Around(40, std::u16string(1, u'\0'), {5, 16});
    QTest::newRow("unmappable at a block's first and last character") << Around(40, u"\u00E9", {15, 17});
    QTest::newRow("unmappable after line ends") << Around(40, u"\n", {3, 20}) + u"\u4E2D";
    QTest::newRow("edges of the plain ranges") << Around(40, u"\u007F\u0080\u040F\u0410\u044F\u0450\u0401\u0451", {8});
    QTest::newRow("CR LF and surrogate pairs across every 4096th character")
        << Around(300'000, u"\r\n", {4095, 131071, 262143}) + Around(300'000, u"\U0001F600", {4095, 131071});
}

void TestDocumentFile::encodesAsThePlainWay()
{
    QFETCH(std::u16string, text);
    const QString mismatch = Mismatch(text);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestDocumentFile::randomTextsEncodeAsThePlainWay()
{
    // A fixed seed gives the same texts on every run, so the length and round in a failure message
    // are enough to find the text again.
    std::mt19937 random(2009);
    // Going through every length from 0 to 200 leaves each possible remainder after blocks of
    // sixteen, with no full block up to twelve of them.
    for (std::size_t length = 0; length <= 200; ++length) {
        for (int round = 0; round < 20; ++round) {
            const std::u16string text = RandomText(random, length);
            const QString mismatch = Mismatch(text);
            QVERIFY2(mismatch.isEmpty(), qPrintable(u"length %1, round %2: "_s.arg(length).arg(round) + mismatch));
        }
    }
}

QTEST_APPLESS_MAIN(TestDocumentFile)
#include "tst_documentfile.moc"
