/*
 * Runs the main window against a settings file in a temporary configuration folder and checks both
 * directions: what stored values do to the window at start-up, and what the window leaves in the
 * file when it is destroyed. A test may first write the file with PrepareFile, then Start builds
 * and shows the window, and resetting the pointer ends that run. That order matters: the file has
 * to exist before the window does, and what the run saved is read back only once the window is
 * gone. Switches condenses the visible state into a few letters, so most of the switch checks are
 * one string comparison.
 */
#include "MenuItems.h"
#include "MessageBoxCatcher.h"
#include "browser/BrowserPage.h"
#include "editor/TMemo.h"
#include "mainwindow/OVEditor.h"
#include "widgets/PanelStatusBar.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// Relative to the configuration folder. The first-run test also expects the parents of this path,
// and Settings and Temp below it, to be made as folders.
const QString ProductPath = u"Kestrin SoftWare/Programs/Orvanta Page Editor"_s;

// Where the window opens when no place is stored: the default place (371, 328, 535 x 368), moved
// left on the 800 x 800 offscreen screen until the whole window shows.
const QRect FirstRunPlace(265, 328, 535, 368);

// Gives the bytes exactly as stored: the file is not opened in text mode, so \r\n stays visible to
// the comparisons. A file that can't be opened reads as empty, which then fails the caller's
// check.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The switches as the window shows them, one letter each when on: R read only, S status bar,
// W word wrap, B browser; every item's mark must agree with what it governs.
QString Switches(const TForm1& form)
{
    const bool readOnly = form.editor->isReadOnly();
    // isVisibleTo asks whether the bar would show if the window did, so the answer does not depend
    // on the window being on the screen yet.
    const bool statusBar = form.statusPanels->isVisibleTo(&form);
    const bool wordWrap = form.editor->lineWrapMode() != QPlainTextEdit::NoWrap;
    const bool browser = form.pages->tabBar()->isVisibleTo(&form);
    // A disagreement is returned as a text because QCOMPARE can't be used in a function that
    // returns a value. No caller expects such a text, so its own comparison fails and prints the
    // reason.
    if (Item(form, "readonly1")->isChecked() != readOnly || Item(form, "visstbar1")->isChecked() != statusBar
        || Item(form, "WordWrap1")->isChecked() != wordWrap || Item(form, "browser1")->isChecked() != browser)
        return u"marks disagree"_s;
    // The horizontal bar must be forced on exactly when wrapping is off, so equal values mean an
    // error: wrapping on with the bar always on, or both off. The editor page must also be the
    // current one, so a caller that gets letters back has checked that too.
    const bool bothBars = form.editor->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    if (bothBars == wordWrap || form.pages->currentWidget() != form.editorPage)
        return u"scroll bars or page wrong"_s;
    QString on;
    // The order of the list fixes the order of the letters: read only off and the rest on gives
    // "SWB". The first pair is spelled out because the element type of the list is deduced from
    // it.
    for (const auto& [letter, state] : {std::pair{u'R', readOnly}, {u'S', statusBar}, {u'W', wordWrap}, {u'B', browser}})
        if (state)
            on += QChar(letter);
    return on;
}

} // namespace

// Qt Test calls the private slots in the order declared here, with init before and cleanup after
// each test, and for a slot with a _data partner around each row. So no row sees a file left by
// another.
class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstRunMakesFoldersAndWritesDefaults();
    void startUpWithSettingsFile_data();
    void startUpWithSettingsFile();
    void switchesToggleTheirMarkAndApply();
    void browserOffLeavesTheBrowserUnreachable();
    void everySettingComesBackNextRun();
    void unrelatedContentSurvivesARun();
    void unwritableSettingsFolderIsReportedOnce();
    void fontDialogOpensOnItsOwnLastChoice();
    void untouchedFontDialogKeepsTheDrawnFace();
    void styleChosenByNameLeavesTheColouringRegular();
    void badStoredValuesGiveAUsableWindow_data();
    void badStoredValuesGiveAUsableWindow();
    void keyboardIsInTheEditorAfterStartUp_data();
    void keyboardIsInTheEditorAfterStartUp();
    void editorPageTakesTheKeyboardBack();

