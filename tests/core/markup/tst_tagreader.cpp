/*
 * Runs tables of marked-up texts through the reader in `ov` and compares the result with strings
 * and values spelled out in each row. Pieces and problems hold spans into the text they were read
 * from, so the Describe helpers need that same text to turn them into one readable line.
 * CheckCover adds checks that need no expected value, and reading() and hugeFields() both end up
 * in it. roundTrip() starts from built tags instead: it reads one and rebuilds it. The tagAt tests
 * look a tag up by a position, including tags that reading leaves as plain text.
 */
#include "text/LineJoin.h"
#include "markup/TagReader.h"

#include "TextViews.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A span is half-open, so its length is end minus begin: 2 to 6 in `ab^br^cd` gives the four
// characters `^br^`. Line breaks inside the span stay, whereas ov::FieldText leaves them out.
QString Raw(const QString& text, ov::Span span)
{
    return text.mid(qsizetype(span.begin), qsizetype(span.end - span.begin));
}

// A tag written as its kind and its fields' values, `link address=http://a.b text=Home`; plain
// text as itself in quotes.
QString DescribePiece(const QString& text, const ov::MarkupPiece& piece)
{
    using F = ov::Field;
    // The leading space lets the results be chained straight after the kind word. An empty field
    // still prints its name, as in `mark= id=15`, so a row shows which fields came back empty.
    const auto field = [&](const char* name, F::Slot slot) -> QString {
        return u' ' + QLatin1StringView(name) + u'=' + Q(ov::FieldText(View(text), piece.fields[slot]));
    };
    // The part that three kinds share. The title is left to the callers because a sized image
    // prints its width before it.
    const auto image = [&]() -> QString {
        return field("format", F::Format) + field("mark", F::Mark) + field("id", F::Id);
    };
    // Without a default branch, a compiler that warns about unhandled enumerators can point at a
    // kind added later. Such a kind would fall through to the empty string below and show as a gap
    // between two bars.
    switch (piece.kind) {
    case ov::PieceKind::Text: return u'"' + Raw(text, piece.span) + u'"';
    case ov::PieceKind::LineBreak: return u"br"_s;
    case ov::PieceKind::Link: return u"link"_s + field("address", F::Address) + field("text", F::Text);
    case ov::PieceKind::UserLink: return u"user"_s + field("login", F::Login);
    case ov::PieceKind::RubricLink: return u"rubric"_s + field("id", F::Id);
    case ov::PieceKind::FileLink: return u"file"_s + field("id", F::Id);
    case ov::PieceKind::Image: return u"image"_s + image() + field("title", F::Title);
    case ov::PieceKind::SizedImage: return u"sized"_s + image() + field("width", F::Width) + field("title", F::Title);
    case ov::PieceKind::ImageLink: return u"imagelink"_s + field("address", F::Address) + image() + field("title", F::Title);
    case ov::PieceKind::RunningLine:
        return u"run"_s + field("kind", F::Kind) + field("background", F::Background) + field("direction", F::Direction)
            + field("duration", F::Duration) + field("colour", F::TextColour) + field("text", F::Text);
    }
    return {};
}

// A markup without pieces gives an empty string, which is what the row for the empty text expects.
QString DescribePieces(const QString& text, const ov::Markup& markup)
{
    QStringList parts;
    for (const ov::MarkupPiece& piece : markup.pieces)
        parts << DescribePiece(text, piece);
    return parts.join(u" | "_s);
}

// Each problem as its kind and the text it marks, in quotes.
QString DescribeProblems(const QString& text, const ov::Markup& markup)
{
    // Indexed by the number of the problem kind, so the order must follow ov::ProblemKind. A kind
    // inserted in the middle of the enum shifts the names after it, and one added at the end needs
    // a new entry here or the lookup runs past the array.
    static const char* const names[] = {"NotClosed",     "NotOpened",       "NoAddress",     "NoLinkText",
                                        "NoImageNumber", "RubricNotNumber", "FileNotNumber", "WidthNotNumber",
                                        "RunFieldCount", "RunKind",         "RunBackground", "RunDirection",
                                        "RunDuration",   "RunTextColour"};
    // The tag a tag word that opens nothing was meant to be.
    static const char* const meant[] = {"",      "br",    "link",  "user",      "rubric",
                                        "file",  "image", "sized", "imagelink", "run"};
    QStringList parts;
    for (const ov::Problem& problem : markup.problems) {
        QString kind = QLatin1StringView(names[int(problem.kind)]);
        // The tag in brackets is added for this kind alone, since there the text stays plain and
        // no piece tells which tag was tried: `^f-1^` gives `NotOpened(file) "^f-1^"`.
        if (problem.kind == ov::ProblemKind::NotOpened)
            kind += u'(' + QLatin1StringView(meant[int(problem.meant)]) + u')';
        // Uses the raw text and not FieldText, so a line break inside the marked stretch shows up
        // and proves that the offsets count it.
        parts << kind + u" \"" + Raw(text, problem.span) + u'"';
    }
    return parts.join(u" | "_s);
}

