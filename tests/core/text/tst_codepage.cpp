/*
 * Converts between Windows-1251 bytes and UTF-16 in both directions, checking that non-zero bytes
 * survive the round trip and that characters outside the code page are replaced, with the position
 * of the first one returned.
 */
#include "text/Codepage.h"

#include <QTest>

#include <string>

using namespace Qt::StringLiterals;

class TestCodepage : public QObject {
    Q_OBJECT
private slots:
    void everyByteRoundTrips();
    void outsideCharactersAreReported_data();
    void outsideCharactersAreReported();
};

void TestCodepage::everyByteRoundTrips()
{
    std::string bytes;
    // The counter is an int because an unsigned char could not reach 256 and the loop would not
    // end.
    for (int b = 1; b < 256; ++b) {
        const char16_t ch = ov::DecodeCp1251(static_cast<unsigned char>(b));
        QVERIFY2(ov::EncodeCp1251(ch) == b, qPrintable(QString::number(b, 16)));
        bytes += char(b);
    }
    const std::u16string text = ov::DecodeCp1251(bytes);
    std::string back;
    QCOMPARE(ov::EncodeCp1251(text, back, '?'), std::u16string_view::npos);
    QVERIFY(back == bytes);
    // Windows-1251 assigns no character to 0x98; mapping it to the control character of the same
    // number keeps the round trip whole.
    QCOMPARE(ov::DecodeCp1251(0x98), u'\u0098');
    QCOMPARE(ov::DecodeCp1251(0xC0), u'А');
    QCOMPARE(ov::DecodeCp1251(0xFF), u'я');
}

void TestCodepage::outsideCharactersAreReported_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("firstBad");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Cyrillic and ASCII fit") << u"Да, ok"_s << -1 << QByteArray("\xC4\xE0, ok");
    QTest::newRow("e acute is not in the code page") << u"café"_s << 3 << QByteArray("caf?");
    QTest::newRow("Chinese") << u"ab中"_s << 2 << QByteArray("ab?");
    // Replacement works per UTF-16 unit, so the two halves of the pair give two question marks.
    QTest::newRow("emoji, a surrogate pair") << u"x😀"_s << 1 << QByteArray("x??");
}

void TestCodepage::outsideCharactersAreReported()
{
    QFETCH(QString, text);
    QFETCH(int, firstBad);
    QFETCH(QByteArray, bytes);
    std::string out;
    const std::size_t bad = ov::EncodeCp1251(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())), out, '?');
    // npos does not fit the int column, so -1 stands for "everything fitted".
    QCOMPARE(bad == std::u16string_view::npos ? -1 : int(bad), firstBad);
    QCOMPARE(QByteArray::fromStdString(out), bytes);
}

QTEST_APPLESS_MAIN(TestCodepage)
#include "tst_codepage.moc"