private:
    // Usable only between init and cleanup, since config_ is null outside them.
    QString SettingsFile() const { return config_->filePath(ProductPath + u"/Settings/Settings.ini"_s); }
    void PrepareFile(const QByteArray& bytes);
    std::unique_ptr<TForm1> Start();

    // Owns the folder on disk: destroying the object removes the folder with its contents.
    std::unique_ptr<QTemporaryDir> config_;
};

// The variable has to be set before a window is made, because the window's folders are looked for
// under this path. A new folder each time makes every test a first run unless it prepares a file.
void TestSettings::init()
{
    config_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
}

// The windows are locals of the test functions, so they are destroyed, and have saved, before the
// folder is removed here, even when a failed check returns early.
void TestSettings::cleanup()
{
    config_.reset();
}

// Writes the bytes untranslated, so a test chooses its own line endings and may store invalid
// text. The file is closed when this returns, so the bytes are on disk before Start is called. It
// returns void because QVERIFY leaves the function with a plain return.
void TestSettings::PrepareFile(const QByteArray& bytes)
{
    QVERIFY(QDir().mkpath(config_->filePath(ProductPath + u"/Settings"_s)));
    QFile file(SettingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The caller owns the window, and destroying it is what ends a run. Showing it does not wait for
// the screen: tests that send keys or look at real visibility wait for exposure or activation
// themselves.
std::unique_ptr<TForm1> TestSettings::Start()
{
    auto form = std::make_unique<TForm1>(QUrl(u"about:blank"_s));
    form->show();
    return form;
}

void TestSettings::firstRunMakesFoldersAndWritesDefaults()
{
    auto form = Start();
    // Listed from the outermost inwards, so a failure names the first level that is missing.
    const QStringList folders{u"Kestrin SoftWare"_s, u"Kestrin SoftWare/Programs"_s, ProductPath,
                              ProductPath + u"/Settings"_s, ProductPath + u"/Temp"_s};
    for (const QString& folder : folders)
        QVERIFY2(QFileInfo(config_->filePath(folder)).isDir(), qPrintable(folder));
    QCOMPARE(form->frameGeometry(), FirstRunPlace);
    QCOMPARE(Switches(*form), u"SWB"_s);
    QCOMPARE(form->editor->font().family(), u"Lucida Console"_s);
    QCOMPARE(form->editor->font().pointSize(), 10);
    form.reset();
    // Comparing the whole file also pins the order of the keys and the line endings. Left is the
    // place after the move, 800 - 535 = 265, and not the default 371.
    QCOMPARE(ReadFile(SettingsFile()),
             QByteArray("[Position]\r\nLeft=265\r\nWidth=535\r\nTop=328\r\nHeight=368\r\n"
                        "[Settings]\r\nRead_Only=0\r\nStatusBar=1\r\nWordWrap=1\r\nBrowser=1\r\n"
                        "Font=Lucida Console\r\nSize=10\r\nPreview=0\r\nPreviewSplit=50\r\nSpellCheck=1\r\n"));
    QVERIFY(QDir(config_->filePath(ProductPath + u"/Temp"_s)).isEmpty());
}

void TestSettings::startUpWithSettingsFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("switches");
    QTest::newRow("Read_Only=1") << QByteArray("[Settings]\r\nRead_Only=1\r\n")
        << FirstRunPlace.x() << u"RSWB"_s;
    QTest::newRow("Browser=0: no tab strip") << QByteArray("[Settings]\r\nBrowser=0\r\n")
        << FirstRunPlace.x() << u"SW"_s;
    // This row ends its lines with a bare \n, so that form must be read as well as \r\n.
    QTest::newRow("WordWrap=0: both scroll bars") << QByteArray("[Settings]\nWordWrap=0\n")
        << FirstRunPlace.x() << u"SB"_s;
    QTest::newRow("StatusBar=0") << QByteArray("[Settings]\r\nStatusBar=0\r\n")
        << FirstRunPlace.x() << u"WB"_s;
    // Numbers may be hexadecimal: 0x10 is 16, which needs no move on the screen. In the next row
    // abc is no number, so the default 371 applies and is moved to 265.
    QTest::newRow("Left=0x10") << QByteArray("[Position]\r\nLeft=0x10\r\n") << 16 << u"SWB"_s;
    QTest::newRow("Left=abc") << QByteArray("[Position]\r\nLeft=abc\r\n")
        << FirstRunPlace.x() << u"SWB"_s;
    // Left=5 stands before any section and must not count, and 99999999999 does not fit in 32
    // bits, so the default place is used. Read_Only with a byte that is no digit stays off, while
    // Browser=-7 counts as on because it is not zero.
    QTest::newRow("garbage, keys without a section, huge numbers, high bytes")
        << QByteArray("Left=5\r\n\x80\xff garbage\r\n[Position]\r\nLeft=99999999999\r\n[Settings]\r\n"
                      "Read_Only=\xc0\r\nBrowser=-7\r\nSize=0x\r\nFont=" + QByteArray(100000, 'f') + "\r\n")
        << FirstRunPlace.x() << u"SWB"_s;
}

void TestSettings::startUpWithSettingsFile()
{
    QFETCH(QByteArray, file);
    QFETCH(int, left);
    QFETCH(QString, switches);
    PrepareFile(file);
    auto form = Start();
    QCOMPARE(form->frameGeometry().x(), left);
    QCOMPARE(Switches(*form), switches);
}

void TestSettings::switchesToggleTheirMarkAndApply()
{
    auto form = Start();
    // The scroll bar checks use isVisible, which needs the window itself to be shown.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    Item(*form, "WordWrap1")->trigger();
    QCOMPARE(Switches(*form), u"SB"_s);
    // The editor is still empty here, so the bar shows because it is forced on and not because a
    // line is too long.
    QVERIFY(form->editor->horizontalScrollBar()->isVisible());
    Item(*form, "WordWrap1")->trigger();
    QVERIFY(!form->editor->horizontalScrollBar()->isVisible());
    Item(*form, "visstbar1")->trigger();
    QCOMPARE(Switches(*form), u"WB"_s);
    Item(*form, "readonly1")->trigger();
    QCOMPARE(Switches(*form), u"RWB"_s);
    // Keys sent while read only must leave no text; the same keys after switching back prove that
    // they do reach the editor.
    QTest::keyClicks(form->editor, u"typed"_s);
    QCOMPARE(form->editor->toPlainText(), QString());
    Item(*form, "readonly1")->trigger();
    QTest::keyClicks(form->editor, u"typed"_s);
    QCOMPARE(form->editor->toPlainText(), u"typed"_s);
}

void TestSettings::browserOffLeavesTheBrowserUnreachable()
{
    auto form = Start();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTabWidget* pages = form->pages;
    Item(*form, "browser1")->trigger();
    QCOMPARE(Switches(*form), u"SW"_s);
    QVERIFY(form->editor->isVisible());
    // Three presses are enough to go round the editor, browser and syntax pages, so a page that
    // could still be reached would turn up.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(pages, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pages->currentWidget(), form->editorPage);
    }
    pages->setCurrentWidget(form->browserPage); // the browser page is active at design
    Item(*form, "browser1")->trigger();
    // Switches reports letters only when the editor page is current, so this also checks that
    // turning the browser on shows the editor, even after the browser page was asked for.
    QCOMPARE(Switches(*form), u"SWB"_s);
    QTest::keyClick(pages, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(pages->currentWidget(), form->browserPage);
    QTest::keyClick(pages, Qt::Key_Tab, Qt::ControlModifier); // the hidden syntax page is skipped
    QCOMPARE(pages->currentWidget(), form->editorPage);
    QVERIFY(pages->isTabVisible(pages->indexOf(form->editorPage)));
    QVERIFY(pages->isTabVisible(pages->indexOf(form->browserPage)));
    QVERIFY(!pages->isTabVisible(pages->indexOf(form->keywordPage)));
}

void TestSettings::everySettingComesBackNextRun()
{
    auto form = Start();
    // Lies wholly inside the 800 x 800 screen (40 + 600 = 640, 50 + 420 = 470), so the next run
    // has no reason to move or shrink it.
    form->setGeometry(40, 50, 600, 420);
    // Flips all four switches from their defaults: "SWB" becomes "R".
    for (const char* item : {"readonly1", "visstbar1", "WordWrap1", "browser1"})
        Item(*form, item)->trigger();
    form->editor->setFont(QFont(u"DejaVu Sans Mono"_s, 14, QFont::Bold));
    // The first window must be gone before the second is built. Assigning straight over it would
    // construct the new one, and read the file, before the old one had saved.
    form.reset();

    form = Start();
    QCOMPARE(form->geometry(), QRect(40, 50, 600, 420));
    QCOMPARE(Switches(*form), u"R"_s);
    QCOMPARE(form->editor->font().family(), u"DejaVu Sans Mono"_s);
    QCOMPARE(form->editor->font().pointSize(), 14);
    QVERIFY(!form->editor->font().bold()); // the style is not kept
}

void TestSettings::unrelatedContentSurvivesARun()
{
    // A comment, a foreign section whose Left has the same name as a window setting, bytes that
    // are not valid UTF-8, a font name of 100000 letters and a line without a key.
    const QByteArray kept[] = {"; written by hand", "[Mine]", "Key=\xc0\xff value", "Left=77",
                               "[Settings]", "Font=" + QByteArray(100000, 'f'), "\x80\x81 junk"};
    PrepareFile(QByteArrayList(std::begin(kept), std::end(kept)).join("\n") + "\nWordWrap=0\n");
    auto form = Start();
    QCOMPARE(Switches(*form), u"SB"_s);
    form.reset();
    const QByteArray after = ReadFile(SettingsFile());
    // The two conditions must differ: a line that starts with Font= has to be gone, because the
    // overlong name is replaced, and the other lines have to be there unchanged. Only 40 bytes are
    // put in the message, which keeps the long line out of the log.
    for (const QByteArray& line : kept)
        QVERIFY2(after.contains(QByteArray(line + '\n')) != line.startsWith("Font="), line.left(40).constData());
    QVERIFY(after.contains("\nWordWrap=0\n"));
    // Checks position as well as presence: nothing is inserted into the foreign section, and its
    // Left=77 is not overwritten by the window's own Left.
    QVERIFY(after.contains("[Mine]\nKey=\xc0\xff value\nLeft=77\n[Settings]\n"));
}

void TestSettings::unwritableSettingsFolderIsReportedOnce()
{
    QFile blocker(config_->filePath(u"Kestrin SoftWare"_s)); // a file where the maker folder goes
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MessageBoxCatcher boxes; // made first, so it outlives the window even when a check fails
    auto form = Start();
    QCOMPARE(form->frameGeometry(), FirstRunPlace);
    form.reset();
    // Compared after the window is destroyed, so messages from start-up and from saving are both
    // counted, and together there must be exactly one.
    QCOMPARE(boxes.seen, QStringList{u"Orvanta Page Editor: Unable to write to "_s + SettingsFile()});
    QVERIFY(QFileInfo(blocker.fileName()).isFile());
}

void TestSettings::fontDialogOpensOnItsOwnLastChoice()
{
    PrepareFile("[Settings]\r\nFont=DejaVu Serif\r\nSize=20\r\n");
    auto form = Start();
    QFont opened;
    const QFont chosen(u"DejaVu Sans"_s, 13, QFont::Bold);
    // Runs inside the dialog's own event loop. The timer has to be started before the menu item is
    // triggered, because trigger returns only once the dialog is closed. It notes the font the
    // dialog opened with before changing it.
    const auto answer = [&] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        opened = dialog->currentFont();
        dialog->setCurrentFont(chosen);
        dialog->accept();
    };
    QTimer::singleShot(0, this, answer);
    Item(*form, "N3")->trigger();
    QCOMPARE_NE(opened.family(), u"DejaVu Serif"_s); // not the editor's font from the settings
    QCOMPARE(opened.pointSize(), 10);
    QCOMPARE(form->editor->font().family(), chosen.family());
    QVERIFY(form->editor->font().bold());

    // The second opening must start from what was accepted in the first, DejaVu Sans at 13 points.
    QTimer::singleShot(0, this, answer);
    Item(*form, "N3")->trigger();
    QCOMPARE(opened.family(), chosen.family());
    QCOMPARE(opened.pointSize(), 13);
}