// What holds for any text: the pieces cover it in order, plain runs are never neighbours, every
// tag runs from caret to caret and builds again into its own text, up to the case of tag words.
void CheckCover(const QString& text, const ov::Markup& markup)
{
    // Where the next piece has to begin. Starting at 0 means that text skipped before the first
    // piece fails as well. A failed check here by default returns from this function alone: the
    // row is marked failed, but the caller carries on.
    std::size_t next = 0;
    bool lastWasText = false;
    for (const ov::MarkupPiece& piece : markup.pieces) {
        // Equality catches both a gap, where begin is too large, and an overlap, where it is too
        // small.
        QCOMPARE(piece.span.begin, next);
        QVERIFY(piece.span.end > piece.span.begin);
        const bool isText = piece.kind == ov::PieceKind::Text;
        // Two plain runs in a row would describe the same text in two ways, and the expected
        // strings in the tables count on there being one.
        QVERIFY(!(isText && lastWasText));
        if (!isText) {
            QCOMPARE(text[qsizetype(piece.span.begin)], u'^');
            QCOMPARE(text[qsizetype(piece.span.end - 1)], u'^');
            // Rebuilding writes the tag words in the builders' own case, so `^Br^` comes back as
            // `^br^`. Lowering both sides takes that difference away, at the price of not noticing
            // a changed case inside a field; the expected strings in reading() cover that.
            const QString rebuilt = Q(ov::RebuildTag(View(text), piece)).toLower();
            // FieldText over the whole span drops the line breaks, which a rebuilt tag does not
            // have: `^b\nr^` becomes `^br^` before the comparison. For a running line,
            // `^run:Scroll:FFFFFF:left:100^Hi^` has four colons and its rebuilt form five, so the
            // comparison is skipped; with six settings both sides have six colons and are
            // compared.
            const QString original = Q(ov::FieldText(View(text), piece.span)).toLower();
            // A running line with settings missing gains them empty, so it grows by their colons.
            if (piece.kind != ov::PieceKind::RunningLine || rebuilt.count(u':') == original.count(u':'))
                QCOMPARE(rebuilt, original);
        }
        next = piece.span.end;
        lastWasText = isText;
    }
    // Catches text lost after the last piece. For an empty text the loop never runs and 0 equals
    // the size.
    QCOMPARE(next, std::size_t(text.size()));
}

// Fills the struct by position, so the arguments must keep the order format, original size,
// number, title. The strings are taken by value and moved on.
ov::ImageFields Image(std::u16string format, bool original, std::u16string id, std::u16string title)
{
    return {std::move(format), original, std::move(id), std::move(title)};
}

} // namespace

// Qt Test runs the private slots as tests, in the order they are declared. A slot ending in
// `_data` is not a test itself: it runs first and fills the table for the slot whose name it
// extends, which is then called once for each row.
class TestTagReader : public QObject {
    Q_OBJECT
private slots:
    void reading_data();
    void reading();
    void hugeFields_data();
    void hugeFields();
    void roundTrip_data();
    void roundTrip();
    void tagAt_data();
    void tagAt();
    void tagAtReadsBrokenTagsAsMeant_data();
    void tagAtReadsBrokenTagsAsMeant();
    void colourCodes_data();
    void colourCodes();
};

