#include "markup/ProblemChain.h"

#include <QTest>

#include <random>
#include <string>

namespace {

struct Edit {
    std::size_t from;
    std::size_t removed;
    std::u16string added;
};

// What the chain says, and what a fresh reading of the whole text says, one line per problem.
QString Describe(const std::vector<ov::Problem>& problems)
{
    QString out;
    for (const ov::Problem& p : problems)
        out += QStringLiteral("%1 [%2,%3) %4\n").arg(int(p.kind)).arg(p.span.begin).arg(p.span.end).arg(int(p.meant));
    return out;
}

QString Fresh(std::u16string_view text)
{
    std::vector<ov::Problem> problems;
    ov::ReadProblems(text, problems);
    return Describe(problems);
}

void ApplyEdit(std::u16string& text, ov::ProblemChain& chain, const Edit& edit)
{
    text.replace(edit.from, edit.removed, edit.added);
    chain.Edit(edit.from, edit.removed, edit.added.size());
}

void ReadAll(ov::ProblemChain& chain, std::u16string_view text, std::size_t budget)
{
    int slices = 0;
    while (!chain.Read(text, budget))
        QVERIFY2(++slices < 100000, "the reading never ends");
}

// Pieces random texts and edits are made of: tags whole and broken, stray carets, line breaks.
const std::u16string Pieces[] = {
    u"^", u"^^", u"^br^", u"^url^http://a.b^Home^", u"^url^", u"^u^", u"^u^Ivan^", u"^r^12^News^", u"^f^x^F^",
    u"^jpg15^Cat^", u"^jpg^", u"^pngo7^", u"^gif:3^T^", u"^jpg 1^", u"^run^Scroll:FFFF00:left:5:000000^Hi^",
    u"^run^Slide:1:2^x^", u"^brown^", u"^f-1^", u"url", u"br", u"jpg", u"12", u":", u"\u2029", u"\n", u"Привет ",
    u"text ", u" ",
};

std::u16string RandomPieces(std::mt19937& random, int count)
{
    std::u16string text;
    std::uniform_int_distribution<std::size_t> piece(0, std::size(Pieces) - 1);
    for (int i = 0; i < count; ++i)
        text += Pieces[piece(random)];
    return text;
}

Edit RandomEdit(std::mt19937& random, std::size_t size)
{
    std::uniform_int_distribution<std::size_t> at(0, size);
    const std::size_t from = at(random);
    std::uniform_int_distribution<std::size_t> length(0, std::min<std::size_t>(size - from, 12));
    const std::size_t removed = random() % 3 == 0 ? 0 : length(random);
    return {from, removed, random() % 3 == 1 ? std::u16string() : RandomPieces(random, 1 + int(random() % 2))};
}

} // namespace

class TestProblemChain : public QObject {
    Q_OBJECT
private slots:
    void EditsGiveWhatAFreshReadingGives_data();
    void EditsGiveWhatAFreshReadingGives();
    void RandomEditsBetweenSlices();
    void ReadsLittleAfterASmallEdit();
    void TextOfAnotherLengthIsReadAnew();
};

void TestProblemChain::EditsGiveWhatAFreshReadingGives_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("added");
    QTest::newRow("a caret opens a tag not closed") << "a ^br^ b ^jpg1^Cat^ c" << 2 << 0 << "^url^";
    QTest::newRow("a closing caret removed") << "^url^http://a.b^Home^ ^br^ ^u^x^" << 20 << 1 << "";
    QTest::newRow("a tag word broken in its middle") << "x ^brown^ ^br^ y" << 4 << 0 << "^";
    QTest::newRow("text before the first caret") << "plain ^f^^x^ more" << 0 << 0 << "^r^";
    QTest::newRow("text after the last tag") << "^br^ end" << 8 << 0 << " ^jpg";
    QTest::newRow("a line break inside a tag word") << "^url^a^b^ ^jpg5^T^" << 12 << 0 << "\u2029";
    QTest::newRow("the whole text") << "^br^^url^^x^" << 0 << 12 << "^run^Alternate:FFFFFF:left:5:000000^Hi^";
    QTest::newRow("a near miss made whole") << "^f-1^ ^jpg 15^T^ ^br^" << 2 << 1 << "^";
    QTest::newRow("into an empty text") << "" << 0 << 0 << "^url^^";
}

void TestProblemChain::EditsGiveWhatAFreshReadingGives()
{
    QFETCH(QString, before);
    QFETCH(int, from);
    QFETCH(int, removed);
    QFETCH(QString, added);
    std::u16string text = before.toStdU16String();
    ov::ProblemChain chain;
    ReadAll(chain, text, std::size_t(-1));
    QCOMPARE(Describe(chain.Problems()), Fresh(text));
    ApplyEdit(text, chain, {std::size_t(from), std::size_t(removed), added.toStdU16String()});
    ReadAll(chain, text, std::size_t(-1));
    QCOMPARE(Describe(chain.Problems()), Fresh(text));
}

// Random edits, some told while a reading in small slices is half way, with groups of steps from
// one step to many; after every complete reading the problems are exactly those of a fresh
// reading.
void TestProblemChain::RandomEditsBetweenSlices()
{
    std::mt19937 random(20261216);
    for (int round = 0; round < 300; ++round) {
        std::u16string text = RandomPieces(random, int(random() % 40));
        ov::ProblemChain chain(1 + random() % 60);
        for (int edit = 0; edit < 30; ++edit) {
            const std::size_t budget = 1 + random() % 40;
            if (random() % 4 != 0)
                chain.Read(text, budget); // may stop half way
            ApplyEdit(text, chain, RandomEdit(random, text.size()));
            if (random() % 3 == 0) {
                ReadAll(chain, text, budget);
                QCOMPARE(Describe(chain.Problems()), Fresh(text));
            }
        }
        ReadAll(chain, text, std::size_t(-1));
        QCOMPARE(Describe(chain.Problems()), Fresh(text));
    }
}

// Typing in a long page reads again only around the key: one slice far shorter than the page is
// enough.
void TestProblemChain::ReadsLittleAfterASmallEdit()
{
    std::u16string text;
    for (int i = 0; i < 20000; ++i)
        text += u"word ^url^http://a.b^Link^ ^jpg12^Cat^ ^u^^\u2029";
    ov::ProblemChain chain;
    ReadAll(chain, text, std::size_t(-1));
    const QString before = Describe(chain.Problems());
    QVERIFY(!before.isEmpty());
    for (const std::size_t at : {text.size() / 2, std::size_t(0), text.size()}) {
        ApplyEdit(text, chain, {at, 0, u"x"});
        QVERIFY(chain.Read(text, 200));
        QCOMPARE(Describe(chain.Problems()), Fresh(text));
    }
}

// A text that does not add up to the changes told (a change went untold) is read as new.
void TestProblemChain::TextOfAnotherLengthIsReadAnew()
{
    std::u16string text = u"^br^ ^url^^x^";
    ov::ProblemChain chain;
    ReadAll(chain, text, std::size_t(-1));
    text += u" ^jpg^";
    ReadAll(chain, text, std::size_t(-1));
    QCOMPARE(Describe(chain.Problems()), Fresh(text));
}

QTEST_APPLESS_MAIN(TestProblemChain)
#include "tst_problemchain.moc"
