/*
 * Plays scripted and random edits into the undo history and checks that undoing and redoing them
 * rebuilds the exact text, the saved point and the memory bound included. The history does not
 * touch the text: Edit records a change and then makes it, while Undo and Redo return a step that
 * Apply must carry out before the next call, or later positions no longer fit. Run turns a script
 * of Op entries into these calls, and most tests compare the text after each step or at the ends
 * of the history.
 */
#include "text/Codepage.h"
#include "text/EditHistory.h"

#include <QTest>

#include <random>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using ov::EditKind;

// One line of an edit script: a change made at `time`, or, with kind 'x', the run closed.
struct Op {
    char kind; // 't' typing, 'd' deleting, 'c' command, 'x' close, 's' saved here
    // Positions and lengths count UTF-16 units, and times are milliseconds. The defaults let the
    // entries that make no change be written as {'x'} and {'s'}.
    std::size_t position = 0;
    std::size_t removed = 0;
    std::u16string added = {};
    std::int64_t time = 0;
};
using Script = std::vector<Op>;

// Whatever is neither 't' nor 'd' becomes a command. Run handles 'x' and 's' before it calls Edit,
// so they do not arrive here.
EditKind KindOf(char kind)
{
    return kind == 't' ? EditKind::Typing : kind == 'd' ? EditKind::Deleting : EditKind::Command;
}

void Apply(std::u16string& text, const ov::Replay& step)
{
    text.replace(step.position, step.removed, step.inserted);
}

// Makes the change on `text` and records it.
void Edit(ov::EditHistory& history, std::u16string& text, const Op& op)
{
    // Recording has to come first: substr takes the removed characters from the text while they
    // are still in it.
    history.Record({op.position, text.substr(op.position, op.removed), op.added}, KindOf(op.kind), op.time);
    text.replace(op.position, op.removed, op.added);
}

void Run(ov::EditHistory& history, std::u16string& text, const Script& script)
{
    for (const Op& op : script) {
        if (op.kind == 'x')
            history.Close();
        else if (op.kind == 's')
            history.MarkSaved();
        else
            Edit(history, text, op);
    }
}

QString Q(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

// Every character a Windows-1251 file can bring in, the no-break space among them, and the
// separator the editor puts between lines.
std::u16string EveryCharacter()
{
    // The separator and the 255 decoded bytes give 256 characters to draw from. Zero is left out.
    std::u16string characters = u"\u2029";
    for (int byte = 1; byte < 256; ++byte)
        characters += ov::DecodeCp1251(static_cast<unsigned char>(byte));
    return characters;
}

class RandomText {
public:
    // A fixed seed repeats the same edits on each run with the same standard library, so a failing
    // round can be reproduced.
    explicit RandomText(unsigned seed) : random_(seed) {}
    // The upper bound is included: Below(2) gives 0, 1 or 2. An index into a container therefore
    // needs its size less one.
    std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n)(random_); }
    std::u16string Text(std::size_t longest)
    {
        std::u16string text;
        for (std::size_t n = Below(longest); n > 0; --n)
            text += characters_[Below(characters_.size() - 1)];
        return text;
    }
    // A change of `text`: anywhere, removing and adding a few characters.
    Op Change(const std::u16string& text, std::int64_t time)
    {
        // The position may equal the length, which appends. What is removed stays inside the text:
        // at 37 of 40 characters it is at most 3. Braces evaluate their entries from left to
        // right, so the random draws keep a fixed order.
        const std::size_t position = Below(text.size());
        const char kinds[] = {'t', 'd', 'c'};
        return {kinds[Below(2)], position, Below(std::min<std::size_t>(text.size() - position, 6)), Text(6), time};
    }

private:
    std::mt19937 random_;
    std::u16string characters_ = EveryCharacter();
};

} // namespace

Q_DECLARE_METATYPE(Script)
Q_DECLARE_METATYPE(std::vector<QString>)

class TestEditHistory : public QObject {
    Q_OBJECT
private slots:
    void stepsUndoneOneByOne_data();
    void stepsUndoneOneByOne();
    void undoSelectsWhatItBringsBack();
    void savedPointFollowsTheSteps_data();
    void savedPointFollowsTheSteps();
    void randomEditsUndoAndRedoWhole();
    void memoryStaysBounded();
    void stepLargerThanTheBoundIsNotKept();
};