// "Lucida Console" is missing here; the dialog must not fall back to its own proportional default,
// nor pick another style because the weight's name was translated.
void TestSettings::untouchedFontDialogKeepsTheDrawnFace()
{
    QTranslator russian;
    QVERIFY(russian.load(QLocale(QLocale::Russian), u"qtbase"_s, u"_"_s,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QApplication::installTranslator(&russian);
    // Declared after the translator, so it runs first and takes the translator out while it still
    // exists, also when a check returns early. Later tests then run untranslated.
    const auto uninstall = qScopeGuard([&] { QApplication::removeTranslator(&russian); });
    auto form = Start();
    // QFontInfo describes the font really drawn, while QFont only repeats what was asked for. With
    // the requested family missing, only this shows which face the user sees.
    const QFontInfo before(form->editor->font());
    QString opened;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        opened = dialog->currentFont().family();
        dialog->accept();
    });
    Item(*form, "N3")->trigger();
    QCOMPARE(opened, before.family());
    const QFontInfo after(form->editor->font());
    QCOMPARE(after.family(), before.family());
    QCOMPARE(after.styleName(), before.styleName());
    QCOMPARE(after.weight(), before.weight());
    QCOMPARE(after.pointSize(), 10);
}

// The dialog gives a style by its name as well as by weight; the editor is bold, the colouring
// draws the same face and size in the regular style.
void TestSettings::styleChosenByNameLeavesTheColouringRegular()
{
    auto form = Start();
    form->editor->setPlainText(u"Home"_s);
    QString named;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->setCurrentFont(QFontDatabase::font(u"DejaVu Sans Mono"_s, u"Bold"_s, 14));
        // Read back from the dialog to make sure the style really is carried by name, since the
        // test would prove little if only the weight were set.
        named = dialog->currentFont().styleName();
        dialog->accept();
    });
    Item(*form, "N3")->trigger();
    QCOMPARE(named, u"Bold"_s);
    QVERIFY(QFontInfo(form->editor->font()).bold());
    // Both pictures must differ in nothing but the font, so the caret is kept out and the pixels
    // are brought to one format before they are compared.
    const auto paint = [&] {
        QCoreApplication::processEvents(); // the editor takes the keyboard back from the dialog
        form->editor->clearFocus();          // and gives it up again, so no caret is drawn
        QCoreApplication::processEvents();
        return form->editor->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage chosen = paint();
    form->editor->setFont(QFont(u"DejaVu Sans Mono"_s, 14));
    QVERIFY(!QFontInfo(form->editor->font()).bold());
    // The first picture was taken with a bold editor and the second with a regular one; equal
    // pixels mean the text was drawn in the regular style both times.
    QCOMPARE(chosen, paint());
}

