#include "text/Utf8.h"

#include <QTest>

#include <random>

namespace {

std::string Utf8(std::u16string_view text)
{
    std::string out;
    ov::AppendUtf8Lines(out, text);
    return out;
}

// The text converted slice by slice, each slice ending where SliceEnd says.
std::string BySlices(std::u16string_view text, std::size_t length)
{
    std::string out;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = ov::SliceEnd(text, from, length);
        ov::AppendUtf8Lines(out, text.substr(from, end - from));
        from = end;
    }
    return out;
}

} // namespace

class TestUtf8 : public QObject {
    Q_OBJECT
private slots:
    void Characters_data();
    void Characters();
    void SlicesNeverSplitAPair();
    void SlicedEqualsWhole();
};

void TestUtf8::Characters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("lines: U+2029 becomes a line feed") << QStringLiteral("a\u2029b") << QByteArray("a\nb");
    QTest::newRow("no-break space kept") << QStringLiteral("\u00A0") << QByteArray("\xC2\xA0");
    QTest::newRow("Cyrillic") << QStringLiteral("яЁ") << QByteArray("\xD1\x8F\xD0\x81");
    QTest::newRow("three bytes") << QStringLiteral("\u20AC") << QByteArray("\xE2\x82\xAC");
    QTest::newRow("a pair") << QStringLiteral("\U0001F600") << QByteArray("\xF0\x9F\x98\x80");
    QTest::newRow("a lone high surrogate") << QString(QChar(0xD83D)) + u'x' << QByteArray("?x");
    QTest::newRow("a lone low surrogate") << QString(QChar(0xDE00)) << QByteArray("?");
}

void TestUtf8::Characters()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(QByteArray::fromStdString(Utf8(text.toStdU16String())), bytes);
}

void TestUtf8::SlicesNeverSplitAPair()
{
    const std::u16string text = u"ab\U0001F600c";
    QCOMPARE(ov::SliceEnd(text, 0, 3), std::size_t(4)); // would end between the pair's halves
    QCOMPARE(ov::SliceEnd(text, 0, 2), std::size_t(2));
    QCOMPARE(ov::SliceEnd(text, 4, 10), text.size());
    QCOMPARE(ov::SliceEnd(text, text.size(), 10), text.size());
}

// Random texts of letters (those at the edges of one, two and three bytes among them), line
// breaks, pairs and lone halves, cut at random lengths: the slices together are the whole text's
// bytes, and those are what Qt makes of it.
void TestUtf8::SlicedEqualsWhole()
{
    const char16_t pieces[] = {u'a', u'я', 0x2029, 0x00A0, 0x007F, 0x0080, 0x07FF, 0x0800, 0xD83D, 0xDE00, 0x20AC, u'\n'};
    std::mt19937 random(1216);
    for (int round = 0; round < 500; ++round) {
        std::u16string text;
        for (int i = int(random() % 40); i > 0; --i)
            text += pieces[random() % std::size(pieces)];
        const std::string whole = Utf8(text);
        QCOMPARE(BySlices(text, 1 + random() % 5), whole);
        QString lines = QString::fromStdU16String(text);
        lines.replace(QChar(0x2029), u'\n');
        QCOMPARE(QByteArray::fromStdString(whole), lines.toUtf8());
    }
}

QTEST_APPLESS_MAIN(TestUtf8)
#include "tst_utf8.moc"
