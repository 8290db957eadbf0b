/*
 * Turns page texts with ^tag^ markup into HTML and compares the result with strings written by
 * hand. The helpers build the whole document, cut it down to the inside of its body, and spell the
 * longer fragments that expectations share. Most checks look at the body: how tags and problems
 * are shown, where the caret's anchor goes, and how a long page is divided into parts. The rest
 * look at which addresses become links and at what the head allows. Nothing is rendered, so a
 * change of a single character in the markup fails a test.
 */
#include "markup/TagReader.h"
#include "markup/PageHtml.h"

#include "TextViews.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Goes into the head's style only, so expectations about the body do not depend on it.
const ov::PreviewFont EditorFont{u"Lucida Console", 10};

QString Html(const QString& text, std::size_t caret)
{
    return QString::fromStdU16String(ov::PageHtml(View(text), caret, EditorFont));
}

// What the body holds, inside the parts of a long page.
QString Body(const QString& html)
{
    // 6 is the length of "<body>", so the cut starts right after the tag.
    const qsizetype start = html.indexOf(u"<body>"_s) + 6;
    const QString body = html.mid(start, html.lastIndexOf(u"</body>"_s) - start);
    const QString open = u"<div class=\"part\">"_s;
    const QString close = u"</div>"_s;
    // Takes off only the outermost pair: the first part's opening and the last part's closing.
    // Cuts between parts stay in the string, and the expectations spell them out. A short page has
    // no part blocks and comes back as it is.
    if (body.startsWith(open) && body.endsWith(close))
        return body.mid(open.size()).chopped(close.size());
    return body;
}

const QString Caret = u"<span id=\"caret\"></span>"_s;

QString Mark(ov::ProblemKind kind)
{
    // The wording is taken from the library, so these tests check which problem is marked and
    // where, not how its message reads.
    const std::u16string_view message = ov::ProblemMessage(kind);
    return u"<span class=\"problem\">\u26A0 "_s + QString::fromUtf16(message.data(), qsizetype(message.size()))
        + u"</span>"_s;
}

QString Run(const QString& colours, const QString& animation, const QString& text)
{
    // Empty colours still leave a style attribute, an empty one, as when neither colour of a
    // running line is accepted.
    return u"<div class=\"run\" style=\""_s + colours + u"\"><span style=\"animation:"_s + animation + u"\">"_s
        + text + u"</span></div>"_s;
}

} // namespace

class TestPageHtml : public QObject {
    Q_OBJECT
private slots:
    void bodyShowsThePageAsTheSiteReceivesIt_data();
    void bodyShowsThePageAsTheSiteReceivesIt();
    void caretAnchorStandsAtTheCaretsPiece_data();
    void caretAnchorStandsAtTheCaretsPiece();
    void partsAreWhereTheBodyIsCut_data();
    void partsAreWhereTheBodyIsCut();
    void linkAddresses_data();
    void linkAddresses();
    void headForbidsScriptsAndLoadsAndTakesASafeFont();
};