// Each row holds a text, the pieces as DescribePieces prints them and the problems as
// DescribeProblems prints them.
void TestTagReader::reading_data()
{
    // The column names and types must match the QFETCH calls in reading(), and a row must stream
    // its values in this order.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pieces");
    QTest::addColumn<QString>("problems");
    // A null QString compares equal to the empty string that joining no problems gives.
    const QString none;

    // Every tag kind, well formed.
    QTest::newRow("line break") << u"a^br^b"_s << u"\"a\" | br | \"b\""_s << none;
    QTest::newRow("link") << u"^url^http://a.b^Home^"_s << u"link address=http://a.b text=Home"_s << none;
    QTest::newRow("user link") << u"^u:Vasya^"_s << u"user login=Vasya"_s << none;
    QTest::newRow("rubric link") << u"^r12^"_s << u"rubric id=12"_s << none;
    QTest::newRow("file link") << u"^f345^"_s << u"file id=345"_s << none;
    QTest::newRow("image") << u"^jpg15^Cat^"_s << u"image format=jpg mark= id=15 title=Cat"_s << none;
    // The `o` between the format and the number is the mark for original size and becomes a field
    // of its own, not the last letter of the format.
    QTest::newRow("image: original size, jpeg")
        << u"^jpego15^Cat^"_s << u"image format=jpeg mark=o id=15 title=Cat"_s << none;
    // The colon and width after the number make this a different kind from the plain image above.
    // The title may be empty without a problem.
    QTest::newRow("sized image: empty title") << u"^png7:64^^"_s << u"sized format=png mark= id=7 width=64 title="_s
                                              << none;
    QTest::newRow("sized image: original size")
        << u"^pngo15:64^^"_s << u"sized format=png mark=o id=15 width=64 title="_s << none;
    // An image word in the place of the link text makes an image link when one more field, the
    // title, follows it.
    QTest::newRow("image link") << u"^url^http://a.b^gifo3^T^"_s
                                << u"imagelink address=http://a.b format=gif mark=o id=3 title=T"_s << none;
    QTest::newRow("running line") << u"^run:Scroll:FFFFFF:left:100:000000^Hi^"_s
                                  << u"run kind=Scroll background=FFFFFF direction=left duration=100 colour=000000 text=Hi"_s
                                  << none;
    // Tag words are matched in any case, but the fields keep the letters as typed: `JPGO1` gives
    // format `JPG` and mark `O`. The kind, the direction and the hexadecimal digits of a running
    // line also pass in any case.
    QTest::newRow("tag words and settings in any case")
        << u"^URL^a^b^^Br^^U:x^^R1^^F2^^JPGO1^t^^run:sLIDE:ffffff:RIGHT:5:00aaFF^Hi^"_s
        << u"link address=a text=b | br | user login=x | rubric id=1 | file id=2 | image format=JPG mark=O id=1 title=t"
           " | run kind=sLIDE background=ffffff direction=RIGHT duration=5 colour=00aaFF text=Hi"_s
        << none;
    QTest::newRow("tags side by side") << u"^br^^br^^r1^"_s << u"br | br | rubric id=1"_s << none;
    QTest::newRow("Cyrillic fields and text")
        << u"Привет ^url^http://а.рф^Дом^ мир ^jpg1^Кот^"_s
        << u"\"Привет \" | link address=http://а.рф text=Дом | \" мир \" | image format=jpg mark= id=1 title=Кот"_s
        << none;
    // The counterpart of the image link: here the text ends after `jpg15^`, so there is no title
    // and the image word is taken as the link's text.
    QTest::newRow("link whose text is an image word, nothing after")
        << u"^url^a^jpg15^"_s << u"link address=a text=jpg15"_s << none;

    // Every tag kind over a line break: read whole, offsets in the text as given.
    QTest::newRow("over a break: line break") << u"^b\nr^"_s << u"br"_s << none;
    // The paragraph separator counts as a line break just as `\n` does.
    QTest::newRow("over a break: line break, U+2029") << u"^b\u2029r^"_s << u"br"_s << none;
    // Both characters of `\r\n` are left out, so `Ho\r\nme` reads as `Home`.
    QTest::newRow("over a break: link") << u"^url^http://a.\nb^Ho\r\nme^"_s << u"link address=http://a.b text=Home"_s
                                        << none;
    QTest::newRow("over a break: user link") << u"^u\n:Vasya^"_s << u"user login=Vasya"_s << none;
    QTest::newRow("over a break: rubric link") << u"^r\n12^"_s << u"rubric id=12"_s << none;
    // One break comes straight after the opening caret and one splits the digits; neither keeps
    // the word `f` or the number 345 from being recognised.
    QTest::newRow("over a break: file link") << u"^\nf3\n45^"_s << u"file id=345"_s << none;
    QTest::newRow("over a break: image") << u"^jp\ng15^Cat\n^"_s << u"image format=jpg mark= id=15 title=Cat"_s
                                         << none;
    QTest::newRow("over a break: sized image") << u"^png\no7:6\n4^^"_s
                                               << u"sized format=png mark=o id=7 width=64 title="_s << none;
    QTest::newRow("over a break: image link") << u"^url^http://a.b^gif\n3^T^"_s
                                              << u"imagelink address=http://a.b format=gif mark= id=3 title=T"_s << none;
    QTest::newRow("over a break: running line") << u"^ru\nn:Scroll:FF\nFFFF:le\nft:100:000000^Hi^"_s
                                                << u"run kind=Scroll background=FFFFFF direction=left duration=100 colour=000000 text=Hi"_s
                                                << none;
    // The field reads `12a` without the break, while the problem is shown with it: the problem's
    // span counts characters of the given text, so an editor can mark exactly that stretch.
    QTest::newRow("over a break: problem marked in the text as given")
        << u"^r1\n2a^"_s << u"rubric id=12a"_s << u"RubricNotNumber \"1\n2a\""_s;

    // Carets that open no tag: plain text, never a problem.
    QTest::newRow("plain: emoticon") << u"^_^ ok ^^"_s << u"\"^_^ ok ^^\""_s << none;
    // The caret followed by a space opens nothing and stays in the plain run, which then goes on
    // up to the caret of `^br^`. One run is expected here, not two.
    QTest::newRow("plain: caret before a tag") << u"a ^ b ^br^"_s << u"\"a ^ b \" | br"_s << none;
    QTest::newRow("plain: power then a tag") << u"2^10 ^br^"_s << u"\"2^10 \" | br"_s << none;
    // A letter right after a tag word makes it a longer, ordinary word, and no problem is
    // reported. A full stop in the same place does give one, see the row with `^br.^b` below.
    QTest::newRow("plain: words that only begin like tag words")
        << u"^brown^ ^urls^ ^rabbit^ ^fun^ ^jpgx^ ^pngs^ ^gifted^"_s
        << u"\"^brown^ ^urls^ ^rabbit^ ^fun^ ^jpgx^ ^pngs^ ^gifted^\""_s << none;
    QTest::newRow("plain: format typed by hand") << u"^bmp2^T^"_s << u"\"^bmp2^T^\""_s << none;
    QTest::newRow("plain: caret at the end") << u"a^"_s << u"\"a^\""_s << none;
    // The first letter of each word is Cyrillic here, so none of them is a tag word, however much
    // it looks like one.
    QTest::newRow("plain: Cyrillic look-alike letters") << u"^иrl^a^b^ ^вr^ ^уrl^a^b^"_s
                                                        << u"\"^иrl^a^b^ ^вr^ ^уrl^a^b^\""_s << none;
    QTest::newRow("plain: empty") << QString() << QString() << none;
    QTest::newRow("plain: emoticon, power, a word") << u"^_^ 2^10 ^hello^"_s << u"\"^_^ 2^10 ^hello^\""_s << none;
    QTest::newRow("plain: longer words in capitals") << u"^URLS^x^ ^Brown^ ^JPGx^ ^Runner^"_s
                                                     << u"\"^URLS^x^ ^Brown^ ^JPGx^ ^Runner^\""_s << none;
    // Letters outside the Latin alphabet, and Latin ones with accents, carry a word on too. A
    // check for `a` to `z` alone would report `^rдом^` as a broken rubric link.
    QTest::newRow("plain: tag word going on in other letters") << u"^rдом^ ^brё^ ^fé^ ^urlα^"_s
                                                               << u"\"^rдом^ ^brё^ ^fé^ ^urlα^\""_s << none;
    // The break is skipped before the word is judged, so this reads as `brown` and not as `br`
    // followed by something wrong.
    QTest::newRow("plain: a word going on over a line break") << u"^br\nown^"_s << u"\"^br\nown^\""_s << none;
    // `bmp` is no image word for the reader, so the space after it is no mistake. The same text
    // with `jpg` is reported below.
    QTest::newRow("plain: image format typed by hand with a space") << u"^bmp 15^T^"_s << u"\"^bmp 15^T^\""_s
                                                                     << none;

    // A tag word the site does not open: the end of the text, or a character other than its
    // separator, right after it. The whole text stays plain.
    const auto stillPlain = [](const char* name, const QString& text, const QString& problems) {
        // The expected pieces are the whole text in quotes, so this helper suits rows where no
        // part of the text is read as a tag.
        QTest::newRow(name) << text << u'"' + text + u'"' << problems;
    };
    // The marked stretch starts at the caret, not at the start of the plain run, so `x ` is left
    // out.
    stillPlain("ends: line break word", u"x ^br"_s, u"NotClosed \"^br\""_s);
    stillPlain("ends: link word", u"x ^url"_s, u"NotClosed \"^url\""_s);
    // With no closing caret the marked stretch runs to the end of the text and takes the trailing
    // line break along.
    stillPlain("ends: link word, line break after", u"^URL\n"_s, u"NotClosed \"^URL\n\""_s);
    stillPlain("ends: image word", u"^jpg"_s, u"NotClosed \"^jpg\""_s);
    stillPlain("ends: image word with its mark", u"^pngo"_s, u"NotClosed \"^pngo\""_s);
    stillPlain("ends: user word", u"^u"_s, u"NotClosed \"^u\""_s);
    stillPlain("ends: rubric word", u"^r"_s, u"NotClosed \"^r\""_s);
    stillPlain("ends: running line word", u"^run"_s, u"NotClosed \"^run\""_s);
    // The minus is neither a digit nor a letter, so this is a tag gone wrong and not a longer
    // word. The mark reaches to the closing caret.
    stillPlain("wrong: file number with a minus", u"^f-1^"_s, u"NotOpened(file) \"^f-1^\""_s);
    // Full-width digits are digits in Unicode, but they do not open a rubric link.
    stillPlain("wrong: rubric number in full-width digits", u"^r１２^"_s, u"NotOpened(rubric) \"^r１２^\""_s);
    // Wrong after its word and also never closed, yet one problem is expected: NotOpened, marked
    // to the end of the text.
    stillPlain("wrong: rubric number after a space, never closed", u"a ^r 12"_s, u"NotOpened(rubric) \"^r 12\""_s);
    // A running line needs its colon. The mark still covers the text field, up to the second
    // caret.
    stillPlain("wrong: running line without settings", u"^run^Hi^"_s, u"NotOpened(run) \"^run^Hi^\""_s);
    stillPlain("wrong: running line with a space", u"^run Scroll:FFFFFF:left:100:000000^Hi^"_s,
               u"NotOpened(run) \"^run Scroll:FFFFFF:left:100:000000^Hi^\""_s);
    stillPlain("wrong: image number typed with a space", u"^jpg 15^T^"_s, u"NotOpened(image) \"^jpg 15^T^\""_s);
    stillPlain("wrong: original-size image, number after a space", u"^gifo 1 5^^"_s,
               u"NotOpened(image) \"^gifo 1 5^^\""_s);
    // The colon later in the tag decides what was meant: with it a sized image, without it, as in
    // the rows above, a plain image.
    stillPlain("wrong: sized image, number after a dash", u"^png-7:64^^"_s, u"NotOpened(sized) \"^png-7:64^^\""_s);
    // A line break tag has no fields, so the mark ends with the word and the full stop stays
    // outside.
    stillPlain("wrong: line break with a full stop", u"a^br.^b"_s, u"NotOpened(br) \"^br\""_s);
    stillPlain("wrong: link with a space", u"^url http://a.b^Home^"_s, u"NotOpened(link) \"^url http://a.b^Home^\""_s);
    // A user link has a single field, and the caret standing where the colon belongs already
    // closes the mark. `Vasya^` is not part of it.
    stillPlain("wrong: user link with a caret for its colon", u"^u^Vasya^"_s, u"NotOpened(user) \"^u^\""_s);
    // The caret that ends the broken `^f-1^` also opens `^br^`. The pieces give it to the line
    // break, so the plain run is `^f-1`, while the problem still marks all five characters.
    // Problem spans may therefore overlap a tag.
    QTest::newRow("wrong: the site reads on after its caret")
        << u"^f-1^br^ ok"_s << u"\"^f-1\" | br | \" ok\""_s << u"NotOpened(file) \"^f-1^\""_s;

    // Each problem kind.
    QTest::newRow("not closed: link at the end") << u"x ^url^http://a.b^Home"_s << u"\"x ^url^http://a.b^Home\""_s
                                                 << u"NotClosed \"^url^http://a.b^Home\""_s;
    QTest::newRow("not closed: link with only its word") << u"^url^"_s << u"\"^url^\""_s << u"NotClosed \"^url^\""_s;
    // A whole tag before the broken one is still read, and the unclosed rest becomes a plain run
    // of its own.
    QTest::newRow("not closed: over a break") << u"^br^^u:Va\nsya"_s << u"br | \"^u:Va\nsya\""_s
                                              << u"NotClosed \"^u:Va\nsya\""_s;
    QTest::newRow("not closed: rubric") << u"^r12"_s << u"\"^r12\""_s << u"NotClosed \"^r12\""_s;
    QTest::newRow("not closed: image title") << u"^jpg15^Cat"_s << u"\"^jpg15^Cat\""_s
                                             << u"NotClosed \"^jpg15^Cat\""_s;
    QTest::newRow("not closed: running line")
        << u"^run:Scroll:FFFFFF:left:100:000000^Hi"_s << u"\"^run:Scroll:FFFFFF:left:100:000000^Hi\""_s
        << u"NotClosed \"^run:Scroll:FFFFFF:left:100:000000^Hi\""_s;
    // An empty field has no characters to mark, so the problem marks the whole tag. The tag is
    // read as a link all the same: a problem inside a closed tag does not turn it into plain text.
    QTest::newRow("link: no address") << u"^url^^Home^"_s << u"link address= text=Home"_s
                                      << u"NoAddress \"^url^^Home^\""_s;
    QTest::newRow("link: no text") << u"^url^http://a.b^^"_s << u"link address=http://a.b text="_s
                                   << u"NoLinkText \"^url^http://a.b^^\""_s;
    // The field holds one character in the text, but nothing is left once the break is dropped, so
    // it counts as empty.
    QTest::newRow("link: only a line break for text") << u"^url^a^\n^"_s << u"link address=a text="_s
                                                      << u"NoLinkText \"^url^a^\n^\""_s;
    QTest::newRow("image link: no address") << u"^url^^gif3^T^"_s
                                            << u"imagelink address= format=gif mark= id=3 title=T"_s
                                            << u"NoAddress \"^url^^gif3^T^\""_s;
    QTest::newRow("image: no number") << u"^jpg^Home^"_s << u"image format=jpg mark= id= title=Home"_s
                                      << u"NoImageNumber \"^jpg^Home^\""_s;
    // The mark is split off even when no digits follow it, so `jpgo` is format `jpg` with mark
    // `o`.
    QTest::newRow("image: original size, no number") << u"^jpgo^Home^"_s << u"image format=jpg mark=o id= title=Home"_s
                                                     << u"NoImageNumber \"^jpgo^Home^\""_s;
    QTest::newRow("sized image: no number") << u"^png:64^^"_s << u"sized format=png mark= id= width=64 title="_s
                                            << u"NoImageNumber \"^png:64^^\""_s;
    QTest::newRow("image link: no number") << u"^url^http://a.b^jpg^T^"_s
                                           << u"imagelink address=http://a.b format=jpg mark= id= title=T"_s
                                           << u"NoImageNumber \"^url^http://a.b^jpg^T^\""_s;
    QTest::newRow("rubric: empty number") << u"^r^"_s << u"rubric id="_s << u"RubricNotNumber \"^r^\""_s;
    // Here the field has characters, so the mark narrows to `12a`, the field itself.
    QTest::newRow("rubric: letters after the digits") << u"^r12a^"_s << u"rubric id=12a"_s
                                                      << u"RubricNotNumber \"12a\""_s;
    QTest::newRow("file: empty number") << u"^f^"_s << u"file id="_s << u"FileNotNumber \"^f^\""_s;
    // Spaces inside a number are neither trimmed nor closed up: the field keeps `1 2` and fails as
    // a number.
    QTest::newRow("file: space inside the number") << u"^f1 2^"_s << u"file id=1 2"_s << u"FileNotNumber \"1 2\""_s;
    QTest::newRow("sized image: empty width") << u"^png7:^T^"_s << u"sized format=png mark= id=7 width= title=T"_s
                                              << u"WidthNotNumber \"^png7:^T^\""_s;
    QTest::newRow("sized image: width with letters") << u"^png7:6x^T^"_s
                                                     << u"sized format=png mark= id=7 width=6x title=T"_s
                                                     << u"WidthNotNumber \"6x\""_s;
    // Settings are filled from the left, so the missing one leaves the colour empty. The wrong
    // count is the one problem reported; the empty colour is not reported on top of it.
    QTest::newRow("running line: four settings")
        << u"^run:Scroll:FFFFFF:left:100^Hi^"_s
        << u"run kind=Scroll background=FFFFFF direction=left duration=100 colour= text=Hi"_s
        << u"RunFieldCount \"Scroll:FFFFFF:left:100\""_s;
    // What is left over after the fourth colon goes into the last setting, so the colour holds
    // `000000:x` and rebuilding loses nothing.
    QTest::newRow("running line: six settings")
        << u"^run:Scroll:FFFFFF:left:100:000000:x^Hi^"_s
        << u"run kind=Scroll background=FFFFFF direction=left duration=100 colour=000000:x text=Hi"_s
        << u"RunFieldCount \"Scroll:FFFFFF:left:100:000000:x\""_s;
    // There is nothing between the colon and the caret to mark, so the count problem falls back to
    // the whole tag.
    QTest::newRow("running line: no settings") << u"^run:^Hi^"_s
                                               << u"run kind= background= direction= duration= colour= text=Hi"_s
                                               << u"RunFieldCount \"^run:^Hi^\""_s;
    QTest::newRow("running line: kind typed by hand")
        << u"^run:Bounce:FFFFFF:left:100:000000^Hi^"_s
        << u"run kind=Bounce background=FFFFFF direction=left duration=100 colour=000000 text=Hi"_s
        << u"RunKind \"Bounce\""_s;
    // One tag can give several problems, in the order of its settings. The colour codes fail on
    // length, with five digits, and on the number sign.
    QTest::newRow("running line: bad colours, direction and duration")
        << u"^run:Slide:FFFFF:up:fast:#00000^Hi^"_s
        << u"run kind=Slide background=FFFFF direction=up duration=fast colour=#00000 text=Hi"_s
        << u"RunBackground \"FFFFF\" | RunDirection \"up\" | RunDuration \"fast\" | RunTextColour \"#00000\""_s;
    // Four colons separate five settings, so the count is right and each empty setting is reported
    // by itself. The empty text of a running line is not a problem.
    QTest::newRow("running line: every setting empty")
        << u"^run:::::^^"_s << u"run kind= background= direction= duration= colour= text="_s
        << u"RunKind \"^run:::::^^\" | RunBackground \"^run:::::^^\" | RunDirection \"^run:::::^^\" | "
           "RunDuration \"^run:::::^^\" | RunTextColour \"^run:::::^^\""_s;
    QTest::newRow("problems of two tags in text order") << u"^f^ и ^r^"_s << u"file id= | \" и \" | rubric id="_s
                                                        << u"FileNotNumber \"^f^\" | RubricNotNumber \"^r^\""_s;
    QTest::newRow("a plain caret, then a broken tag") << u"a ^ b ^jpg^Home^"_s
                                                      << u"\"a ^ b \" | image format=jpg mark= id= title=Home"_s
                                                      << u"NoImageNumber \"^jpg^Home^\""_s;
}

