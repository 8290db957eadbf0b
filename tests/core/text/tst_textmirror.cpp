/*
 * Drives ov::TextMirror, an editable text with a block of free room standing somewhere inside it,
 * and compares what it reads back with texts known in advance. The table tests replay short edits,
 * place the room through Assign and shift it in bounded steps, while the random test keeps a
 * std::u16string beside the mirror and changes both alike. View and Text both read the characters,
 * but View also brings the room to the nearer end, so the tests check RoomAt before they call it.
 * The last test bounds Capacity against the size of the text.
 */
#include "text/TextMirror.h"

#include <QTest>

#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One edit: the characters [from, from + removed) become `added`.
using Edit = std::tuple<std::size_t, std::size_t, std::u16string>;
using Edits = std::vector<Edit>;
using Pieces = std::vector<std::u16string>;

// A text of `size` characters that tells its positions apart.
std::u16string Sample(std::size_t size)
{
    // Neighbouring characters differ, so a piece read from the wrong place shows up: index 0 gives
    // U+0061, index 26 gives U+0451, and index 52 gives U+0061 again.
    std::u16string text;
    for (std::size_t i = 0; i < size; ++i)
        text += char16_t(u'a' + i % 26 + (i / 26) % 2 * 0x3F0); // Latin and Cyrillic in turns
    return text;
}

} // namespace

// The aliases are needed here, since the commas in the written-out tuple type would split the
// macro's argument. The macro must also stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Edits)
Q_DECLARE_METATYPE(Pieces)

class TestTextMirror : public QObject {
    Q_OBJECT
private slots:
    // QtTest pairs a test with the slot of the same name plus _data and runs it once per row, so
    // the two names must change together.
    void editsGiveTheText_data();
    void editsGiveTheText();
    void assignedTextHasItsRoomWhereAsked_data();
    void assignedTextHasItsRoomWhereAsked();
    void roomMovesAtMostASlice_data();
    void roomMovesAtMostASlice();
    void randomEditsMatchAString();
    void freeRoomStaysSmall();
};

void TestTextMirror::editsGiveTheText_data()
{
    // Positions in each edit refer to the text as the edits before it left it.
    QTest::addColumn<Edits>("edits");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << Edits{} << QString();
    QTest::newRow("nothing inserted into nothing") << Edits{{0, 0, u""}} << QString();
    QTest::newRow("one insertion") << Edits{{0, 0, u"abc"}} << u"abc"_s;
    QTest::newRow("typing at the end") << Edits{{0, 0, u"a"}, {1, 0, u"b"}, {2, 0, u"c"}} << u"abc"_s;
    QTest::newRow("typing at the start") << Edits{{0, 0, u"c"}, {0, 0, u"b"}, {0, 0, u"a"}} << u"abc"_s;
    QTest::newRow("insertion in the middle") << Edits{{0, 0, u"ad"}, {1, 0, u"bc"}} << u"abcd"_s;
    QTest::newRow("removal before the last edit") << Edits{{0, 0, u"abcdef"}, {5, 0, u"X"}, {1, 2, u""}}
                                                  << u"adeXf"_s;
    QTest::newRow("removal after the last edit") << Edits{{0, 0, u"abcdef"}, {1, 0, u"X"}, {4, 2, u""}}
                                                 << u"aXbcf"_s;
    // The insertion gives "abcXdef"; removing three characters from 2 then takes "cXd", which lies
    // on both sides of where the last edit ended.
    QTest::newRow("removal across the last edit") << Edits{{0, 0, u"abcdef"}, {3, 0, u"X"}, {2, 3, u""}}
                                                  << u"abef"_s;
    QTest::newRow("removal ending at the last edit") << Edits{{0, 0, u"abcdef"}, {3, 0, u"X"}, {1, 3, u"-"}}
                                                     << u"a-def"_s;
    QTest::newRow("removal starting at the last edit") << Edits{{0, 0, u"abcdef"}, {3, 0, u"X"}, {4, 2, u"-"}}
                                                       << u"abcX-f"_s;
    QTest::newRow("everything replaced") << Edits{{0, 0, u"abcdef"}, {2, 0, u"X"}, {0, 7, u"new"}} << u"new"_s;
    QTest::newRow("everything removed") << Edits{{0, 0, u"abc"}, {0, 3, u""}} << QString();
    // Positions and sizes count UTF-16 units: the emoji takes two, so the result is six units
    // long, the same count QString::size() gives.
    QTest::newRow("surrogate pair and separators kept") << Edits{{0, 0, u"a\u2029b"}, {1, 0, u"\U0001F600\u00A0"}}
                                                        << u"a\U0001F600\u00A0\u2029b"_s;
}

