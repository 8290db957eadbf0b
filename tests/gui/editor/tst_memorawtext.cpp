// The editor's copy of its text against the document's own, after edits of every kind: typed,
// pasted, set, undone and redone, single and grouped into one edit.

#include "editor/TMemo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextDocumentLayout>
#include <QTest>
#include <QTextDocument>

#include <functional>
#include <memory>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// Characters that matter to the copy: each kind of line break, the no-break space, a tab, a
// surrogate pair, Cyrillic and plain letters.
const QString Alphabet = u"ab \u0436\u00A0\t\n\r\u2028\u2029\U0001F600"_s;

class RandomEdits {
public:
    explicit RandomEdits(TMemo& memo, unsigned seed) : memo_(memo), random_(seed) {}

    int Below(int n) { return std::uniform_int_distribution<int>(0, std::max(0, n - 1))(random_); }
    int Position() { return Below(memo_.document()->characterCount()); }

    QString Text(int longest)
    {
        QString text;
        for (int n = Below(longest + 1); n > 0; --n)
            text += Alphabet.mid(Below(int(Alphabet.size())), 1);
        return text;
    }

    QTextCursor Range()
    {
        QTextCursor cursor(memo_.document());
        cursor.setPosition(Position());
        cursor.setPosition(Position(), QTextCursor::KeepAnchor);
        return cursor;
    }

    void PutCaret()
    {
        memo_.setTextCursor(Range());
    }

    // Makes one edit; true when it set or cleared the whole text.
    bool Step();

private:
    void GroupedEdit();
    void Keys();

    TMemo& memo_;
    std::mt19937 random_;
};

bool RandomEdits::Step()
{
    QTextDocument* document = memo_.document();
    switch (Below(12)) {
    case 0: Range().insertText(Text(8)); break;
    case 1: Range().removeSelectedText(); break;
    case 2: GroupedEdit(); break;
    case 3: memo_.Undo(); break;
    case 4: memo_.Redo(); break;
    case 5: memo_.Undo(); break;
    case 6: Below(8) == 0 ? memo_.clear() : memo_.setPlainText(Text(400)); return true;
    case 7: Keys(); break;
    case 8:
        QGuiApplication::clipboard()->setText(Text(30));
        PutCaret();
        QTest::keyClick(&memo_, Qt::Key_V, Qt::ControlModifier);
        break;
    case 9:
        PutCaret();
        memo_.InsertAtCaret(Text(5));
        break;
    case 10: {
        QTextCursor end(document);
        end.movePosition(QTextCursor::End);
        end.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, Below(4));
        end.insertText(Text(3));
        break;
    }
    default: Range().insertText(QString(Below(3), u'\n')); break;
    }
    return false;
}

// Inserts and removes in several places, reported as one change around all of them.
void RandomEdits::GroupedEdit()
{
    QTextCursor group(memo_.document());
    group.beginEditBlock();
    for (int n = 1 + Below(4); n > 0; --n) {
        QTextCursor cursor = Range();
        if (Below(2))
            cursor.insertText(Text(6));
        else
            cursor.removeSelectedText();
    }
    group.endEditBlock();
}

// Typing, line breaks, deletions both ways and the cut and paste keys, at a random caret.
void RandomEdits::Keys()
{
    PutCaret();
    const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_X, Qt::Key_V};
    for (int n = 1 + Below(5); n > 0; --n) {
        const Qt::Key key = keys[Below(int(std::size(keys)))];
        if (Below(3) == 0)
            QTest::keyClicks(&memo_, u"ab c"_s.left(Below(5)));
        else if (Below(2) == 0) // a key whose character is not ASCII
            QTest::sendKeyEvent(QTest::Click, &memo_, Qt::Key_A, Below(2) ? u"\u0436"_s : u"\u00A0"_s, {});
        else
            QTest::keyClick(&memo_, key, key == Qt::Key_X || key == Qt::Key_V ? Qt::ControlModifier : Qt::NoModifier);
    }
}

QString Shown(std::u16string_view text)
{
    return QStringView(text).toString();
}

} // namespace

class TestMemoRawText : public QObject {
    Q_OBJECT
private slots:
    void startsAsTheDocument_data();
    void startsAsTheDocument();
    void followsRandomEdits();
    void followsLongChanges();
    void followsAnotherDocument();
    void backgroundReadsMoveTheRoomInSlices();
};

void TestMemoRawText::startsAsTheDocument_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("one line") << u"abc"_s;
    QTest::newRow("line breaks of every kind") << u"a\nb\r\nc\rd\u2029e\u2028f\n"_s;
    QTest::newRow("no-break space and surrogate pair") << u"\u00A0x\U0001F600"_s;
}