// The expected strings are compared first, so a failing row shows readable text before the general
// checks run. A failed comparison ends the row there.
void TestTagReader::reading()
{
    QFETCH(QString, text);
    QFETCH(QString, pieces);
    QFETCH(QString, problems);
    const ov::Markup markup = ov::ReadMarkup(View(text));
    QCOMPARE(DescribePieces(text, markup), pieces);
    QCOMPARE(DescribeProblems(text, markup), problems);
    CheckCover(text, markup);
    // ReadProblems alone must find the same problems as the full reading. An otherwise empty
    // Markup carries them so that DescribeProblems can print both; its pieces are not used.
    ov::Markup problemsOnly;
    ov::ReadProblems(View(text), problemsOnly.problems);
    QCOMPARE(DescribeProblems(text, problemsOnly), problems);
}

// The texts are too long to spell out their pieces, so a row gives just the number of problems and
// leaves the rest to CheckCover.
void TestTagReader::hugeFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("problems");
    const QString huge(200000, u'ж');
    QTest::newRow("link with a huge Cyrillic text") << u"^url^http://a.b^"_s + huge + u"^"_s << 0;
    // A run of 200,000 digits fits no integer type, yet no problem is expected: a number is judged
    // by its digits, not by its value.
    QTest::newRow("rubric with a huge number") << u"^r"_s + QString(200000, u'7') + u"^"_s << 0;
    QTest::newRow("huge text without a tag") << huge + u"^"_s + huge << 0;
    QTest::newRow("user link never closed over a huge tail") << u"^u:"_s + huge << 1;
    // Each caret is a possible start. A reader that went on to the end of the text from each one
    // would take about 200,000 × 200,000 / 2, or 20 billion, steps.
    QTest::newRow("huge run of carets") << QString(200000, u'^') << 0;
}