// The offscreen screen is 800 x 800; windows there have no frame, so outer and inner bounds agree.
void TestSettings::badStoredValuesGiveAUsableWindow_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<QString>("font");
    // The defaults stand for an untouched font, so a row names a size or family only where it
    // expects another one.
    const auto row = [](const char* name, const QByteArray& file, QRect bounds, int size = 10,
                        const QString& font = u"Lucida Console"_s) {
        QTest::newRow(name) << file << bounds << size << font;
    };
    row("Width=-5, Height=0: the defaults", "[Position]\r\nWidth=-5\r\nHeight=0\r\n", {371, 328, 535, 368});
    row("Width=99999999: cut to the screen", "[Position]\r\nLeft=0\r\nWidth=99999999\r\n", {0, 328, 800, 368});
    // The window is pushed back until its far edges meet the screen's: 800 - 535 = 265 and 800 -
    // 368 = 432.
    row("Left=Top=2147483000: onto the screen", "[Position]\r\nLeft=2147483000\r\nTop=2147483000\r\n",
        {265, 432, 535, 368});
    row("Top=-500: title bar onto the screen", "[Position]\r\nTop=-500\r\n", {265, 0, 535, 368});
    // $10 is another way to write hexadecimal 16. The size is small but usable, so it is not
    // replaced by the default.
    row("usable values kept as read", "[Position]\r\nLeft=$10\r\nTop=0\r\nWidth=150\r\nHeight=100\r\n",
        {16, 0, 150, 100});
    row("Size=2147483647: the default size", "[Settings]\r\nSize=2147483647\r\n", FirstRunPlace);
    row("Size=-3: the default size", "[Settings]\r\nSize=-3\r\n", FirstRunPlace);
    row("Size=200 kept", "[Settings]\r\nSize=200\r\n", FirstRunPlace, 200);
    // The quotes around the name are not part of the family that is expected.
    row("quoted font name", "[Settings]\r\nFont=\"DejaVu Sans Mono\"\r\n", FirstRunPlace, 10,
        u"DejaVu Sans Mono"_s);
}

