/*
 * Checks that a page file's bytes turn into UTF-16 text and back without loss, and that what
 * cannot be encoded is reported. Bytes go through Decode to ov::DecodeDocument, and the text then
 * goes to ov::EncodeDocument. In the text a break is a single LF; on saving it becomes CR LF, so a
 * file with other breaks comes back normalized, not identical. The tests share no state, so they
 * can run in any order.
 */
#include "app/DocumentFile.h"

#include <QTest>

#include <string>

using namespace Qt::StringLiterals;

namespace {

std::string Bytes(const QByteArray& bytes)
{
    return bytes.toStdString();
}

std::optional<std::u16string> Decode(const std::string& bytes)
{
    // One unit per byte is room enough: a byte gives at most one unit, and CR LF shrinks to one.
    // The returned size then cuts off the unused tail, so "a\r\nb" takes four units and keeps
    // three.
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

// Every byte but NUL, with the line-break bytes only as CR LF pairs: a file that must come back
// from open-then-save byte for byte.
QByteArray EveryByte()
{
    QByteArray bytes;
    for (int b = 1; b < 256; ++b) {
        if (b != '\n' && b != '\r')
            bytes += char(b);
    }
    return bytes + "\r\n" + bytes;
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus _data; the columns
// there must match the QFETCH names and types.
class TestDocumentFile : public QObject {
    Q_OBJECT
private slots:
    void openThenSave_data();
    void openThenSave();
    void nulByteRefusesTheFile();
    void tenMegabyteLineComesBackWhole();
    void saveReportsWhatTheCodePageCannotHold_data();
    void saveReportsWhatTheCodePageCannotHold();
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
    // LF, CR LF, CR: only a CR directly before an LF joins it, so four bytes make three breaks.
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
    // Only a null QString skips this check, and the "empty" row passes one too; it rests on the
    // saved bytes and the count.
    if (!text.isNull())
        QCOMPARE(QString::fromStdU16String(*decoded), text);
    const ov::EncodedDocument encoded = ov::EncodeDocument(*decoded);
    QCOMPARE(encoded.unmappableCount, std::size_t(0));
    QCOMPARE(QByteArray::fromStdString(encoded.bytes), saved);
}

void TestDocumentFile::nulByteRefusesTheFile()
{
    // The length is given because a constructor from the bare literal would stop at the NUL and
    // leave six harmless bytes.
    QVERIFY(!Decode(std::string("ab\r\ncd\0ef", 9)));
    QVERIFY(!Decode(std::string(1, '\0')));
}

void TestDocumentFile::tenMegabyteLineComesBackWhole()
{
    std::string bytes(10 * 1024 * 1024, 'a');
    // Index 7 is the second byte changed, which the check below reads as a Cyrillic letter.
    for (std::size_t i = 0; i < bytes.size(); i += 7)
        bytes[i] = '\xE0';
    const auto text = Decode(bytes);
    QVERIFY(text);
    QCOMPARE(text->size(), bytes.size());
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
    // A surrogate pair is two units but gives one '?' and counts once.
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
    // QVERIFY leaves the test on failure, so the optional is not dereferenced when empty.
    QVERIFY(encoded.firstUnmappable);
    QCOMPARE(uint(encoded.firstUnmappable->character), character);
    QCOMPARE(int(encoded.firstUnmappable->line), line);
    QCOMPARE(int(encoded.unmappableCount), count);
}

QTEST_APPLESS_MAIN(TestDocumentFile)
#include "tst_documentfile.moc"