void TestTagReader::hugeFields()
{
    QFETCH(QString, text);
    QFETCH(int, problems);
    const ov::Markup markup = ov::ReadMarkup(View(text));
    QCOMPARE(int(markup.problems.size()), problems);
    CheckCover(text, markup);
}

// Every tag the builders make, read and built again from the read fields, gives the same text.
void TestTagReader::roundTrip_data()
{
    // Holds the built tag alone, since it is both the input and the expected result.
    QTest::addColumn<QString>("built");
    const std::u16string huge(10000, u'ж');
    QTest::newRow("line break") << Q(ov::LineBreakTag());
    QTest::newRow("link") << Q(ov::LinkTag(u"http://a.b", u"Home"));
    QTest::newRow("link: address left at its prefix") << Q(ov::LinkTag(u"mailto:", u"Home"));
    QTest::newRow("link: empty text") << Q(ov::LinkTag(u"http://a.b", u""));
    // Gives `^url^^^`: the reader has to take the two empty fields as present and not as a tag
    // left open.
    QTest::newRow("link: empty address and text") << Q(ov::LinkTag(u"", u""));
    QTest::newRow("link: Cyrillic and colons") << Q(ov::LinkTag(u"http://а.рф:80", u" Привет: мир "));
    // Read back, this must stay a link with the text `jpgo15`, since no title follows that would
    // make it an image link.
    QTest::newRow("link: text like an image word") << Q(ov::LinkTag(u"http://a.b", u"jpgo15"));
    QTest::newRow("user link") << Q(ov::UserLinkTag(u"Vasya"));
    QTest::newRow("user link: empty login") << Q(ov::UserLinkTag(u""));
    QTest::newRow("user link: 10,000 characters") << Q(ov::UserLinkTag(huge));
    QTest::newRow("rubric link") << Q(ov::RubricLinkTag(u"12"));
    QTest::newRow("rubric link: empty number") << Q(ov::RubricLinkTag(u""));
    QTest::newRow("file link") << Q(ov::FileLinkTag(u"345"));
    QTest::newRow("file link: empty number") << Q(ov::FileLinkTag(u""));
    QTest::newRow("image") << Q(ov::ImageTag(Image(u"jpg", false, u"15", u"Cat")));
    QTest::newRow("image: original size") << Q(ov::ImageTag(Image(u"jpeg", true, u"15", u"Cat")));
    QTest::newRow("image: empty number") << Q(ov::ImageTag(Image(u"gif", true, u"", u"")));
    QTest::newRow("image: huge title") << Q(ov::ImageTag(Image(u"png", false, u"1", huge)));
    QTest::newRow("sized image: empty title") << Q(ov::SizedImageTag(Image(u"png", false, u"7", u""), u"64"));
    QTest::newRow("sized image: original size") << Q(ov::SizedImageTag(Image(u"png", true, u"15", u""), u"64"));
    QTest::newRow("sized image: empty width") << Q(ov::SizedImageTag(Image(u"jpg", false, u"15", u"T"), u""));
    QTest::newRow("image link") << Q(ov::ImageLinkTag(u"http://a.b", Image(u"gif", true, u"3", u"T")));
    QTest::newRow("image link: address left at its prefix")
        << Q(ov::ImageLinkTag(u"http://", Image(u"gif", false, u"3", u"T")));
    QTest::newRow("image link: empty title") << Q(ov::ImageLinkTag(u"http://a.b", Image(u"jpg", false, u"3", u"")));
    QTest::newRow("running line: defaults")
        << Q(ov::RunningLineTag({u"Scroll", u"FFFFFF", u"left", u"100", u"000000", u"Hi"}));
    // Values that the reader reports as problems still have to come back unchanged, since the
    // round trip does not look at problems.
    QTest::newRow("running line: typed by hand")
        << Q(ov::RunningLineTag({u"Bounce", u"FFFF00", u"up", u"fast", u"FF0000", u"Привет"}));
    // The empty braces leave all six fields empty and give `^run:::::^^`.
    QTest::newRow("running line: all empty") << Q(ov::RunningLineTag({}));
}

