#include "editor/TMemo.h"
#include "spelling/SpellCheck.h"
#include "FreshForm.h"
#include "MenuItems.h"
#include "MessageBoxCatcher.h"
#include "UserActions.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

const QString ProductPath = u"Kestrin SoftWare/Programs/Orvanta Page Editor"_s;

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A dictionary of a few words, no affixes, in UTF-8.
void WriteDictionary(const QString& folder, const char* name, const QStringList& words)
{
    const QString base = folder + u'/' + QLatin1StringView(name);
    WriteFile(base + u".aff"_s, "SET UTF-8\nTRY иоеаёрвтпклмнсдuoeaitnrhlswd\n");
    WriteFile(base + u".dic"_s, (QString::number(words.size()) + u'\n' + words.join(u'\n') + u'\n').toUtf8());
}

// The wave is drawn without smoothing, in a red that no glyph is drawn in, so its pixels are exact.
bool IsWavePixel(QRgb pixel)
{
    return (pixel & RGB_MASK) == TMemo::SpellingColour;
}

} // namespace

class TestSpellCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void misspeltWordIsUnderlined();
    void hoverTellsWhy();
    void largePageIsCheckedWhole();
    void suggestionReplacesTheWordAndUndoBringsItBack();
    void skippedWordIsLeftAloneForTheRun();
    void addedWordSurvivesARestart();
    void unwritableWordListIsTold();
    void nextMisspellingWithShiftF7();
    void f7TurnsTheCheckOffAndTheSettingIsWritten();
    void withoutDictionariesTheSwitchIsGreyed();

private:
    void Start();
    void Restart();
    QString WordList() const;
    void Type(const QString& text);
    int WavePixels(int from, int to);
    bool Underlined(int from, int to) { return WavePixels(from, to) > 5; }
    QMenu* OpenContextMenuAt(int position);
    QAction* Entry(QMenu* menu, const QString& name, const QString& text = {});
    void Choose(QMenu* menu, QAction* entry);
    void ChooseAt(int position, const QString& name);

    QTemporaryDir dictionaries_;
    std::unique_ptr<QTemporaryDir> data_;
    std::unique_ptr<FreshForm> fresh_;
    TForm1* form_ = nullptr;
    TMemo* memo_ = nullptr;
};

void TestSpellCheck::initTestCase()
{
    WriteDictionary(dictionaries_.path(), "ru_RU", {u"привет"_s, u"мир"_s, u"кот"_s});
    WriteDictionary(dictionaries_.path(), "en_US", {u"hello"_s, u"world"_s});
    qputenv("DICPATH", dictionaries_.path().toLocal8Bit());
}

// Each test has a data folder of its own, which the word list is kept in.
void TestSpellCheck::init()
{
    data_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", data_->path().toLocal8Bit());
    Start();
}

void TestSpellCheck::cleanup()
{
    fresh_.reset();
    qputenv("DICPATH", dictionaries_.path().toLocal8Bit());
}

// Closes the window and opens a new one, as the user does when the program is run again.
void TestSpellCheck::Restart()
{
    memo_->document()->setModified(false);
    fresh_.reset();
    Start();
}

QString TestSpellCheck::WordList() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + u"/dictionary.txt"_s;
}

void TestSpellCheck::Start()
{
    fresh_ = std::make_unique<FreshForm>(ShortDelays);
    QVERIFY(fresh_->exposed);
    form_ = fresh_->form.get();
    memo_ = form_->editor;
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_));
    QCOMPARE(QApplication::focusWidget(), memo_);
}

// Key by key, as typed: Cyrillic letters as the keys of a Russian layout give them.
void TestSpellCheck::Type(const QString& text)
{
    for (const QChar c : text) {
        if (c == u'\n')
            Press(Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), c == u' ' ? Qt::Key_Space : Qt::Key_A,
                                QString(c), {});
    }
}

// The wave's pixels under the characters [from, to) of one display row, in a grab of the editor.
int TestSpellCheck::WavePixels(int from, int to)
{
    QCoreApplication::processEvents();
    const QImage image = memo_->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QTextCursor cursor = memo_->textCursor();
    cursor.setPosition(from);
    const QRect first = memo_->cursorRect(cursor);
    cursor.setPosition(to);
    const QRect last = memo_->cursorRect(cursor);
    const QRect area = QRect(QPoint(first.left() + 1, first.top()), QPoint(last.left() - 2, first.bottom() + 2)) & image.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += IsWavePixel(image.pixel(x, y));
    return count;
}

// A right click on the character at `position`: the context menu event the platform makes of it
// (the test library's clicks make none).
QMenu* TestSpellCheck::OpenContextMenuAt(int position)
{
    QTextCursor cursor = memo_->textCursor();
    cursor.setPosition(position);
    const QPoint at = memo_->cursorRect(cursor).center() + QPoint(2, 0);
    QWidget* view = memo_->viewport();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &click);
    QMenu* menu = form_->contextMenu;
    return QTest::qWaitFor([menu] { return menu->isVisible(); }) ? menu : nullptr;
}