void TestSettings::badStoredValuesGiveAUsableWindow()
{
    QFETCH(QByteArray, file);
    QFETCH(QRect, bounds);
    QFETCH(int, fontSize);
    QFETCH(QString, font);
    // The expected places are worked out for this screen, so another size is reported here and not
    // as a puzzling wrong position.
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 800));
    PrepareFile(file);
    auto form = Start();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->frameGeometry(), bounds);
    QCOMPARE(form->editor->font().pointSize(), fontSize);
    QCOMPARE(form->editor->font().family(), font);
    form.reset();
    // What was mended is what the next run reads.
    const QByteArray after = ReadFile(SettingsFile());
    // The line end is part of the search, so Size=10 can't be satisfied by a longer number such as
    // Size=100.
    QVERIFY2(after.contains(QByteArray("Width=" + QByteArray::number(bounds.width()) + "\r\n")), after.constData());
    QVERIFY2(after.contains(QByteArray("Size=" + QByteArray::number(fontSize) + "\r\n")), after.constData());
}

// Every combination of the four switches; what is typed straight after start-up reaches the
// editor, and the arrow keys move in the text instead of switching pages.
void TestSettings::keyboardIsInTheEditorAfterStartUp_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("typed");
    // The position in this list is the bit number below. Read_Only must stay first, because the
    // expected text is chosen by the lowest bit.
    const char* keys[] = {"Read_Only", "StatusBar", "WordWrap", "Browser"};
    // Counting from 0 to 15 gives each combination once. For example 5 is binary 0101:
    // Read_Only=1, StatusBar=0, WordWrap=1, Browser=0, and since the lowest bit is set nothing may
    // be typed.
    for (int bits = 0; bits < 16; ++bits) {
        QByteArray file = "[Settings]\r\n";
        QStringList name;
        for (int i = 0; i < 4; ++i) {
            const QByteArray line = QByteArray(keys[i]) + '=' + QByteArray::number((bits >> i) & 1);
            file += line + "\r\n";
            name << QString::fromLatin1(line);
        }
        QTest::newRow(qPrintable(name.join(u' '))) << file << ((bits & 1) ? QString() : u"ab"_s);
    }
}