void TestTagReader::roundTrip()
{
    QFETCH(QString, built);
    const ov::Markup markup = ov::ReadMarkup(View(built));
    // One piece means that the reader took the built text as a single tag with nothing left over.
    // The check also has to come before front(), which is undefined on an empty vector.
    QCOMPARE(markup.pieces.size(), std::size_t(1));
    const ov::MarkupPiece& tag = markup.pieces.front();
    QVERIFY(tag.kind != ov::PieceKind::Text);
    // Compared letter for letter, unlike in CheckCover: the builders wrote the tag words, so even
    // their case must match.
    QCOMPARE(Q(ov::RebuildTag(View(built), tag)), built);
}

void TestTagReader::tagAt_data()
{
    // A position counts the characters before it, like a text cursor. A tag is found when its
    // begin is less than the position and the position is at most its end: `^br^` in `ab^br^cd`
    // covers 2 to 6, so 3 and 6 find it while 2 and 7 do not.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("tag"); // the raw text of the tag found, or empty
    QTest::newRow("before the opening caret") << u"ab^br^cd"_s << 2 << QString();
    QTest::newRow("inside") << u"ab^br^cd"_s << 3 << u"^br^"_s;
    QTest::newRow("right after") << u"ab^br^cd"_s << 6 << u"^br^"_s;
    QTest::newRow("in the text after") << u"ab^br^cd"_s << 7 << QString();
    // Position 4 is the end of the first tag and the begin of the second. The end counts and the
    // begin does not, so exactly one of them is found.
    QTest::newRow("between two tags: the first") << u"^br^^r1^"_s << 4 << u"^br^"_s;
    QTest::newRow("inside the second") << u"^br^^r1^"_s << 5 << u"^r1^"_s;
    QTest::newRow("at the start of the text") << u"^br^"_s << 0 << QString();
}

