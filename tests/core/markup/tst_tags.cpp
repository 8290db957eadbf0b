/*
 * Checks the exact text that the tag builders in `ov` produce and the six-digit codes that
 * ov::HtmlColorCode gives for a colour. The work happens in the `_data` slots: they call the
 * builders while filling the table, and the test slots merely compare two strings. Small helpers
 * convert the results to QString and fill in the field structs, and a made-up colour scheme keeps
 * the results independent of the desktop.
 */
#include "markup/Tags.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Qt Test prints both QString values when a comparison fails, so results are converted before they
// go into the table.
QString Q(const std::u16string& s)
{
    return QString::fromStdU16String(s);
}

ov::ImageFields Image(std::u16string format, bool original, std::u16string id, std::u16string title)
{
    return {std::move(format), original, std::move(id), std::move(title)};
}

// Fixes the direction to `left` and the text to `Hi`, so a row names just the four values it
// varies. The parameters skip the direction, which stands third in the struct.
ov::RunningLineFields Line(std::u16string kind, std::u16string background, std::u16string duration,
                           std::u16string textColour)
{
    return {std::move(kind), std::move(background), u"left", std::move(duration), std::move(textColour), u"Hi"};
}

// A stand-in for the desktop scheme: role 5 is a known colour, any other role is grey.
ov::Rgb FakeScheme(int role)
{
    // The three parts differ, so swapped parts would show in the code, and a wrong role would give
    // `808080` instead of `1234AB`.
    return role == 5 ? ov::Rgb{0x12, 0x34, 0xAB} : ov::Rgb{0x80, 0x80, 0x80};
}

// Passes the scheme along for all colours, though it matters just for those given by a role.
QString Code(const ov::Colour& colour)
{
    return Q(ov::HtmlColorCode(colour, FakeScheme));
}

} // namespace

class TestTags : public QObject {
    Q_OBJECT
private slots:
    void builders_data();
    void builders();
    void colourCodes_data();
    void colourCodes();
};