void TestPageHtml::bodyShowsThePageAsTheSiteReceivesIt_data()
{
    using K = ov::ProblemKind;
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("body");
    // Only ^br^ makes a break. CR, LF and U+2028 vanish, so "d" and "e" join into "de".
    QTest::newRow("plain text escaped, line breaks left out, ^br^ breaks")
        << u"a<b>&\"c'\r\nd\u2028e^br^f"_s << u"a&lt;b&gt;&amp;&quot;c&#39;de<br>f"_s;
    QTest::newRow("event attribute as text") << u"<img src=x onerror=alert(1)>"_s
                                             << u"&lt;img src=x onerror=alert(1)&gt;"_s;
    QTest::newRow("carets that open no tag stay text") << u"a ^ b ^_^"_s << u"a ^ b ^_^"_s;
    QTest::newRow("http link") << u"^url^http://orvanta.mobi/^Форум^"_s
                               << u"<a href=\"http://orvanta.mobi/\">Форум</a>"_s;
    // The scheme is matched in any case, but the address is written out just as it was typed.
    QTest::newRow("https and MAILTO in any case") << u"^url^HTTPS://a.b^s^^url^MailTo:a@b.c^m^"_s
                                                  << u"<a href=\"HTTPS://a.b\">s</a><a href=\"MailTo:a@b.c\">m</a>"_s;
    QTest::newRow("quotes and brackets in a link's address and text")
        << u"^url^http://a/\"onclick='x'<b>^<script>alert(1)</script>^"_s
        << u"<a href=\"http://a/&quot;onclick=&#39;x&#39;&lt;b&gt;\">&lt;script&gt;alert(1)&lt;/script&gt;</a>"_s;
    QTest::newRow("javascript: address shown as text") << u"^url^javascript:alert(1)^click^"_s
                                                       << u"<span class=\"nolink\">click (javascript:alert(1))</span>"_s;
    QTest::newRow("data: address shown as text")
        << u"^url^data:text/html,<script>x</script>^d^"_s
        << u"<span class=\"nolink\">d (data:text/html,&lt;script&gt;x&lt;/script&gt;)</span>"_s;
    // The second address starts with a space. It is not trimmed, so it does not begin with a known
    // scheme and stays text.
    QTest::newRow("file: and relative addresses shown as text")
        << u"^url^file:///etc/passwd^f^^url^ http://a.b^r^"_s
        << u"<span class=\"nolink\">f (file:///etc/passwd)</span><span class=\"nolink\">r ( http://a.b)</span>"_s;
    QTest::newRow("user link says the login") << u"^u:Vasya\"<b>^"_s << u"<a class=\"ref\">Vasya&quot;&lt;b&gt;</a>"_s;
    QTest::newRow("rubric and file links say what they point to")
        << u"^r12^ ^F7^"_s << u"<a class=\"ref\">рубрика 12</a> <a class=\"ref\">файл 7</a>"_s;
    QTest::newRow("image box with format, number and title") << u"^jpg15^Кот <i>^"_s
                                                            << u"<span class=\"image\">jpg 15<br>Кот &lt;i&gt;</span>"_s;
    // The format keeps its case, and the "o" for original size is not shown.
    QTest::newRow("original-size image") << u"^PNGo7^T^"_s << u"<span class=\"image\">PNG 7<br>T</span>"_s;
    QTest::newRow("sized image takes its width") << u"^png7:64^^"_s
                                                 << u"<span class=\"image\" style=\"width:64px\">png 7<br></span>"_s;
    // Twenty digits do not fit in 64 bits, so the width must end at the cap of 4000 and not wrap
    // round to some small number.
    QTest::newRow("sized image with a huge width is capped") << u"^png7:99999999999999999999^^"_s
                                                             << u"<span class=\"image\" style=\"width:4000px\">png 7<br></span>"_s;
    // An image tag takes the place of the link's text, and its box goes inside the anchor.
    QTest::newRow("image link") << u"^url^http://a.b^gifo3^T^"_s
                                << u"<a href=\"http://a.b\"><span class=\"image\">gif 3<br>T</span></a>"_s;
    QTest::newRow("image link to javascript: shown as text")
        << u"^url^javascript:x()^gif3^\"><script>^"_s
        << u"<span class=\"nolink\"><span class=\"image\">gif 3<br>&quot;&gt;&lt;script&gt;</span> (javascript:x())</span>"_s;
    // The duration is in tenths of a second: 100 gives 10s, and 50 in the next row gives 5s.
    QTest::newRow("running line with the default settings")
        << u"^run:Scroll:FFFFFF:left:100:000000^Hi^"_s
        << Run(u"background:#FFFFFF;color:#000000;"_s, u"ov-scroll 10s linear infinite normal"_s, u"Hi"_s);
    QTest::newRow("running line alternate to the right")
        << u"^run:alternate:ff0000:RIGHT:50:00ff00^Hi^"_s
        << Run(u"background:#ff0000;color:#00ff00;"_s, u"ov-alternate 5s linear infinite alternate"_s, u"Hi"_s);
    // 3 tenths would come to 0 whole seconds, so the pass is held at a minimum of 1s.
    QTest::newRow("running line scroll to the right, short duration")
        << u"^run:Scroll:000000:right:3:FFFFFF^x^"_s
        << Run(u"background:#000000;color:#FFFFFF;"_s, u"ov-scroll 1s linear infinite reverse"_s, u"x"_s);
    // A slide runs once and "forwards" keeps its last frame, so the text stays in view. The
    // direction picks the keyframes here, while a scroll to the right plays the same ones in
    // reverse.
    QTest::newRow("running line slides in once")
        << u"^run:Slide:000000:left:300:FFFFFF^x^^run:slide:000000:right:300:FFFFFF^y^"_s
        << Run(u"background:#000000;color:#FFFFFF;"_s, u"ov-slide-left 30s linear 1 forwards"_s, u"x"_s)
               + Run(u"background:#000000;color:#FFFFFF;"_s, u"ov-slide-right 30s linear 1 forwards"_s, u"y"_s);
    QTest::newRow("running line with a huge duration takes 30 s a pass")
        << u"^run:Scroll:FFFFFF:left:99999999999:000000^Hi^"_s
        << Run(u"background:#FFFFFF;color:#000000;"_s, u"ov-scroll 30s linear infinite normal"_s, u"Hi"_s);
    // Each field that cannot be read gets its own mark, in the order of the fields, and the marks
    // stand before the block. "1e9" is not a plain number, so the duration falls back to 10s.
    QTest::newRow("hostile running line: no colour passes, text escaped, marks shown")
        << u"^run:Scroll:\"x:left:1e9:red;x=url(//a)^<script>alert(1)</script>^"_s
        << Mark(K::RunBackground) + Mark(K::RunDuration) + Mark(K::RunTextColour)
               + Run({}, u"ov-scroll 10s linear infinite normal"_s, u"&lt;script&gt;alert(1)&lt;/script&gt;"_s);
    // Makes the page long enough to be cut without adding a break, so the breaks counted below are
    // only those of the short lines.
    const QString longLine = u"p"_s.repeated(70000);
    // The same 250 breaks as in the next row but without the long line, which shows that length
    // decides on cutting and not the number of breaks.
    QTest::newRow("a short page is not cut") << u"x^br^"_s.repeated(250) << u"x<br>"_s.repeated(250);
    // Breaks 100 and 200 turn into part ends, so 250 breaks give two parts with 99 left in each
    // and a last part with 50.
    QTest::newRow("a long page's part ends take the place of every hundredth break")
        << longLine + u"x^br^"_s.repeated(250)
        << longLine + u"x<br>"_s.repeated(99) + u"x</div><div class=\"part\">"_s + u"x<br>"_s.repeated(99)
               + u"x</div><div class=\"part\">"_s + u"x<br>"_s.repeated(50);
    // Break 100 follows a lone space and break 101 comes straight after the running line's block,
    // so both stay breaks. Break 102 follows "y" and becomes the cut, leaving a last part that
    // holds just the caret.
    QTest::newRow("a long page's part never ends on an empty line")
        << longLine + u"x^br^"_s.repeated(99) + u" ^br^^run:Scroll:FFFFFF:left:100:000000^r^^br^y^br^"_s
        << longLine + u"x<br>"_s.repeated(99) + u" <br>"_s
               + Run(u"background:#FFFFFF;color:#000000;"_s, u"ov-scroll 10s linear infinite normal"_s, u"r"_s)
               + u"<br>y</div><div class=\"part\">"_s;
    // Line breaks are dropped before the tag's fields are used, so "r1\n2" is rubric 12.
    QTest::newRow("tag over line breaks is whole") << u"^url^http://a\r\n.b^te\nxt^^r1\n2^"_s
                                                   << u"<a href=\"http://a.b\">text</a><a class=\"ref\">рубрика 12</a>"_s;
    // The caret that opens the tag is kept, and everything after it is escaped as ordinary text.
    QTest::newRow("tag not closed: marked, then the rest as text")
        << u"a ^jpg15^<Кот>"_s << u"a "_s + Mark(K::NotClosed) + u"^jpg15^&lt;Кот&gt;"_s;
    // A problem does not suppress the tag: the box is still drawn, with nothing where the number
    // would be.
    QTest::newRow("image without a number marked before its box")
        << u"x^jpg^Дом^"_s << u"x"_s + Mark(K::NoImageNumber) + u"<span class=\"image\">jpg <br>Дом</span>"_s;
    QTest::newRow("rubric that is not a number") << u"^r1 2^"_s << Mark(K::RubricNotNumber) + u"<a class=\"ref\">рубрика 1 2</a>"_s;
    // Both problems are marked, the address before the text, as in the order of the fields.
    QTest::newRow("link without text or address") << u"^url^^^"_s
                                                   << Mark(K::NoAddress) + Mark(K::NoLinkText) + u"<span class=\"nolink\"> ()</span>"_s;
}

