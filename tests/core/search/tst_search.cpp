/*
 * Checks text search and replace-all on UTF-16 text, with rows that spell the options as letters.
 * A search row gives a text, a selection and the expected start of the match, or -1. A replace row
 * builds a plan, sizes a buffer from its NewLength, lets Write fill that buffer, and puts the
 * result between the untouched ends of the text. The last test pins the exact range that a plan
 * reports as changed.
 */
#include "search/Search.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

std::u16string U16(const QString& s)
{
    return s.toStdU16String();
}

} // namespace

class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void find_data();
    void find();
    void replaceAll_data();
    void replaceAll();
    void replaceAllChangesFromFirstToLastMatch();
};

void TestSearch::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("options"); // D down, C match case, W whole word
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("found"); // -1: no match

    QTest::newRow("down: first match after the selection") << u"abc abc abc"_s << u"abc"_s << u"D"_s << 0 << 3 << 4;
    // The caret at 1 lies inside the match at 0, so only a match starting at 1 or later counts,
    // and that is the one at 3.
    QTest::newRow("down: caret inside a match skips it") << u"abcabc"_s << u"abc"_s << u"D"_s << 1 << 0 << 3;
    QTest::newRow("down: no wrap to the start") << u"abc x"_s << u"abc"_s << u"D"_s << 4 << 0 << -1;
    // Upwards, a match has to end at or before the selection start. The one at 4 ends at 7, before
    // 8, while the selected one at 8 does not count.
    QTest::newRow("up: last match before the selection") << u"abc abc abc"_s << u"abc"_s << u""_s << 8 << 3 << 4;
    QTest::newRow("up: from the end of the text") << u"ab ab"_s << u"ab"_s << u""_s << 5 << 0 << 3;
    QTest::newRow("up: no wrap to the end") << u"x abc"_s << u"abc"_s << u""_s << 1 << 0 << -1;
    // The match covers 1 to 3 and the caret stands at 2, so it ends too late for an upward search.
    QTest::newRow("up: a match across the caret is skipped") << u"abcd"_s << u"bc"_s << u""_s << 2 << 0 << -1;
    QTest::newRow("Latin case ignored") << u"Hello"_s << u"hELLO"_s << u"D"_s << 0 << 0 << 0;
    QTest::newRow("Latin case matched") << u"Hello hello"_s << u"hello"_s << u"DC"_s << 0 << 0 << 6;
    QTest::newRow("Cyrillic case ignored") << u"Привет МИР"_s << u"мир"_s << u"D"_s << 0 << 0 << 7;
    QTest::newRow("Cyrillic case matched") << u"МИР мир"_s << u"мир"_s << u"DC"_s << 0 << 0 << 4;
    QTest::newRow("Cyrillic Yo case ignored") << u"ЁЖИК"_s << u"ёжик"_s << u"D"_s << 0 << 0 << 0;
    QTest::newRow("Ukrainian and Belarusian letters") << u"ЇЖАК ҐАНОК ЎЗ"_s << u"ґанок ўз"_s << u"D"_s << 0 << 0 << 5;
    // All eleven letters have to fold for this to match: the caret is at 11, the end of the text,
    // and the only possible start is 0.
    QTest::newRow("Serbian and Macedonian letters") << u"ЉЊЋЏЂЃЌЅЈІЄ"_s << u"љњћџђѓќѕјіє"_s << u""_s << 11 << 0 << 0;
    QTest::newRow("whole word skips part of a word") << u"cathedral cat"_s << u"cat"_s << u"DW"_s << 0 << 0 << 10;
    QTest::newRow("whole word, Cyrillic neighbours") << u"котик кот"_s << u"кот"_s << u"DW"_s << 0 << 0 << 6;
    QTest::newRow("whole word, punctuation around") << u"(cat)"_s << u"cat"_s << u"DW"_s << 0 << 0 << 1;
    // The candidates at 0 and 5 are followed by 1 and _, which continue the word, so the first
    // whole word is at 10.
    QTest::newRow("whole word, digit and underscore are word characters")
        << u"cat1 cat_ cat"_s << u"cat"_s << u"DW"_s << 0 << 0 << 10;
    // Going up from 8, the cat at 4 is rejected for the s after it, and the search has to go on to
    // the one at 0 instead of giving up.
    QTest::newRow("whole word upwards") << u"cat cats"_s << u"cat"_s << u"W"_s << 8 << 0 << 0;
    QTest::newRow("empty search text") << u"abc"_s << QString() << u"D"_s << 0 << 0 << -1;
    QTest::newRow("search text longer than the text") << u"ab"_s << u"abc"_s << u""_s << 2 << 0 << -1;
}