void TestTextMirror::editsGiveTheText()
{
    QFETCH(Edits, edits);
    QFETCH(QString, text);
    ov::TextMirror mirror;
    for (const auto& [from, removed, added] : edits)
        mirror.Replace(from, removed, added);
    QCOMPARE(mirror.Size(), std::size_t(text.size()));
    QCOMPARE(QString::fromStdU16String(std::u16string(mirror.View())), text);
}

void TestTextMirror::assignedTextHasItsRoomWhereAsked_data()
{
    QTest::addColumn<Pieces>("pieces");
    QTest::addColumn<int>("roomAt");
    QTest::addColumn<int>("expectedRoom");
    QTest::newRow("nothing") << Pieces{} << 0 << 0;
    QTest::newRow("at the start, a separator after the text") << Pieces{u"abc", u"\u2029"} << 0 << 0;
    QTest::newRow("inside the first piece") << Pieces{u"abcdef", u"X"} << 3 << 3;
    QTest::newRow("between the pieces") << Pieces{u"abc", u"def"} << 3 << 3;
    // The empty piece adds nothing, so position 5 falls two characters into "defg".
    QTest::newRow("inside the last piece") << Pieces{u"abc", u"", u"defg"} << 5 << 5;
    QTest::newRow("at the end") << Pieces{u"abc", u"def"} << 6 << 6;
    // A position beyond the text is cut to its length: 9 over "ab" becomes 2.
    QTest::newRow("asked past the end") << Pieces{u"ab"} << 9 << 2;
}

// Over a text of its own, so that its buffer is used again; an edit at the room moves nothing.
void TestTextMirror::assignedTextHasItsRoomWhereAsked()
{
    QFETCH(Pieces, pieces);
    QFETCH(int, roomAt);
    QFETCH(int, expectedRoom);
    ov::TextMirror mirror;
    mirror.Replace(0, 0, Sample(100));
    std::u16string expected;
    for (const std::u16string& piece : pieces)
        expected += piece;
    // The length of a braced list is fixed in the source, so each number of pieces needs its own
    // call. The default case passes exactly three; a row with more would lose the rest and fail
    // the comparison.
    switch (pieces.size()) {
    case 0: mirror.Assign({}, std::size_t(roomAt)); break;
    case 1: mirror.Assign({pieces[0]}, std::size_t(roomAt)); break;
    case 2: mirror.Assign({pieces[0], pieces[1]}, std::size_t(roomAt)); break;
    default: mirror.Assign({pieces[0], pieces[1], pieces[2]}, std::size_t(roomAt)); break;
    }
    QCOMPARE(mirror.RoomAt(), std::size_t(expectedRoom));
    // Read through Text, because View would shift the room away before the edit below is made at
    // it.
    QVERIFY(mirror.Text(0, mirror.Size()) == expected);
    mirror.Replace(std::size_t(expectedRoom), 0, u"Z");
    // The room ends up just behind the inserted character, hence one further on.
    QCOMPARE(mirror.RoomAt(), std::size_t(expectedRoom) + 1);
    QVERIFY(mirror.View() == expected.insert(std::size_t(expectedRoom), u"Z"));
}

void TestTextMirror::roomMovesAtMostASlice_data()
{
    QTest::addColumn<int>("roomAt");
    QTest::addColumn<int>("toward");
    QTest::addColumn<int>("most");
    QTest::addColumn<int>("reached");
    QTest::addColumn<int>("nearerEnd");
    // Two steps back from 5 reach 3, which misses the goal 0, so the call must return false; from
    // 3 the start is the nearer end.
    QTest::newRow("back, short of the goal") << 5 << 0 << 2 << 3 << 0;
    QTest::newRow("back, to the goal") << 5 << 1 << 4 << 1 << 0;
    QTest::newRow("on, short of the goal") << 2 << 8 << 3 << 5 << 8;
    QTest::newRow("on, past the end asked") << 6 << 20 << 10 << 8 << 8;
    // Position 4 is equally far from both ends of the eight characters, and the tie goes to the
    // end. A budget of 0 still counts as reached, since no move is needed.
    QTest::newRow("already there") << 4 << 4 << 0 << 4 << 8;
}