void TestMemoRawText::startsAsTheDocument()
{
    QFETCH(QString, text);
    TMemo memo;
    QCOMPARE(Shown(memo.RawText()), QString());
    memo.setPlainText(text);
    QCOMPARE(Shown(memo.RawText()), memo.document()->toRawText());
    QCOMPARE(memo.PlainText(), memo.document()->toRawText().replace(QChar::ParagraphSeparator, u'\n')
                                   .replace(QChar::LineSeparator, u'\n'));
}

// Only setting or clearing the whole text has the copy made again from the whole text, when it
// is next asked for: every other edit is taken where it happens.
void TestMemoRawText::followsRandomEdits()
{
    TMemo memo;
    memo.resize(300, 200);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    DocumentMirror watcher(memo.document());
    RandomEdits edits(memo, 15);
    memo.setPlainText(edits.Text(200));
    watcher.RawText(memo.document());
    for (int step = 0; step < 3000; ++step) {
        const int rebuilds = watcher.Rebuilds();
        const bool wholeText = edits.Step();
        const QString where = u"step %1"_s.arg(step);
        QVERIFY2(Shown(memo.RawText()) == memo.document()->toRawText(), qPrintable(where));
        QVERIFY2(Shown(watcher.RawText(memo.document())) == memo.document()->toRawText(), qPrintable(where));
        QVERIFY2(wholeText || watcher.Rebuilds() == rebuilds, qPrintable(where));
    }
}

// Changes of more than a third of a long text are read with the whole text: a long paste, one
// edit over every line, and those undone and redone.
void TestMemoRawText::followsLongChanges()
{
    TMemo memo;
    const QString line = u"page \u00A0\u0436\u2028x\n"_s;
    memo.setPlainText(line.repeated(20'000));
    QTextCursor cursor(memo.document());
    cursor.setPosition(50'001);
    cursor.insertText(line.repeated(30'000));
    QCOMPARE(Shown(memo.RawText()), memo.document()->toRawText());
    cursor.setPosition(7);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.insertText(cursor.selectedText().replace(u"page"_s, u"\u0441\u0442\u0440\u0430\u043D\u0438\u0446\u0430"_s));
    QCOMPARE(Shown(memo.RawText()), memo.document()->toRawText());
    for (const bool redo : {false, false, true}) {
        redo ? memo.Redo() : memo.Undo();
        QCOMPARE(Shown(memo.RawText()), memo.document()->toRawText());
    }
}

// A document set on the editor later is followed from its own text on.
void TestMemoRawText::followsAnotherDocument()
{
    TMemo memo;
    memo.setPlainText(u"old"_s);
    QCOMPARE(Shown(memo.RawText()), u"old"_s);
    auto* other = new QTextDocument(u"new\nlines"_s, &memo);
    other->setDocumentLayout(new QPlainTextDocumentLayout(other));
    memo.setDocument(other);
    QCOMPARE(Shown(memo.RawText()), u"new\u2029lines"_s);
    QTextCursor(other).insertText(u"x"_s);
    QCOMPARE(Shown(memo.RawText()), u"xnew\u2029lines"_s);
}

// Read for work in the background, the copy is given only once the free room an edit in the middle
// left there has reached an end, a slice a call; with no read for a while, the room walks back to
// where edits are expected, so the next key moves little of the text.
void TestMemoRawText::backgroundReadsMoveTheRoomInSlices()
{
    TMemo memo;
    memo.setPlainText(u"\u0441\u0442\u0440\u043E\u043A\u0430 page\n"_s.repeated(200'000));
    DocumentMirror watcher(memo.document());
    QVERIFY(watcher.RawTextSoon(memo.document())); // made anew, with its room at the start
    const int middle = memo.document()->characterCount() / 2;
    QTextCursor cursor(memo.document());
    cursor.setPosition(middle);
    cursor.insertText(u"x"_s);
    watcher.ExpectEditsAt(std::size_t(middle + 1));
    QCOMPARE(watcher.RoomAt(), std::size_t(middle + 1));
    int calls = 1;
    std::optional<std::u16string_view> text;
    while (!(text = watcher.RawTextSoon(memo.document())))
        ++calls;
    QVERIFY2(calls > 3, qPrintable(QString::number(calls)));
    QVERIFY(Shown(*text) == memo.document()->toRawText());
    QTRY_COMPARE(watcher.RoomAt(), std::size_t(middle + 1));
    QVERIFY(Shown(watcher.RawText(memo.document())) == memo.document()->toRawText());
}

QTEST_MAIN(TestMemoRawText)
#include "tst_memorawtext.moc"