void TestTagReader::tagAt()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QString, tag);
    const std::optional<ov::MarkupPiece> found = ov::TagAt(View(text), std::size_t(position));
    // No tag gives a null QString, which equals the empty string in the row, so `found` is tested
    // before its span is read.
    QCOMPARE(found ? Raw(text, found->span) : QString(), tag);
}

// A tag the site does not open is found as the tag it would have been, marked broken, with the
// fields that can be read; built again, it is a whole tag.
void TestTagReader::tagAtReadsBrokenTagsAsMeant_data()
{
    // Each row needs one bar, and its text can contain no other, as the test removes them all
    // before reading.
    QTest::addColumn<QString>("text"); // "|" marks the position
    QTest::addColumn<QString>("tag");  // the raw text of the tag found
    QTest::addColumn<QString>("rebuilt");
    QTest::addColumn<bool>("broken");
    QTest::newRow("link not closed") << u"x ^url^http://a.b^Ho|me"_s << u"^url^http://a.b^Home"_s
                                     << u"^url^http://a.b^Home^"_s << true;
    QTest::newRow("link not closed, right at the end") << u"x ^url^http://a.b^Home|"_s << u"^url^http://a.b^Home"_s
                                                       << u"^url^http://a.b^Home^"_s << true;
    // With nothing but the word there, rebuilding supplies the missing carets around an empty
    // address and an empty text.
    QTest::newRow("link word alone at the end") << u"x ^url|"_s << u"^url"_s << u"^url^^^"_s << true;
    QTest::newRow("line break word at the end") << u"x ^b|r"_s << u"^br"_s << u"^br^"_s << true;
    QTest::newRow("image with its title not closed") << u"^jpgo15^C|at"_s << u"^jpgo15^Cat"_s
                                                     << u"^jpgo15^Cat^"_s << true;
    QTest::newRow("running line without its text") << u"^run:Scroll:FFFFFF:left:100:000000^|"_s
                                                   << u"^run:Scroll:FFFFFF:left:100:000000^"_s
                                                   << u"^run:Scroll:FFFFFF:left:100:000000^^"_s << true;
    // The wrong character is kept as part of the number field, so rebuilding gives back what was
    // typed and does not drop it.
    QTest::newRow("file number with a minus") << u"a ^f-|1^ b"_s << u"^f-1^"_s << u"^f-1^"_s << true;
    QTest::newRow("image number after a space") << u"^jpg 15^T^|"_s << u"^jpg 15^T^"_s << u"^jpg 15^T^"_s << true;
    // The missing settings come back as five empty ones, hence the five colons, while the text
    // `Hi` is kept.
    QTest::newRow("running line without settings") << u"^run^H|i^"_s << u"^run^Hi^"_s << u"^run:::::^Hi^"_s << true;
    QTest::newRow("line break with a full stop") << u"a^br|.^b"_s << u"^br"_s << u"^br^"_s << true;
    // Position 8 is right after `^br^`, which covers 4 to 8 and shares its first caret with the
    // end of `^f-1^`. The whole tag is found and is not marked broken.
    QTest::newRow("a whole tag inside a broken one wins") << u"^f-1^br^|"_s << u"^br^"_s << u"^br^"_s << false;
}