// The builders run here, before the first row is compared, so a crash in one of them stops the
// whole table and not a single row.
void TestTags::builders_data()
{
    QTest::addColumn<QString>("built");
    QTest::addColumn<QString>("expected");
    const std::u16string longValue(10000, u'ж');

    QTest::newRow("line break") << Q(ov::LineBreakTag()) << u"^br^"_s;
    QTest::newRow("link") << Q(ov::LinkTag(u"http://a.b", u"Home")) << u"^url^http://a.b^Home^"_s;
    QTest::newRow("link: address left at its prefix")
        << Q(ov::LinkTag(u"http://", u"Home")) << u"^url^http://^Home^"_s;
    // An empty field keeps its closing caret, so two carets stand side by side.
    QTest::newRow("link: empty text ends in two carets")
        << Q(ov::LinkTag(u"http://a.b", u"")) << u"^url^http://a.b^^"_s;
    // The builder neither escapes nor rejects a caret in a value, and it keeps outer spaces. Such
    // a tag would not read back into the same fields, as a caret ends a field.
    QTest::newRow("link: carets and Cyrillic kept verbatim")
        << Q(ov::LinkTag(u"mailto:^a", u" Привет^мир ")) << u"^url^mailto:^a^ Привет^мир ^"_s;
    QTest::newRow("user link") << Q(ov::UserLinkTag(u"Vasya")) << u"^u:Vasya^"_s;
    QTest::newRow("user link: empty login") << Q(ov::UserLinkTag(u"")) << u"^u:^"_s;
    QTest::newRow("user link: 10,000 characters") << Q(ov::UserLinkTag(longValue))
                                                  << u"^u:"_s + Q(longValue) + u"^"_s;
    QTest::newRow("rubric link") << Q(ov::RubricLinkTag(u"12")) << u"^r12^"_s;
    QTest::newRow("file link") << Q(ov::FileLinkTag(u"345")) << u"^f345^"_s;
    QTest::newRow("file link: empty id") << Q(ov::FileLinkTag(u"")) << u"^f^"_s;
    QTest::newRow("image") << Q(ov::ImageTag(Image(u"jpg", false, u"15", u"Cat"))) << u"^jpg15^Cat^"_s;
    QTest::newRow("image: original size") << Q(ov::ImageTag(Image(u"jpg", true, u"15", u"Cat"))) << u"^jpgo15^Cat^"_s;
    // The builder writes any format it is given, even one that the tag reader does not take as an
    // image word.
    QTest::newRow("image: format typed by hand")
        << Q(ov::ImageTag(Image(u"bmp", false, u"2", u"T"))) << u"^bmp2^T^"_s;
    // Numbers are passed as text and not trimmed, so the leading space lands right after the
    // format.
    QTest::newRow("image: number with spaces kept") << Q(ov::ImageTag(Image(u"gif", false, u" 1 5", u"")))
                                                    << u"^gif 1 5^^"_s;
    QTest::newRow("sized image: empty title") << Q(ov::SizedImageTag(Image(u"png", false, u"7", u""), u"64"))
                                              << u"^png7:64^^"_s;
    // The mark for original size does not suppress the width; both are written, the mark before
    // the number and the width after it.
    QTest::newRow("sized image: width kept at original size")
        << Q(ov::SizedImageTag(Image(u"png", true, u"15", u""), u"64")) << u"^pngo15:64^^"_s;
    QTest::newRow("image link: original size") << Q(ov::ImageLinkTag(u"http://a.b", Image(u"gif", true, u"3", u"T")))
                                               << u"^url^http://a.b^gifo3^T^"_s;
    QTest::newRow("image link: address left at its prefix")
        << Q(ov::ImageLinkTag(u"http://", Image(u"gif", false, u"3", u"T"))) << u"^url^http://^gif3^T^"_s;
    QTest::newRow("running line: defaults") << Q(ov::RunningLineTag(Line(u"Scroll", u"FFFFFF", u"100", u"000000")))
                                            << u"^run:Scroll:FFFFFF:left:100:000000^Hi^"_s;
    // Two different colours show that the background comes second and the text colour last; with
    // equal ones a swap would go unnoticed.
    QTest::newRow("running line: red on yellow, background first")
        << Q(ov::RunningLineTag(Line(u"Scroll", u"FFFF00", u"100", u"FF0000")))
        << u"^run:Scroll:FFFF00:left:100:FF0000^Hi^"_s;
    QTest::newRow("running line: kind and duration typed by hand")
        << Q(ov::RunningLineTag(Line(u"Bounce", u"FFFFFF", u"fast", u"000000")))
        << u"^run:Bounce:FFFFFF:left:fast:000000^Hi^"_s;
    // The five colons stay even with nothing between them, so the number of settings is still
    // right.
    QTest::newRow("running line: all empty")
        << Q(ov::RunningLineTag({})) << u"^run:::::^^"_s;
}

void TestTags::builders()
{
    QFETCH(QString, built);
    QFETCH(QString, expected);
    QCOMPARE(built, expected);
}

// Expected codes have upper case digits and no number sign, in the order red, green, blue.
void TestTags::colourCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    QTest::newRow("black") << Code(ov::Colour::FromRgb({0, 0, 0})) << u"000000"_s;
    QTest::newRow("white") << Code(ov::Colour::FromRgb({255, 255, 255})) << u"FFFFFF"_s;
    QTest::newRow("red") << Code(ov::Colour::FromRgb({255, 0, 0})) << u"FF0000"_s;
    QTest::newRow("orange 255,128,0") << Code(ov::Colour::FromRgb({255, 128, 0})) << u"FF8000"_s;
    QTest::newRow("green 0,255,0") << Code(ov::Colour::FromRgb({0, 255, 0})) << u"00FF00"_s;
    // Each part takes two digits: 1 becomes `01`, 10 becomes `0A` and 171 becomes `AB`. Without
    // the padding the code would be too short.
    QTest::newRow("small parts keep their zero") << Code(ov::Colour::FromRgb({1, 10, 171})) << u"010AAB"_s;
    // The two colours without a value of their own get fixed codes, and neither is the grey or
    // `1234AB` of the scheme.
    QTest::newRow("no colour is white") << Code(ov::Colour::NoColour()) << u"FFFFFF"_s;
    QTest::newRow("automatic is black") << Code(ov::Colour::Automatic()) << u"000000"_s;
    QTest::newRow("scheme colour resolved by its role") << Code(ov::Colour::FromScheme(5)) << u"1234AB"_s;
}

void TestTags::colourCodes()
{
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QCOMPARE(code, expected);
}

// Runs without an application object, which is enough because the tests handle nothing but strings
// and plain values.
QTEST_APPLESS_MAIN(TestTags)
#include "tst_tags.moc"