void TestPageHtml::bodyShowsThePageAsTheSiteReceivesIt()
{
    QFETCH(QString, text);
    QFETCH(QString, body);
    // With the caret at the end of the text its anchor comes last, so the table's bodies need not
    // mention it.
    QCOMPARE(Body(Html(text, std::size_t(text.size()))), body + Caret);
}

void TestPageHtml::caretAnchorStandsAtTheCaretsPiece_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("body");
    // Plain text may be split at any character; the anchor goes before the whole "&lt;", not into
    // it.
    QTest::newRow("at its character in plain text") << u"ab<d"_s << 2 << u"ab"_s + Caret + u"&lt;d"_s;
    QTest::newRow("at the start") << u"ab"_s << 0 << Caret + u"ab"_s;
    // The tag takes positions 1 to 5 of "x^r12^y". Caret 3 falls inside it and moves back to its
    // start, since an anchor cannot stand within the tag's HTML; caret 6 in the next row is
    // already past it.
    QTest::newRow("inside a tag: before the tag") << u"x^r12^y"_s << 3 << u"x"_s + Caret + u"<a class=\"ref\">рубрика 12</a>y"_s;
    QTest::newRow("right after a tag: after it") << u"x^r12^y"_s << 6 << u"x<a class=\"ref\">рубрика 12</a>"_s + Caret + u"y"_s;
    QTest::newRow("past the end: at the end") << u"ab"_s << 99 << u"ab"_s + Caret;
    // Position 1 holds both the mark and the anchor. The mark comes first, so the anchor stays
    // next to the tag itself.
    QTest::newRow("with a problem at the same place")
        << u"a^r^"_s << 1 << u"a"_s + Mark(ov::ProblemKind::RubricNotNumber) + Caret + u"<a class=\"ref\">рубрика </a>"_s;
}