void TestTagReader::tagAtReadsBrokenTagsAsMeant()
{
    QFETCH(QString, text);
    QFETCH(QString, tag);
    QFETCH(QString, rebuilt);
    QFETCH(bool, broken);
    // Taken before the bar is removed, because the bar's index then equals the position in the
    // remaining text: in `x ^b|r` it is 4, between `b` and `r` of `x ^br`.
    const qsizetype position = text.indexOf(u'|');
    text.remove(u'|');
    const std::optional<ov::MarkupPiece> found = ov::TagAt(View(text), std::size_t(position));
    // Has to stop the row when nothing is found, since the lines below read through the optional.
    QVERIFY(found);
    QCOMPARE(Raw(text, found->span), tag);
    QCOMPARE(found->broken, broken);
    QCOMPARE(Q(ov::RebuildTag(View(text), *found)), rebuilt);
}

// A code is valid with exactly six hexadecimal digits in either case and no number sign. Invalid
// rows give 0 for `rgb`, which the test then leaves unread.
void TestTagReader::colourCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("rgb");
    QTest::newRow("orange") << u"FF8000"_s << true << 0xFF8000;
    QTest::newRow("lower case digits") << u"00aaff"_s << true << 0x00AAFF;
    QTest::newRow("five digits") << u"FFFFF"_s << false << 0;
    QTest::newRow("seven digits") << u"FFFFFF0"_s << false << 0;
    QTest::newRow("a number sign first") << u"#00000"_s << false << 0;
    QTest::newRow("not hexadecimal") << u"GGGGGG"_s << false << 0;
}

void TestTagReader::colourCodes()
{
    QFETCH(QString, code);
    QFETCH(bool, valid);
    QFETCH(int, rgb);
    const std::optional<ov::Rgb> read = ov::RgbOfCode(View(code));
    QCOMPARE(read.has_value(), valid);
    // The parts exist for a valid code alone. Packing them into one number checks all three and
    // their order at once: 0xFF, 0x80 and 0x00 give 0xFF8000.
    if (valid)
        QCOMPARE((read->red << 16) | (read->green << 8) | read->blue, rgb);
}

// Makes a main() without an application object, so these tests cannot rely on an event loop. The
// class is declared in a source file, so the moc output has to be included below it.
QTEST_APPLESS_MAIN(TestTagReader)
#include "tst_tagreader.moc"