void TestEditHistory::stepsUndoneOneByOne_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<Script>("script");
    QTest::addColumn<std::vector<QString>>("undone"); // the text after each Undo, to the start

    QTest::newRow("typing in one place is one step")
        << u"ab"_s << Script{{'t', 2, 0, u"c", 0}, {'t', 3, 0, u"d", 500}, {'t', 4, 0, u"e", 900}}
        << std::vector{u"ab"_s};
    // The gap from 0 to 999 still joins the run, while the gap from 999 to 1999 is a full 1000 and
    // starts a new step.
    QTest::newRow("a pause of a second ends the run")
        << QString() << Script{{'t', 0, 0, u"a", 0}, {'t', 1, 0, u"b", 999}, {'t', 2, 0, u"c", 1999}}
        << std::vector{u"ab"_s, QString()};
    QTest::newRow("typing elsewhere starts a step")
        << u"xy"_s << Script{{'t', 1, 0, u"a", 0}, {'t', 0, 0, u"b", 10}} << std::vector{u"xay"_s, u"xy"_s};
    QTest::newRow("a closed run takes no more typing")
        << QString() << Script{{'t', 0, 0, u"a", 0}, {'x'}, {'t', 1, 0, u"b", 10}}
        << std::vector{u"a"_s, QString()};
    QTest::newRow("typing then deleting are two steps")
        << QString() << Script{{'t', 0, 0, u"abc", 0}, {'d', 2, 1, u"", 10}} << std::vector{u"abc"_s, QString()};
    // Each deletion ends where the one before began: 4, 3 and 2 take out e, d and c. With Delete,
    // in the next row, the position stays at 1 instead.
    QTest::newRow("Backspace run is one step")
        << u"abcdef"_s << Script{{'d', 4, 1, u"", 0}, {'d', 3, 1, u"", 10}, {'d', 2, 1, u"", 20}}
        << std::vector{u"abcdef"_s};
    QTest::newRow("Delete run is one step")
        << u"abcdef"_s << Script{{'d', 1, 1, u"", 0}, {'d', 1, 1, u"", 10}} << std::vector{u"abcdef"_s};
    // "word" becomes "W", then "ORD" follows at 3 and gives "a WORD b". One Undo has to bring back
    // the selected word too.
    QTest::newRow("typing over a selection is one step with the typing after it")
        << u"a word b"_s << Script{{'t', 2, 4, u"W", 0}, {'t', 3, 0, u"ORD", 10}} << std::vector{u"a word b"_s};
    QTest::newRow("commands are a step each, even side by side")
        << QString() << Script{{'c', 0, 0, u"Start", 0}, {'c', 5, 0, u" PASTE", 10}}
        << std::vector{u"Start"_s, QString()};
    // Five changes give four steps, because the space at 5 and "one" at 6 are typing that
    // continues. The pasted piece between them and " two" keeps the later typing separate.
    QTest::newRow("paste between typing: every piece its own step")
        << u"old"_s
        << Script{{'c', 0, 3, u"Start", 0},  {'t', 5, 0, u" ", 10},    {'t', 6, 0, u"one", 20},
                  {'c', 9, 0, u" PASTE", 30}, {'t', 15, 0, u" two", 40}}
        << std::vector{u"Start one PASTE"_s, u"Start one"_s, u"Start"_s, u"old"_s};
    // Without the split, one Undo would jump from "ab" to the empty text and miss the saved "a".
    QTest::newRow("saved inside a run splits it")
        << QString() << Script{{'t', 0, 0, u"a", 0}, {'s'}, {'t', 1, 0, u"b", 10}} << std::vector{u"a"_s, QString()};
    // Replacing "same" by itself leaves nothing to undo, so the list of expected texts is empty
    // and CanUndo must be false at once.
    QTest::newRow("a change that changes nothing is no step")
        << u"same"_s << Script{{'c', 0, 4, u"same", 0}} << std::vector<QString>{};
}