void TestPageHtml::caretAnchorStandsAtTheCaretsPiece()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, body);
    QCOMPARE(Body(Html(text, std::size_t(caret))), body);
}

void TestPageHtml::partsAreWhereTheBodyIsCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("parts");
    const QString longLine = u"p"_s.repeated(70000);
    // A page that is not cut reports no parts, not one part for the whole body.
    QTest::newRow("a short page has none") << u"x^br^"_s.repeated(250) << 0;
    // 250 breaks at 100 to a part give parts of 100, 100 and 50.
    QTest::newRow("a long page") << longLine + u"x^br^"_s.repeated(250) << 3;
    // The running line adds no break to the count, so 150 breaks make two parts.
    QTest::newRow("a part that holds a running line")
        << longLine + u"^run:Scroll:FFFFFF:left:100:000000^r^"_s + u"x^br^"_s.repeated(150) << 2;
}

// Each part as the builder reports it is the whole inside of one of the body's part blocks.
void TestPageHtml::partsAreWhereTheBodyIsCut()
{
    QFETCH(QString, text);
    QFETCH(int, parts);
    // The builder is kept, unlike in the other tests, because the parts are asked of it after the
    // build.
    ov::PageHtmlBuilder builder;
    const QString html = QString::fromStdU16String(builder.Build(View(text), 0, EditorFont));
    QCOMPARE(builder.Parts().size(), std::size_t(parts));
    QString blocks;
    // The spans count UTF-16 units from the start of the whole document, not of the body. QString
    // counts in the same units, so they can be used without conversion.
    for (const ov::Span part : builder.Parts())
        blocks += u"<div class=\"part\">"_s + html.mid(qsizetype(part.begin), qsizetype(part.end - part.begin))
            + u"</div>"_s;
    // Rebuilding everything after "<body>" from the parts proves that they come in order and that
    // nothing lies between or outside them.
    if (parts > 0)
        QCOMPARE(blocks + u"</body></html>"_s, html.mid(html.indexOf(u"<body>"_s) + 6));
}

void TestPageHtml::linkAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("link");
    QTest::newRow("http") << u"http://a.b"_s << true;
    QTest::newRow("HTTPS") << u"HTTPS://a.b"_s << true;
    QTest::newRow("mailto") << u"mailto:a@b.c"_s << true;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
    // A tab inside the scheme must not be skipped when it is matched, as a browser drops tabs from
    // an address.
    QTest::newRow("JavaScript with a tab") << u"java\tscript:alert(1)"_s << false;
    QTest::newRow("data") << u"data:text/html,x"_s << false;
    QTest::newRow("file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("ftp") << u"ftp://a.b"_s << false;
    // For http the two slashes are part of what is matched, while mailto needs only its colon.
    QTest::newRow("http without slashes") << u"http:a.b"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestPageHtml::linkAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, link);
    QCOMPARE(ov::IsLinkAddress(View(address)), link);
}

void TestPageHtml::headForbidsScriptsAndLoadsAndTakesASafeFont()
{
    // The family name tries to close the quote, the rule and the style element. Letters and digits
    // survive, Cyrillic ones too; quotes, brackets and slashes are dropped, and the size 10000 is
    // held at 200.
    const QString html = QString::fromStdU16String(
        ov::PageHtml(u"text", 0, {u"Evil'}</style><script>alert(1)</script>Моно", 10000}));
    const QString head = html.left(html.indexOf(u"<body>"_s));
    QVERIFY(head.contains(u"<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                          "style-src 'unsafe-inline'; form-action 'none'; base-uri 'none'\">"_s));
    // A policy given in a meta element applies only to what follows it, so it has to come before
    // the style. A missing style gives -1 and fails here too.
    QVERIFY(head.indexOf(u"Content-Security-Policy"_s) < head.indexOf(u"<style>"_s));
    QVERIFY(head.contains(u"body{font-family:'Evilstylescriptalert1scriptМоно',monospace;font-size:200pt}"_s));
    QVERIFY(!head.contains(u"<script"_s));
}

// The tests work on strings alone, so no application object is created.
QTEST_APPLESS_MAIN(TestPageHtml)
#include "tst_pagehtml.moc"