void TestSearch::find()
{
    QFETCH(QString, text);
    QFETCH(QString, what);
    QFETCH(QString, options);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(int, found);
    // The order is down, match case, whole word. A letter absent from the row means off, so a row
    // without D searches upwards.
    const ov::SearchOptions opts{options.contains(u'D'), options.contains(u'C'), options.contains(u'W')};
    const auto match = ov::FindText(U16(text), U16(what), opts, {std::size_t(selStart), std::size_t(selLength)});
    QCOMPARE(match ? int(match->start) : -1, found);
    // Folding case does not change the length here: a match covers as many UTF-16 units as the
    // search text.
    if (match)
        QCOMPARE(int(match->length), int(what.size()));
}

void TestSearch::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("with");
    QTest::addColumn<QString>("options"); // C match case, W whole word
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");

    QTest::newRow("every match from the start") << u"a.a.a"_s << u"a"_s << u"bb"_s << u""_s << 0 << u"bb.bb.bb"_s << 3;
    QTest::newRow("matches before the start are kept") << u"a.a.a.a"_s << u"a"_s << u"b"_s << u""_s << 3
                                                        << u"a.a.b.b"_s << 2;
    // After the match at 0 the scan goes on at 2, not at 1, so four letters give two matches.
    QTest::newRow("matches do not overlap") << u"aaaa"_s << u"aa"_s << u"b"_s << u""_s << 0 << u"bb"_s << 2;
    QTest::newRow("a replacement holding the search text is not searched again")
        << u"ab"_s << u"a"_s << u"aa"_s << u""_s << 0 << u"aab"_s << 1;
    QTest::newRow("replace with nothing") << u"x-y-z"_s << u"-"_s << QString() << u""_s << 0 << u"xyz"_s << 2;
    QTest::newRow("whole word") << u"cat cats cat"_s << u"cat"_s << u"dog"_s << u"W"_s << 0 << u"dog cats dog"_s << 2;
    QTest::newRow("match case") << u"Cat cat"_s << u"cat"_s << u"dog"_s << u"C"_s << 0 << u"Cat dog"_s << 1;
    QTest::newRow("Cyrillic case ignored") << u"Мир, мир, МИР"_s << u"мир"_s << u"дом"_s << u""_s << 0
                                           << u"дом, дом, дом"_s << 3;
    QTest::newRow("no match leaves the text") << u"abc"_s << u"x"_s << u"y"_s << u""_s << 0 << u"abc"_s << 0;
}

void TestSearch::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, what);
    QFETCH(QString, with);
    QFETCH(QString, options);
    QFETCH(int, from);
    QFETCH(QString, expected);
    QFETCH(int, count);
    // Replacing takes no direction from the rows: the first flag, down, is fixed to true.
    const ov::SearchOptions opts{true, options.contains(u'C'), options.contains(u'W')};
    // The strings are named variables so that they outlive the plan's use in Write, whether or not
    // the plan copies them.
    const std::u16string source = U16(text);
    const std::u16string search = U16(what);
    const std::u16string replacement = U16(with);
    const ov::ReplaceAllPlan plan(source, search, replacement, opts, std::size_t(from));
    // The buffer must have its full length before Write, which gets only a pointer and cannot grow
    // it.
    std::u16string changed(plan.NewLength(), u'\0');
    plan.Write(changed.data());
    const ov::TextRange range = plan.Changed();
    // Only the changed range comes from the plan. For a.a.a.a from 3, the matches are at 4 and 6,
    // so the range is 4 to 7: a.a. stays on the left, b.b is the new part and nothing is left on
    // the right.
    QCOMPARE(text.left(qsizetype(range.start)) + QString::fromStdU16String(changed) + text.mid(qsizetype(range.end())),
             expected);
    QCOMPARE(plan.Count(), count);
}

// The editor sets only this range anew, so what lies around it is never touched.
void TestSearch::replaceAllChangesFromFirstToLastMatch()
{
    // The two x stand at 3 and 8, so the range runs from 3 to 9, the end being one past the last
    // match. Its six units x-cd-x become the eight of yy-cd-yy, with the text between the matches
    // copied along.
    const std::u16string text = u"ab-x-cd-x-ef";
    const ov::ReplaceAllPlan plan(text, u"x", u"yy", {true, false, false}, 1);
    QCOMPARE(plan.Changed().start, 3u);
    QCOMPARE(plan.Changed().end(), 9u);
    std::u16string changed(plan.NewLength(), u'\0');
    plan.Write(changed.data());
    QCOMPARE(QString::fromStdU16String(changed), u"yy-cd-yy"_s);
}

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