// However far it moves, the text stays the same and reads the same from either side of the room.
void TestTextMirror::roomMovesAtMostASlice()
{
    QFETCH(int, roomAt);
    QFETCH(int, toward);
    QFETCH(int, most);
    QFETCH(int, reached);
    QFETCH(int, nearerEnd);
    ov::TextMirror mirror;
    mirror.Assign({u"abcdefgh"}, std::size_t(roomAt));
    // The goal is first cut to the eight characters of the text, so asking for 20 is fulfilled at
    // 8.
    QCOMPARE(mirror.MoveRoomToward(std::size_t(toward), std::size_t(most)), reached == std::min(toward, 8));
    QCOMPARE(mirror.RoomAt(), std::size_t(reached));
    QCOMPARE(mirror.NearerEnd(), std::size_t(nearerEnd));
    QVERIFY(mirror.Text(0, 8) == u"abcdefgh");
    QVERIFY(mirror.View() == u"abcdefgh");
    // View has just moved the room to the end that NearerEnd named before the call.
    QCOMPARE(mirror.RoomAt(), std::size_t(nearerEnd));
}

// Edits of every kind and size, some far larger than the free room, read back now and then, and
// the text each removes read before it; now and then the whole text is set anew, its room anywhere.
void TestTextMirror::randomEditsMatchAString()
{
    // A fixed seed repeats the same steps on each run with the same standard library, so the step
    // number in a failure message can be found again.
    std::mt19937 random(15);
    ov::TextMirror mirror;
    std::u16string expected;
    for (int step = 0; step < 20000; ++step) {
        const std::size_t from = std::uniform_int_distribution<std::size_t>(0, expected.size())(random);
        // Keeps from + removed within the text; from may equal its size, which makes the edit an
        // append.
        const std::size_t removed
            = std::uniform_int_distribution<std::size_t>(0, std::min<std::size_t>(expected.size() - from, 40))(random);
        if (random() % 1000 == 0) {
            expected = Sample(std::uniform_int_distribution<std::size_t>(0, 30000)(random));
            const std::size_t half = expected.size() / 2;
            mirror.Assign({std::u16string_view(expected).substr(0, half), std::u16string_view(expected).substr(half)},
                          std::uniform_int_distribution<std::size_t>(0, expected.size())(random));
            // The position and length drawn above belong to the text just replaced, so they must
            // not be used on the new one.
            continue;
        }
        // Ordinary steps remove up to 40 characters and add up to 12, so a long text tends to
        // shrink; the rare large insertion makes it grow again.
        const bool large = random() % 500 == 0;
        const std::u16string added
            = Sample(std::uniform_int_distribution<std::size_t>(0, large ? 20000 : 12)(random));
        // What an edit removes is read wherever the free room stands: before, inside or after it.
        QVERIFY2(mirror.Text(from, removed) == expected.substr(from, removed), qPrintable(u"step %1"_s.arg(step)));
        mirror.Replace(from, removed, added);
        expected.replace(from, removed, added);
        QCOMPARE(mirror.Size(), expected.size());
        // Viewing at every step would put the room at an end before each edit, and the cases with
        // it in the middle would hardly be met.
        if (random() % 50 == 0)
            QVERIFY2(mirror.View() == expected, qPrintable(u"step %1"_s.arg(step)));
    }
    QVERIFY(mirror.View() == expected);
}

// The room a large text leaves behind is given back once the text is small again, and a large
// text keeps little room beyond its own.
void TestTextMirror::freeRoomStaysSmall()
{
    ov::TextMirror mirror;
    const std::u16string large = Sample(10'000'000);
    mirror.Replace(0, 0, large);
    // The allowance is 1,048,576 characters, about a tenth of this text.
    QVERIFY(mirror.Capacity() <= large.size() + (1 << 20));
    mirror.Replace(0, mirror.Size(), u"small");
    // Checked straight after the one Replace that shrinks the text, so that call itself must have
    // given the room back, not the View that follows.
    QVERIFY(mirror.Capacity() < 10'000);
    QVERIFY(mirror.View() == u"small");
}

QTEST_APPLESS_MAIN(TestTextMirror)
#include "tst_textmirror.moc"