void TestSettings::keyboardIsInTheEditorAfterStartUp()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, typed);
    PrepareFile(file);
    auto form = Start();
    // Exposure would not be enough: the application has a focus widget only once the window is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(QApplication::focusWidget(), form->editor);
    // The keys go to whatever widget has the focus, not straight to the editor, so a focus left on
    // the tab bar would show up as missing text or a changed page.
    QTest::keyClicks(QApplication::focusWidget(), u"ab"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(form->editor->toPlainText(), typed);
    QCOMPARE(form->pages->currentWidget(), form->editorPage);
    QCOMPARE(QApplication::focusWidget(), form->editor);
}

// Clicking the editor's tab after the browser's, or the Browser switch, gives the keyboard back
// to the editor.
void TestSettings::editorPageTakesTheKeyboardBack()
{
    auto form = Start();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTabBar* tabs = form->pages->tabBar();
    // Looks up the tab by its page, so the click does not depend on the order of the tabs.
    const auto click = [&](QWidget* page) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(form->pages->indexOf(page)).center());
    };
    click(form->browserPage);
    QCOMPARE(form->pages->currentWidget(), form->browserPage);
    QTest::mouseClick(form->browser->address, Qt::LeftButton); // the user works in the address box
    QCOMPARE(QApplication::focusWidget(), form->browser->address);
    click(form->editorPage);
    QCOMPARE(QApplication::focusWidget(), form->editor);
    QTest::keyClicks(QApplication::focusWidget(), u"a"_s);

    click(form->browserPage);
    QTest::mouseClick(form->browser->address, Qt::LeftButton);
    // Switches the browser off while its address box still has the keyboard, so the focus has to
    // leave a page that is being hidden. Switching it on again must not take the focus away from
    // the editor.
    Item(*form, "browser1")->trigger();
    QCOMPARE(QApplication::focusWidget(), form->editor);
    QTest::keyClicks(QApplication::focusWidget(), u"b"_s);
    Item(*form, "browser1")->trigger();
    QCOMPARE(QApplication::focusWidget(), form->editor);
    QTest::keyClicks(QApplication::focusWidget(), u"c"_s);
    // One letter was typed after each return of the keyboard, so the full text in this order shows
    // that all three worked.
    QCOMPARE(form->editor->toPlainText(), u"abc"_s);
}

// Supplies main with the application object that widgets need. The moc output is included after it
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