void TestEditHistory::stepsUndoneOneByOne()
{
    QFETCH(QString, start);
    QFETCH(Script, script);
    QFETCH(std::vector<QString>, undone);
    ov::EditHistory history;
    std::u16string text = start.toStdU16String();
    Run(history, text, script);
    const std::u16string end = text;
    for (const QString& expected : undone) {
        const auto step = history.Undo();
        QVERIFY(step);
        Apply(text, *step);
        QCOMPARE(Q(text), expected);
    }
    // The expected texts must use up the whole history; a step too many would show here. Redo then
    // returns an empty result at the end of the steps, which ends the loop.
    QVERIFY(!history.CanUndo());
    while (const auto step = history.Redo())
        Apply(text, *step);
    QCOMPARE(Q(text), Q(end));
}

// Undo selects the text it put back (or leaves the caret where the taken back text began); Redo
// leaves the caret after what it put in.
void TestEditHistory::undoSelectsWhatItBringsBack()
{
    ov::EditHistory history;
    std::u16string text = u"one two three";
    // The text becomes "one ^br^ three" and then gets "xy" at 8. Undoing the typing leaves the
    // caret at 8, undoing the replacement selects "two" from 4 to 7, and redoing it puts the caret
    // at 4 + 4 = 8.
    Run(history, text, {{'c', 4, 3, u"^br^", 0}, {'t', 8, 0, u"xy", 10}});
    auto step = history.Undo();
    QCOMPARE(std::pair(step->anchor, step->caret), std::pair(std::size_t(8), std::size_t(8)));
    Apply(text, *step);
    step = history.Undo();
    QCOMPARE(std::pair(step->anchor, step->caret), std::pair(std::size_t(4), std::size_t(7)));
    Apply(text, *step);
    QCOMPARE(Q(text.substr(4, 3)), u"two"_s);
    step = history.Redo();
    QCOMPARE(std::pair(step->anchor, step->caret), std::pair(std::size_t(8), std::size_t(8)));
}

void TestEditHistory::savedPointFollowsTheSteps_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<int>("undos");
    QTest::addColumn<Script>("after"); // made after the undos
    QTest::addColumn<int>("redos");
    QTest::addColumn<bool>("atSaved");
    // These are commands, so each is a step of its own and the counts of undos and redos in the
    // rows match the changes one to one.
    const Op a{'c', 0, 0, u"a", 0};
    const Op b{'c', 1, 0, u"b", 10};
    const Op c{'c', 0, 0, u"c", 20};
    QTest::newRow("nothing done") << Script{} << 0 << Script{} << 0 << true;
    QTest::newRow("an edit leaves the saved text") << Script{a} << 0 << Script{} << 0 << false;
    QTest::newRow("undone back to the saved text") << Script{a, b} << 2 << Script{} << 0 << true;
    QTest::newRow("saved in the middle, undone to it") << Script{a, {'s'}, b} << 1 << Script{} << 0 << true;
    // The save stands after one step, and two undos go back to none, so the text is no longer the
    // saved one. One redo, as in the next row, reaches it again.
    QTest::newRow("undone past the saved text") << Script{a, {'s'}, b} << 2 << Script{} << 0 << false;
    QTest::newRow("redone to the saved text") << Script{a, {'s'}, b} << 2 << Script{} << 1 << true;
    QTest::newRow("redone past the saved text") << Script{a, {'s'}} << 1 << Script{} << 1 << true;
    // Recording c after the undo discards the undone step a. The saved text can no longer be
    // reached by Undo or Redo, so AtSaved has to be false.
    QTest::newRow("a new branch cuts the saved text off") << Script{a, {'s'}} << 1 << Script{c} << 0 << false;
}

void TestEditHistory::savedPointFollowsTheSteps()
{
    QFETCH(Script, script);
    QFETCH(int, undos);
    QFETCH(Script, after);
    QFETCH(int, redos);
    QFETCH(bool, atSaved);
    ov::EditHistory history;
    std::u16string text;
    Run(history, text, script);
    // The result is used without a check, so a row must not ask for more undos than its script has
    // steps; the same holds for redos below.
    for (int i = 0; i < undos; ++i)
        Apply(text, *history.Undo());
    Run(history, text, after);
    for (int i = 0; i < redos; ++i)
        Apply(text, *history.Redo());
    QCOMPARE(history.AtSaved(), atSaved);
}