QAction* TestSpellCheck::Entry(QMenu* menu, const QString& name, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->objectName() == name && (text.isEmpty() || action->text() == text))
            return action;
    return nullptr;
}

// Clicks `entry`; then the window has the keyboard back, as a window manager gives it back when a
// menu closes (the offscreen platform leaves it with the closed menu).
void TestSpellCheck::Choose(QMenu* menu, QAction* entry)
{
    QVERIFY(entry);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    QTRY_VERIFY(!menu->isVisible());
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_));
    QCOMPARE(QApplication::focusWidget(), memo_);
}

// Chooses the entry named `name` of the context menu opened on the character at `position`.
void TestSpellCheck::ChooseAt(int position, const QString& name)
{
    QMenu* menu = OpenContextMenuAt(position);
    QVERIFY(menu);
    Choose(menu, Entry(menu, name));
}

void TestSpellCheck::misspeltWordIsUnderlined()
{
    Type(u"привет превет hello ^url^http://qq^хелло^"_s);
    QTRY_VERIFY(Underlined(7, 13));
    QCOMPARE(WavePixels(0, 6), 0);
    QCOMPARE(WavePixels(14, 19), 0);
    QCOMPARE(WavePixels(20, 35), 0); // the tag and its address
    QVERIFY(Underlined(35, 40));
    // The word typed into goes unmarked until the next pause, then is checked again.
    memo_->moveCursor(QTextCursor::Start);
    Press(Qt::Key_Right);
    Press(Qt::Key_Right);
    Press(Qt::Key_Right);
    Type(u"ю"_s);
    QTRY_VERIFY(Underlined(0, 7));
    QVERIFY(Underlined(8, 14));
}

void TestSpellCheck::hoverTellsWhy()
{
    Type(u"превет прuвет"_s); // the second with a Latin "u"
    QTRY_VERIFY(Underlined(7, 13));
    const auto tip = [this](int position) {
        QTextCursor cursor = memo_->textCursor();
        cursor.setPosition(position);
        const QPoint at = memo_->cursorRect(cursor).bottomRight() - QPoint(0, 2);
        QHelpEvent over(QEvent::ToolTip, at, memo_->viewport()->mapToGlobal(at));
        QApplication::sendEvent(memo_->viewport(), &over);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QTRY_COMPARE(tip(2), u"Слова нет в словаре"_s);
    QTRY_COMPARE(tip(9), u"В слове буквы двух алфавитов, русского и латинского"_s);
}

// A page longer than the slices the text is copied in for the check, typed into at its start.
void TestSpellCheck::largePageIsCheckedWhole()
{
    const QString lead = u"мир кот "_s.repeated(int(SpellCheck::CopySliceChars) / 8 * 2 + 100);
    memo_->setPlainText(lead + u"превет"_s);
    Press(Qt::Key_End, Qt::ControlModifier);
    const int end = int(lead.size());
    QTRY_VERIFY(Underlined(end, end + 6));
    Press(Qt::Key_Home, Qt::ControlModifier);
    Type(u"хелло "_s);
    QTRY_VERIFY(Underlined(0, 5));
    Press(Qt::Key_End, Qt::ControlModifier);
    QTRY_VERIFY(Underlined(end + 6, end + 12));
    QCOMPARE(memo_->SpellingMarks().size(), 2);
}

void TestSpellCheck::suggestionReplacesTheWordAndUndoBringsItBack()
{
    Type(u"мир превет кот"_s);
    QTRY_VERIFY(Underlined(4, 10));
    QMenu* menu = OpenContextMenuAt(5);
    QVERIFY(menu);
    QAction* suggestion = Entry(menu, u"SpellingSuggestion"_s, u"привет"_s);
    QVERIFY(suggestion);
    QCOMPARE(menu->actions().first(), Entry(menu, u"SpellingSuggestion"_s));
    Choose(menu, suggestion);
    QCOMPARE(memo_->toPlainText(), u"мир привет кот"_s);
    QTRY_COMPARE(WavePixels(4, 10), 0);
    Press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memo_->toPlainText(), u"мир превет кот"_s);
    QTRY_VERIFY(Underlined(4, 10));
    // Elsewhere the menu has no entries for a word.
    menu = OpenContextMenuAt(1);
    QVERIFY(menu);
    QVERIFY(!Entry(menu, u"SpellingSuggestion"_s));
    QVERIFY(!Entry(menu, u"AddWord"_s));
    menu->close();
}

void TestSpellCheck::skippedWordIsLeftAloneForTheRun()
{
    Type(u"орванта мир орванта"_s);
    QTRY_VERIFY(Underlined(12, 19));
    ChooseAt(1, u"SkipWord"_s);
    QTRY_COMPARE(WavePixels(0, 7), 0);
    QCOMPARE(WavePixels(12, 19), 0);
    Type(u" Орванта превет"_s);
    QTRY_VERIFY(Underlined(28, 34));
    QCOMPARE(WavePixels(20, 27), 0);
    QVERIFY(!QFile::exists(WordList()));
}