// Any edits on texts of every character, in runs of every kind, with Undo and Redo and new
// branches between them: undone wholly they give the text before them, redone wholly the text the
// last branch left.
void TestEditHistory::randomEditsUndoAndRedoWhole()
{
    RandomText random(7);
    for (int round = 0; round < 200; ++round) {
        ov::EditHistory history;
        const std::u16string original = random.Text(40);
        std::u16string text = original;
        std::int64_t time = 0;
        for (int step = 0; step < 60; ++step) {
            // Pauses run from 0 to 1500, so some changes fall within a second of the last and can
            // join its run, while others start a new step.
            time += std::int64_t(random.Below(1500));
            // Below(9) has ten outcomes: closing, Undo and Redo get one each and the other seven
            // make an edit.
            switch (random.Below(9)) {
            case 0: history.Close(); break;
            case 1: if (const auto s = history.Undo()) Apply(text, *s); break;
            case 2: if (const auto s = history.Redo()) Apply(text, *s); break;
            default: Edit(history, text, random.Change(text, time)); break;
            }
        }
        // The random steps may end with some of them undone. Redoing those first makes `last` the
        // full text of the newest branch, which the final redo is compared with.
        while (const auto s = history.Redo())
            Apply(text, *s);
        const std::u16string last = text;
        while (const auto s = history.Undo()) {
            // The removed range must fit the text before the step is applied, and the caret and
            // anchor must fit it afterwards.
            QVERIFY(s->position + s->removed <= text.size());
            Apply(text, *s);
            QVERIFY(s->caret <= text.size() && s->anchor <= text.size());
        }
        QVERIFY2(text == original, qPrintable(u"round %1"_s.arg(round)));
        while (const auto s = history.Redo())
            Apply(text, *s);
        QVERIFY2(text == last, qPrintable(u"round %1"_s.arg(round)));
    }
}

// A long session never holds more than the bound; the steps kept are the newest, and they still
// lead back to the text as it was before them.
void TestEditHistory::memoryStaysBounded()
{
    constexpr std::size_t Limit = 20'000;
    RandomText random(11);
    ov::EditHistory history(Limit);
    std::u16string text = random.Text(300);
    std::vector<std::u16string> texts{text};
    for (int step = 0; step < 20'000; ++step) {
        Op op = random.Change(text, step * 2000); // every change a step of its own
        op.kind = 'c';
        Edit(history, text, op);
        // A change that alters nothing is no step, so it must not add a text either. This keeps
        // texts[i] equal to the text after i steps.
        if (texts.back() != text)
            texts.push_back(text);
        QVERIFY(history.Held() <= Limit);
    }
    std::size_t undone = 0;
    while (const auto s = history.Undo()) {
        Apply(text, *s);
        ++undone;
    }
    // More than 100 steps must survive, yet fewer than were made, which proves that old ones were
    // dropped. With 5 texts and 2 steps undone, the text must equal texts[2].
    QVERIFY(undone > 100 && undone < texts.size() - 1);
    QVERIFY(text == texts[texts.size() - 1 - undone]);
    while (const auto s = history.Redo())
        Apply(text, *s);
    QVERIFY(text == texts.back());
}

void TestEditHistory::stepLargerThanTheBoundIsNotKept()
{
    ov::EditHistory history(10);
    std::u16string text;
    // The second step adds 11 characters and alone exceeds the bound of 10. The earlier step goes
    // as well, since it cannot be undone without the later one, and with no way back to the
    // initial text AtSaved is false.
    Run(history, text, {{'c', 0, 0, u"abc", 0}, {'c', 3, 0, u"0123456789X", 10}});
    QVERIFY(!history.CanUndo());
    QCOMPARE(history.Held(), std::size_t(0));
    QVERIFY(!history.AtSaved());
}

QTEST_APPLESS_MAIN(TestEditHistory)
#include "tst_edithistory.moc"