void TestSpellCheck::addedWordSurvivesARestart()
{
    Type(u"орванта"_s);
    QTRY_VERIFY(Underlined(0, 7));
    ChooseAt(2, u"AddWord"_s);
    QTRY_COMPARE(WavePixels(0, 7), 0);
    QCOMPARE(ReadFile(WordList()), u"орванта\n"_s.toUtf8());

    Restart();
    Type(u"орванта превет"_s);
    QTRY_VERIFY(Underlined(8, 14));
    QCOMPARE(WavePixels(0, 7), 0);
}

void TestSpellCheck::unwritableWordListIsTold()
{
    QVERIFY(QDir().mkpath(WordList()));
    Type(u"орванта"_s);
    QTRY_VERIFY(Underlined(0, 7));
    MessageBoxCatcher boxes;
    ChooseAt(2, u"AddWord"_s);
    QTRY_COMPARE(boxes.seen.size(), 1);
    QVERIFY2(boxes.seen.first().contains(u"орванта"_s), qPrintable(boxes.seen.first()));
    QCOMPARE(WavePixels(0, 7), 0); // known for the rest of the run all the same
}

void TestSpellCheck::nextMisspellingWithShiftF7()
{
    Type(u"превет мир,\nкот хелло"_s);
    // Each underline stands on its own row, the second line's under the second line.
    QTRY_VERIFY(Underlined(0, 6) && Underlined(16, 21));
    QCOMPARE(WavePixels(7, 10), 0);
    QCOMPARE(WavePixels(12, 15), 0);
    memo_->moveCursor(QTextCursor::Start);
    Press(Qt::Key_Right);
    Press(Qt::Key_F7, Qt::ShiftModifier);
    QCOMPARE(memo_->textCursor().selectedText(), u"хелло"_s);
    Press(Qt::Key_F7, Qt::ShiftModifier);
    QCOMPARE(memo_->textCursor().selectedText(), u"превет"_s);
    Press(Qt::Key_F7, Qt::ShiftModifier);
    QCOMPARE(memo_->textCursor().selectedText(), u"хелло"_s);

    Press(Qt::Key_A, Qt::ControlModifier);
    Type(u"мир"_s);
    MessageBoxCatcher boxes;
    QTest::qWait(10 * ShortDelays.markupCheckMs);
    Press(Qt::Key_F7, Qt::ShiftModifier);
    QTRY_COMPARE(boxes.seen, QStringList{u"Orvanta Page Editor: Ошибок в написании нет"_s});
}

void TestSpellCheck::f7TurnsTheCheckOffAndTheSettingIsWritten()
{
    Type(u"превет"_s);
    QTRY_VERIFY(Underlined(0, 6));
    QAction* item = Item(*form_, "SpellCheck1");
    QVERIFY(item->isChecked());
    Press(Qt::Key_F7);
    QVERIFY(!item->isChecked());
    QTRY_COMPARE(WavePixels(0, 6), 0);
    QVERIFY(!Item(*form_, "NextMisspelling1")->isEnabled());
    Type(u" хелло"_s);
    QTest::qWait(10 * ShortDelays.markupCheckMs);
    QCOMPARE(WavePixels(7, 12), 0);

    const QString settings = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + u'/' + ProductPath
                           + u"/Settings/Settings.ini"_s;
    memo_->document()->setModified(false);
    fresh_->form.reset();
    QVERIFY2(ReadFile(settings).endsWith("SpellCheck=0\r\n"), ReadFile(settings).constData());
}

void TestSpellCheck::withoutDictionariesTheSwitchIsGreyed()
{
    QTemporaryDir empty;
    qputenv("DICPATH", empty.path().toLocal8Bit());
    Restart();
    QAction* item = Item(*form_, "SpellCheck1");
    QVERIFY(!item->isEnabled());
    QVERIFY2(item->toolTip().contains(u"hunspell-ru"_s) && item->toolTip().contains(u"hunspell-en-us"_s),
             qPrintable(item->toolTip()));
    Type(u"превет"_s);
    QTest::qWait(10 * ShortDelays.markupCheckMs);
    QCOMPARE(WavePixels(0, 6), 0);
    Press(Qt::Key_F7);
    QVERIFY(!item->isChecked());

    // One dictionary missing: the check runs, and the tool tip names the other package.
    WriteDictionary(empty.path(), "ru_RU", {u"мир"_s});
    Restart();
    item = Item(*form_, "SpellCheck1");
    QVERIFY(item->isEnabled() && item->isChecked());
    QVERIFY2(item->toolTip().contains(u"hunspell-en-us"_s), qPrintable(item->toolTip()));
    Type(u"превет хелло"_s);
    QTRY_VERIFY(Underlined(0, 6));
}

QTEST_MAIN(TestSpellCheck)
#include "tst_spellcheck.moc"
