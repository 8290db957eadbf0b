/*
 * Checks the main window from the outside: its menus against one table, its tabs and status panels
 * against fixed captions and widths, and its commands by pressing keys and looking at what opens
 * or changes. init() builds a window for a test row and cleanup() destroys it; tests that need a
 * window as first shown use a FreshForm beside it. Focus decides where a key goes, so tests that
 * type wait for the window to be active first. A modal dialog blocks the key press that opens it,
 * and is closed by a timer running meanwhile.
 */
#include "FreshForm.h"
#include "convert/FinishForm.h"
#include "convert/OneLineBox.h"
#include "editor/TMemo.h"
#include "find/FindReplace.h"
#include "lexer/Lexer.h"
#include "mainwindow/OVEditor.h"
#include "MenuItems.h"
#include "MessageBoxCatcher.h"
#include "widgets/PanelStatusBar.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QSizeGrip>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Every item of the main menu and the context menu, in order; an empty caption is a separator.
struct MenuRow {
    // The menu's own name for the menu bar and the context menu, otherwise the name of the item
    // that opens it, such as file1 or N31.
    const char* menu;
    const char* name;
    QString caption;
    // All shortcuts in the form QKeySequence::listToString gives, joined by "; "; empty where the
    // item has none.
    const char* keys = "";
};

// The order of the rows is part of the data: within one menu, a row's place is the position its
// item must have. Rows of different menus may be mixed without changing that.
const std::vector<MenuRow>& MenuTable()
{
    static const std::vector<MenuRow> rows = {
        {"MainMenu1", "file1", u"Файл"_s},
        {"MainMenu1", "edit1", u"Правка"_s},
        {"MainMenu1", "insert1", u"Вставка"_s},
        {"MainMenu1", "settings1", u"Установки"_s},
        {"MainMenu1", "help1", u"Помощь"_s},
        {"file1", "new1", u"Создать"_s, "Ctrl+N"},
        {"file1", "open1", u"Открыть"_s, "Ctrl+O"},
        {"file1", "recent1", u"Последние файлы"_s},
        {"file1", "save1", u"Сохранить"_s, "Ctrl+S"},
        {"file1", "saveas1", u"Сохранить как..."_s},
        {"file1", "N26", {}},
        {"file1", "N25", u"Преобразовать..."_s, "F2"},
        {"file1", "N19", {}},
        {"file1", "close1", u"Выход"_s, "Alt+F4; Ctrl+Q"},
        {"edit1", "undo1", u"Отменить"_s, "Ctrl+Z"},
        {"edit1", "redo1", u"Повторить"_s, "Ctrl+Y; Ctrl+Shift+Z"},
        {"edit1", "N12", {}},
        {"edit1", "cut1", u"Вырезать"_s, "Ctrl+X"},
        {"edit1", "copy1", u"Копировать"_s, "Ctrl+C"},
        {"edit1", "paste1", u"Вставить"_s, "Ctrl+V"},
        {"edit1", "delete1", u"Удалить"_s, "Ctrl+D"},
        {"edit1", "N9", {}},
        {"edit1", "find1", u"Найти..."_s, "Alt+F"},
        {"edit1", "findnext1", u"Найти далее"_s, "F3"},
        {"edit1", "replace1", u"Заменить..."_s, "Alt+R"},
        {"edit1", "NextProblem1", u"Следующая ошибка разметки"_s, "F8"},
        {"edit1", "NextMisspelling1", u"Следующая ошибка в написании"_s, "Shift+F7"},
        {"edit1", "N15", {}},
        {"edit1", "N5", u"Копировать весь текст в буфер"_s},
        {"edit1", "clear1", u"Очистить"_s},
        {"edit1", "selectall1", u"Выделить все"_s, "Ctrl+A"},
        {"edit1", "N35", {}},
        {"edit1", "N34", u"Обновить"_s, "F4"},
        {"insert1", "N1", u"Ссылка..."_s, "Ctrl+L"},
        {"insert1", "N11", u"Ссылка на пользователя..."_s, "Ctrl+U"},
        {"insert1", "N13", u"Ссылка на рубрику..."_s, "Ctrl+R"},
        {"insert1", "N14", u"Ссылка на файл..."_s, "Ctrl+F"},
        {"insert1", "N8", {}},
        {"insert1", "N4", u"Рисунок..."_s, "Ctrl+I"},
        {"insert1", "N6", u"Рисунок с размерами..."_s, "Ctrl+Alt+I"},
        {"insert1", "N7", u"Рисунок-ссылка..."_s, "Ctrl+Alt+L"},
        {"insert1", "N10", {}},
        {"insert1", "N16", u"Бегущая строка..."_s},
        {"insert1", "N2", u"Обрыв строки"_s, "Ctrl+Enter; Ctrl+Return"},
        {"insert1", "N32", u"Цвет..."_s},
        {"insert1", "N36", {}},
        {"insert1", "EditTag1", u"Изменить тег..."_s, "Ctrl+E"},
        {"settings1", "N3", u"Шрифт..."_s, "Alt+F"},
        {"settings1", "WordWrap1", u"Перенос по словам"_s},
        {"settings1", "readonly1", u"Только чтение"_s},
        {"settings1", "N27", {}},
        {"settings1", "browser1", u"Браузер"_s},
        {"settings1", "visstbar1", u"Строка состояния"_s},
        {"settings1", "preview1", u"Просмотр"_s, "F5"},
        {"settings1", "SpellCheck1", u"Проверка орфографии"_s, "F7"},
        {"help1", "KestrinSoftWare1", u"Kestrin SoftWare"_s},
        {"help1", "about1", u"О программе"_s, "F1"},
        {"PopupMenu1", "N17", u"Вырезать"_s},
        {"PopupMenu1", "N18", u"Копировать"_s},
        {"PopupMenu1", "N20", u"Вставить"_s},
        {"PopupMenu1", "N22", {}},
        {"PopupMenu1", "N21", u"Найти..."_s},
        {"PopupMenu1", "N23", {}},
        {"PopupMenu1", "N33", u"Обновить"_s},
        {"PopupMenu1", "N31", u"Использовать"_s},
        {"PopupMenu1", "EditTag2", u"Изменить тег..."_s},
        {"PopupMenu1", "N29", {}},
        {"PopupMenu1", "N24", u"Отменить"_s},
        {"PopupMenu1", "redo2", u"Повторить"_s},
        {"N31", "N28", u"Как ссылку"_s},
        {"N31", "N30", u"Как текст бегущей строки"_s},
    };
    return rows;
}

// The items of a menu (or of the menu bar), by the object name the table uses for it.
QList<QAction*> ItemsOf(const TForm1& form, const QString& menu)
{
    if (menu == u"MainMenu1"_s)
        return form.menuBar()->actions();
    if (menu == u"PopupMenu1"_s)
        return form.contextMenu->actions();
    // The named item must have a submenu; for a plain item menu() is null.
    return Item(form, menu.toLatin1().constData())->menu()->actions();
}

// Counts paint events of one widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        count += e->type() == QEvent::Paint;
        return false;
    }
};

// What the user does straight after typing, with no pass of the event loop between, and what that
// alone does to the text that holds the typed keys: the keys were typed on the long line between
// two "mark", the find dialog searches for "mark", the replace dialog puts "X" in its place.
struct Interruption {
    // Runs straight after the last typed key and must not let the event loop run first, or the
    // keys could go in by themselves.
    std::function<void(TForm1&)> act;
    // Gets the whole line with the typed keys in place and returns what the command should make of
    // it.
    std::function<QString(QString)> text;
    std::function<std::pair<int, int>(const QString&)> selection; // start and end, in the final text
};

// Finds the dialog by object name among the form's children; the result is null for a name the
// form doesn't own.
SearchDialog* Dialog(TForm1& form, const char* name)
{
    return form.findChild<SearchDialog*>(QString::fromLatin1(name));
}

// Takes away the first "mark", four letters, and leaves the space behind it: "mark abc mark"
// becomes " abc mark".
QString WithoutFirstWord(QString text)
{
    return text.remove(0, 4);
}

// Swaps the last four letters, the closing "mark": "mark abc mark" becomes "mark abc X".
QString LastWordReplaced(QString text)
{
    return text.replace(text.size() - 4, 4, u"X"_s);
}

} // namespace

// Lets a test column hold the struct. It has to stand outside the unnamed namespace, at global
// scope, where the macro specialises a Qt template.
Q_DECLARE_METATYPE(Interruption)

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // QTest calls init() and cleanup() around each row of a test, not just around each test
    // function.
    void init();
    void cleanup();
    void startUp();
    void menuItems_data();
    void menuItems();
    void menusHoldNothingElse();
    void switchesAreCheckedAtDesign();
    void altFRunsFindNeverFont();
    void pagesAndKeywordList();
    void statusPanels();
    void statusPanelsFitTheFirstRunWindow();
    void statusPanelsShowTheirWholeText();
    void repaintCommands_data();
    void repaintCommands();
    void everyShortcutRunsItsCommand_data();
    void everyShortcutRunsItsCommand();
    void chordsWithoutACommandTypeNothing_data();
    void chordsWithoutACommandTypeNothing();
    void shortcutsComeAfterTheKeysBeforeThem_data();
    void shortcutsComeAfterTheKeysBeforeThem();
    void shiftF10OpensTheContextMenuAtTheCaret();
    void f10OpensTheFirstMenu();
    void keysHeldOnALongLineLandWhereTyped_data();
    void keysHeldOnALongLineLandWhereTyped();

private:
    std::unique_ptr<TForm1> form_;
};

void TestMainWindow::init()
{
    form_ = std::make_unique<TForm1>(QUrl(u"about:blank"_s));
}

void TestMainWindow::cleanup()
{
    // Runs after a failed test as well, so a window left open by one row can't take the focus from
    // the next.
    form_.reset();
}

void TestMainWindow::startUp()
{
    TForm1& form = *form_;
    QCOMPARE(form.windowTitle(), u"Без имени.ov - Orvanta Page Editor"_s);
    QCOMPARE(form.pages->currentWidget(), form.editorPage);
    QCOMPARE(form.statusPanels->panelText(0), u"Без имени.ov"_s);
    QCOMPARE(form.statusPanels->panelText(1), u"1"_s);
    QCOMPARE(form.statusPanels->panelText(2), u"0"_s);
    // Compares pointers: the editor must be linked to this very status bar, not to one like it.
    QCOMPARE(form.editor->StatusLink(), form.statusPanels);
}

void TestMainWindow::menuItems_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("position");
    // Counts rows per menu. A menu met for the first time starts at 0, so new1 gets position 0 in
    // file1 and open1 position 1, whatever rows of other menus came before.
    std::map<QString, int> positions;
    for (const MenuRow& row : MenuTable()) {
        const QString menu = QString::fromLatin1(row.menu);
        const QString name = QString::fromLatin1(row.name);
        const QString title = name + u' ' + (row.caption.isEmpty() ? u"separator"_s : row.caption);
        QTest::newRow(qPrintable(title)) << menu << name << row.caption << QString::fromLatin1(row.keys)
                                         << positions[menu]++;
    }
}

void TestMainWindow::menuItems()
{
    QFETCH(QString, menu);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, keys);
    QFETCH(int, position);
    const QList<QAction*> items = ItemsOf(*form_, menu);
    QVERIFY(position < items.size());
    QAction* item = items.at(position);
    QCOMPARE(item->objectName(), name);
    QCOMPARE(item->isSeparator(), caption.isEmpty());
    QCOMPARE(item->text(), caption);
    // Compares the order too: the first shortcut in the list is the item's main one, as Alt+F4 is
    // in "Alt+F4; Ctrl+Q".
    QCOMPARE(QKeySequence::listToString(item->shortcuts()), keys);
}

// menuItems() finds missing or moved items but not extra ones behind the last row. Comparing the
// sizes closes that gap: file1 has 9 rows, so a tenth item fails here.
void TestMainWindow::menusHoldNothingElse()
{
    std::map<QString, qsizetype> rows;
    for (const MenuRow& row : MenuTable())
        ++rows[QString::fromLatin1(row.menu)];
    for (const auto& [menu, count] : rows)
        QVERIFY2(ItemsOf(*form_, menu).size() == count, qPrintable(menu));
}

void TestMainWindow::switchesAreCheckedAtDesign()
{
    for (const char* name : {"WordWrap1", "browser1", "visstbar1"})
        QVERIFY2(Item(*form_, name)->isChecked(), name);
    // These two need isCheckable() as well: an item that can't be checked is also unchecked, and
    // would pass the second test alone.
    for (const char* name : {"readonly1", "preview1"}) {
        QVERIFY2(Item(*form_, name)->isCheckable(), name);
        QVERIFY2(!Item(*form_, name)->isChecked(), name);
    }
}

// Find and Font both list Alt+F. Qt triggers neither action when two enabled shortcuts clash, so
// the window has to settle the clash in favour of Find.
void TestMainWindow::altFRunsFindNeverFont()
{
    TForm1& form = *form_;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.editor->setFocus();
    QSignalSpy find(Item(form, "find1"), &QAction::triggered);
    QSignalSpy font(Item(form, "N3"), &QAction::triggered);
    QTest::keyClick(form.editor, Qt::Key_F, Qt::AltModifier);
    QCOMPARE(find.count(), 1);
    QCOMPARE(font.count(), 0);
}

void TestMainWindow::pagesAndKeywordList()
{
    TForm1& form = *form_;
    QTabWidget* pages = form.pages;
    QCOMPARE(pages->count(), 3);
    const QStringList names{u"TabSheet1"_s, u"TabSheet2"_s, u"TabSheet3"_s};
    const QStringList captions{u"Синтаксис"_s, u" Редактор "_s, u" Браузер "_s};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(pages->widget(i)->objectName(), names[i]);
        QCOMPARE(pages->tabText(i), captions[i]);
        // Page 0 exists and keeps its caption, but its tab is hidden; the other two are shown.
        QCOMPARE(pages->isTabVisible(i), i != 0);
    }
    QVERIFY(form.editorPage->isAncestorOf(form.editor));

    QCOMPARE(form.keywordList->count(), qsizetype(ov::KeywordTable.size()));
    for (int i = 0; i < form.keywordList->count(); ++i)
        QCOMPARE(form.keywordList->item(i)->text().toStdString(), std::string(ov::KeywordTable[i]));
    // A click on the list must not take the keyboard away from the editor.
    QCOMPARE(form.keywordList->focusPolicy(), Qt::NoFocus);
}

// In a window wide enough for them all, every panel has its own width.
void TestMainWindow::statusPanels()
{
    FreshForm fresh;
    QVERIFY(fresh.exposed);
    TForm1& form = *fresh.form;
    // Direct children only, so a label nested deeper can't shift the indexes. The size grip is no
    // QLabel and stays out of the list.
    const QList<QLabel*> panels = form.statusPanels->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    const QList<int> widths{450, 30, 30, 50};
    const QList<Qt::Alignment> alignments{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignRight};
    QCOMPARE(panels.size(), widths.size());
    // The panels need 450 + 30 + 30 + 50 = 560 pixels, so 800 leaves room to spare.
    form.resize(800, form.height());
    QCoreApplication::processEvents();
    for (int i = 0; i < panels.size(); ++i) {
        QCOMPARE(panels[i]->objectName(), u"Panel%1"_s.arg(i));
        QCOMPARE(panels[i]->width(), widths[i]);
        QCOMPARE(panels[i]->alignment() & Qt::AlignHorizontal_Mask, alignments[i]);
    }
}

// The window's first-run width is narrower than the panels' widths added up: the document name
// gives way, and the caret and problem count panels stay whole and in view.
void TestMainWindow::statusPanelsFitTheFirstRunWindow()
{
    FreshForm fresh;
    QVERIFY(fresh.exposed);
    TForm1& form = *fresh.form;
    const QList<QLabel*> panels = form.statusPanels->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    const QList<int> widths{30, 30, 50};
    QCOMPARE_LT(form.width(), 450 + 30 + 30 + 50);
    QCoreApplication::processEvents();
    const int gripLeft = form.statusPanels->findChild<QSizeGrip*>()->geometry().left();
    for (int i = 1; i < panels.size(); ++i) {
        QCOMPARE(panels[i]->width(), widths[i - 1]);
        QVERIFY(panels[i]->isVisible());
        QCOMPARE_LT(panels[i]->geometry().right(), gripLeft);
        // right() is the last pixel inside a panel, so being less than the next left() means that
        // no pixel is shared.
        QCOMPARE_LT(panels[i - 1]->geometry().right(), panels[i]->geometry().left());
    }
    // Giving way has a limit: the name keeps more than 300 of its 450 pixels.
    QCOMPARE_GT(panels[0]->width(), 300);
    QCOMPARE_LT(panels[0]->width(), 450);
}

// A row number of six digits is read whole: its panel widens, the document name gives way, and
// both go back for a short number.
void TestMainWindow::statusPanelsShowTheirWholeText()
{
    FreshForm fresh;
    QVERIFY(QTest::qWaitForWindowActive(fresh.form.get()));
    TForm1& form = *fresh.form;
    const QList<QLabel*> panels = form.statusPanels->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    const auto* grip = form.statusPanels->findChild<QSizeGrip*>();
    // Returns a bool instead of checking, so QTRY_VERIFY can call it again until the layout has
    // settled.
    const auto tiled = [&] {
        for (int i = 1; i < panels.size(); ++i) {
            if (panels[i - 1]->geometry().right() >= panels[i]->geometry().left()
                || panels[i]->geometry().right() >= grip->geometry().left())
                return false;
        }
        return true;
    };
    // 123455 line breaks make 123456 lines, so Ctrl+End puts the caret on a row with six digits.
    form.editor->setPlainText(QString(123455, u'\n'));
    QCoreApplication::processEvents();
    const int nameWidth = panels[0]->width();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QTRY_COMPARE(form.statusPanels->panelText(1), u"123456"_s);
    const QLabel& row = *panels[1];
    // The text fits when the inside of the panel is at least as wide as the text in its font. This
    // is polled because the layout may follow the new text a little later.
    QTRY_VERIFY(row.contentsRect().width() >= row.fontMetrics().horizontalAdvance(row.text()) && tiled());
    QCOMPARE_LT(panels[0]->width(), nameWidth);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    QTRY_COMPARE(form.statusPanels->panelText(1), u"1"_s);
    QTRY_COMPARE(panels[0]->width(), nameWidth);
    QCOMPARE(row.width(), 30);
    QVERIFY(tiled());
}

void TestMainWindow::repaintCommands_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Edit menu item") << u"N34"_s;
    QTest::newRow("context menu item") << u"N33"_s;
    QTest::newRow("F4 released in the editor") << u"F4"_s;
}

void TestMainWindow::repaintCommands()
{
    QFETCH(QString, how);
    TForm1& form = *form_;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    PaintCounter paints(form.editor->viewport());
    QTest::qWait(50);
    // The wait lets the paints of showing the window pass; from here on a paint counts for the
    // command.
    paints.count = 0;
    // The key is released without a press, so the repaint has to come from the release.
    if (how == u"F4"_s)
        QTest::keyRelease(form.editor, Qt::Key_F4);
    else
        Item(form, how.toLatin1().constData())->trigger();
    QTRY_VERIFY(paints.count > 0);
}

// Each key is pressed on whatever has the keyboard after start-up, with "Go Home" typed and
// "Home" selected by keys. What the command did shows as the modal window it opened (closed
// again with Escape), the window it showed, or the editor's text and the clipboard afterwards.
void TestMainWindow::everyShortcutRunsItsCommand_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("effect");
    const auto row = [](const char* item, QKeyCombination key, const QString& effect) {
        const QString name = QString::fromLatin1(item) + u' ' + QKeySequence(key).toString();
        QTest::newRow(qPrintable(name)) << QString::fromLatin1(item) << QKeySequence(key) << effect;
    };
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    row("new1", Qt::CTRL | Qt::Key_N, u"modal QMessageBox: Orvanta Page Editor"_s); // asks about the typed text
    row("open1", Qt::CTRL | Qt::Key_O, u"modal QMessageBox: Orvanta Page Editor"_s);
    row("save1", Qt::CTRL | Qt::Key_S, u"modal QFileDialog: Save As"_s);
    row("N25", QKeyCombination(Qt::Key_F2), u"modal TFinishF: Преобразование"_s);
    row("close1", Qt::ALT | Qt::Key_F4, u"modal QMessageBox: Orvanta Page Editor"_s);
    row("close1", Qt::CTRL | Qt::Key_Q, u"modal QMessageBox: Orvanta Page Editor"_s);
    // The two spaces stand around an empty text: one undo takes back all the keys typed so far.
    row("undo1", Qt::CTRL | Qt::Key_Z, u"text  clipboard Cat"_s);
    row("cut1", Qt::CTRL | Qt::Key_X, u"text Go  clipboard Home"_s);
    row("copy1", Qt::CTRL | Qt::Key_C, u"text Go Home clipboard Home"_s);
    row("paste1", Qt::CTRL | Qt::Key_V, u"text Go Cat clipboard Cat"_s);
    row("delete1", Qt::CTRL | Qt::Key_D, u"text Go  clipboard Cat"_s);
    row("find1", Qt::ALT | Qt::Key_F, u"window FindDialog"_s);
    // Nothing has been searched for yet, so F3 shows the find dialog as Alt+F does.
    row("findnext1", QKeyCombination(Qt::Key_F3), u"window FindDialog"_s);
    row("replace1", Qt::ALT | Qt::Key_R, u"window ReplaceDialog"_s);
    row("selectall1", Qt::CTRL | Qt::Key_A, u"selected Go Home"_s);
    row("NextProblem1", QKeyCombination(Qt::Key_F8), u"modal QMessageBox: Orvanta Page Editor"_s); // none found
    row("EditTag1", Qt::CTRL | Qt::Key_E, u"modal QMessageBox: Orvanta Page Editor"_s); // the caret is in no tag
    // Repainting changes nothing that shows here; the count of triggered() is what proves the
    // command ran.
    row("N34", QKeyCombination(Qt::Key_F4), u"text Go Home clipboard Cat"_s);
    row("N1", Qt::CTRL | Qt::Key_L, u"modal TLinkF: Ссылка"_s);
    row("N11", Qt::CTRL | Qt::Key_U, u"modal QInputDialog: Ссылка на пользователя"_s);
    row("N13", Qt::CTRL | Qt::Key_R, u"modal QInputDialog: Ссылка на рубрику"_s);
    row("N14", Qt::CTRL | Qt::Key_F, u"modal QInputDialog: Ссылка на файл"_s);
    row("N4", Qt::CTRL | Qt::Key_I, u"modal TImageF: Рисунок"_s);
    row("N6", QKeyCombination(ctrlAlt, Qt::Key_I), u"modal TImageWidthF: Рисунок"_s);
    row("N7", QKeyCombination(ctrlAlt, Qt::Key_L), u"modal TImageLinkF: Рисунок-ссылка"_s);
    // Key_Enter is the key on the number pad, Key_Return the one on the main block; either
    // replaces the selected "Home" with ^br^.
    row("N2", Qt::CTRL | Qt::Key_Enter, u"text Go ^br^ clipboard Cat"_s);
    row("N2", Qt::CTRL | Qt::Key_Return, u"text Go ^br^ clipboard Cat"_s);
    row("about1", QKeyCombination(Qt::Key_F1), u"modal TAboutF: О программе"_s);
}

void TestMainWindow::everyShortcutRunsItsCommand()
{
    QFETCH(QString, item);
    QFETCH(QKeySequence, key);
    QFETCH(QString, effect);
    FreshForm fresh;
    TForm1& form = *fresh.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QGuiApplication::clipboard()->setText(u"Cat"_s);
    QTest::keyClicks(QApplication::focusWidget(), u"Go Home"_s);
    // Four steps left with Shift select "Home" backwards, so the caret ends up in front of it.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(form.editor->textCursor().selectedText(), u"Home"_s);

    QString seen;
    // A modal dialog runs its own event loop inside the keyClick below, which returns when the
    // dialog is closed. The timer ticks in that loop, notes the dialog and closes it with Escape;
    // without it the test would hang.
    QTimer modalWatch;
    modalWatch.callOnTimeout(this, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            seen = u"modal %1: %2"_s.arg(QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
    });
    modalWatch.start(10);
    // Watches the item itself, so a key that reached the same effect some other way, without the
    // item, fails.
    QSignalSpy ran(Item(form, item.toLatin1().constData()), &QAction::triggered);
    QTest::keyClick(QApplication::focusWidget(), key[0].key(), key[0].keyboardModifiers());
    modalWatch.stop();
    // The search dialogs are not modal and are still open here. They are looked up even when
    // hidden, so both must exist before they are first shown.
    for (const char* window : {"FindDialog", "ReplaceDialog"}) {
        auto* dialog = form.findChild<QWidget*>(QString::fromLatin1(window));
        if (dialog->isVisible()) {
            seen = u"window "_s + QString::fromLatin1(window);
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
    }
    // A window that was seen wins. Otherwise select all is judged by the selection, because it
    // changes neither the text nor the clipboard.
    if (seen.isEmpty() && effect.startsWith(u"selected"_s))
        seen = u"selected "_s + form.editor->textCursor().selectedText();
    else if (seen.isEmpty())
        seen = u"text %1 clipboard %2"_s.arg(form.editor->toPlainText(), QGuiApplication::clipboard()->text());
    QCOMPARE(ran.count(), 1);
    QCOMPARE(seen, effect);
    // With the dialogs closed the keyboard must be back in the editor, which may take some passes
    // of the event loop.
    QTRY_COMPARE(QApplication::focusWidget(), form.editor);
}

void TestMainWindow::chordsWithoutACommandTypeNothing_data()
{
    QTest::addColumn<QKeySequence>("key");
    // No item in MenuTable() has one of these chords, so the editor must drop them without typing
    // the letter or digit.
    for (const char* chord : {"Alt+E", "Alt+A", "Alt+Shift+Q", "Ctrl+K", "Ctrl+Alt+E", "Alt+1"})
        QTest::newRow(chord) << QKeySequence(QString::fromLatin1(chord));
}

void TestMainWindow::chordsWithoutACommandTypeNothing()
{
    QFETCH(QKeySequence, key);
    FreshForm fresh;
    QVERIFY(QTest::qWaitForWindowActive(fresh.form.get()));
    QTest::keyClicks(QApplication::focusWidget(), u"ab"_s);
    QTest::keyClick(QApplication::focusWidget(), key[0].key(), key[0].keyboardModifiers());
    // Typing goes on after the chord: a menu opened by it would take the "c", and a character
    // typed by it would stand before the "c".
    QTest::keyClicks(QApplication::focusWidget(), u"c"_s);
    QCOMPARE(fresh.form->editor->toPlainText(), u"abc"_s);
}

void TestMainWindow::shortcutsComeAfterTheKeysBeforeThem_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::newRow("Ctrl+A") << QKeySequence(Qt::CTRL | Qt::Key_A); // selects all
    QTest::newRow("F2") << QKeySequence(Qt::Key_F2); // shows the joined text
}

// On a long line, keys typed in one burst wait to go in together; a shortcut pressed straight
// after them must still find them in the text.
void TestMainWindow::shortcutsComeAfterTheKeysBeforeThem()
{
    QFETCH(QKeySequence, key);
    FreshForm fresh;
    TForm1& form = *fresh.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QString line = QStringList(12000, u"слово"_s).join(u' ');
    form.editor->setPlainText(line);
    // Stays empty for Ctrl+A, which opens no dialog; for F2 the selection stays empty instead.
    // Adding the two therefore gives the text the command saw.
    QString joined;
    QTimer modalWatch;
    modalWatch.callOnTimeout(this, [&] {
        if (QApplication::activeModalWidget() == form.convertDialog()) {
            joined = form.convertDialog()->resultBox->text();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
    });
    modalWatch.start(10);
    QTest::keyClicks(QApplication::focusWidget(), u"Go"_s);
    // Nothing waits between the typing and this key; a pass of the event loop here could let the
    // held keys go in and hide a wrong order.
    QTest::keyClick(QApplication::focusWidget(), key[0].key(), key[0].keyboardModifiers());
    modalWatch.stop();
    // What the command saw: the selection, or the joined text the Convert dialog showed.
    QCOMPARE(joined + form.editor->textCursor().selectedText(), u"Go"_s + line);
    QCOMPARE(form.editor->toPlainText(), u"Go"_s + line);
}

void TestMainWindow::shiftF10OpensTheContextMenuAtTheCaret()
{
    FreshForm fresh;
    TForm1& form = *fresh.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClicks(QApplication::focusWidget(), u"ab cd"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
    QTRY_COMPARE(QApplication::activePopupWidget(), form.contextMenu);
    // cursorRect() is in viewport coordinates, so the viewport, not the editor, maps it to the
    // screen.
    const QPoint caret = form.editor->viewport()->mapToGlobal(form.editor->cursorRect().center());
    QCOMPARE(form.contextMenu->pos(), caret);
    QTest::keyClick(form.contextMenu, Qt::Key_Escape);
    QTRY_VERIFY(!form.contextMenu->isVisible());
    QCOMPARE(form.editor->toPlainText(), u"ab cd"_s);
}

// F10 opens "Файл" from the keyboard, as desktops expect; Escape gives the keyboard back.
void TestMainWindow::f10OpensTheFirstMenu()
{
    FreshForm fresh;
    TForm1& form = *fresh.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClicks(QApplication::focusWidget(), u"ab"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QTRY_COMPARE(QApplication::activePopupWidget(), Item(form, "file1")->menu());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!Item(form, "file1")->menu()->isVisible());
    QCOMPARE(form.editor->toPlainText(), u"ab"_s);
}

void TestMainWindow::keysHeldOnALongLineLandWhereTyped_data()
{
    QTest::addColumn<Interruption>("interruption");
    // Returns the act instead of doing it: the click must happen later, when the keys have just
    // been typed. The names are captured by value.
    const auto click = [](const char* dialog, const char* button) {
        return [=](TForm1& form) {
            QTest::mouseClick(Dialog(form, dialog)->findChild<QPushButton*>(QString::fromLatin1(button)),
                              Qt::LeftButton);
        };
    };
    const auto same = [](QString text) { return text; };
    // These helpers give the selection in the final text; this one covers the opening "mark", from
    // 0 to 4.
    const auto firstWord = [](const QString&) { return std::pair(0, 4); };
    const auto start = [](const QString&) { return std::pair(0, 0); };
    const auto end = [](const QString& text) { return std::pair(int(text.size()), int(text.size())); };
    // The caret stands between the two words, so the rows show which one is taken: finding selects
    // the first, replacing changes the last.
    QTest::newRow("Найти далее selects a match")
        << Interruption{click("FindDialog", "FindNextButton"), same, firstWord};
    // Delete follows in the same turn and removes the match just selected, not a character at the
    // old caret.
    QTest::newRow("Найти далее, then Delete")
        << Interruption{[=](TForm1& form) {
                            click("FindDialog", "FindNextButton")(form);
                            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
                        },
                        WithoutFirstWord, start};
    QTest::newRow("Заменить") << Interruption{click("ReplaceDialog", "ReplaceButton"), LastWordReplaced, end};
    // The "mark" before the caret is expected to stay, so the text is the same as after a single
    // replacement, but the caret ends at the start.
    QTest::newRow("Заменить все") << Interruption{click("ReplaceDialog", "ReplaceAllButton"), LastWordReplaced, start};
}

// On a long line printable keys wait to go in together. Whatever the user does before they are in
// (here: a button of a search dialog, clicked in the same turn of the event loop) finds them in the
// text where they were typed, and the command then acts as on that text.
void TestMainWindow::keysHeldOnALongLineLandWhereTyped()
{
    QFETCH(Interruption, interruption);
    FreshForm fresh;
    TForm1& form = *fresh.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QString line = u"mark "_s + QStringList(10000, u"слово"_s).join(u' ') + u" mark"_s;
    form.editor->setPlainText(line);
    // Both dialogs are opened and filled beforehand, so that later a click on a button is all it
    // takes and no waiting comes between typing and command.
    for (auto [key, dialog] : {std::pair(Qt::Key_R, "ReplaceDialog"), std::pair(Qt::Key_F, "FindDialog")}) {
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        QVERIFY(QTest::qWaitForWindowActive(Dialog(form, dialog)));
        Dialog(form, dialog)->FindText->setText(u"mark"_s);
        if (auto* replace = qobject_cast<ReplaceDialog*>(Dialog(form, dialog)))
            replace->ReplaceText->setText(u"X"_s);
        // Gives the keyboard back; the next Alt chord and the typing must reach the main window.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }
    QCOMPARE(QApplication::focusWidget(), form.editor);
    // Puts the caret somewhere inside the line. The exact place depends on the font, so it is read
    // back and checked to lie between the two "mark".
    QTest::mouseClick(form.editor->viewport(), Qt::LeftButton, {}, QPoint(60, 60));
    const int at = form.editor->textCursor().position();
    QVERIFY(at > 4 && at < line.size() - 4);

    // Made after the dialogs are set up and before the act, so a message box raised by the command
    // can't hold up the test.
    MessageBoxCatcher boxes;
    QTest::keyClicks(QApplication::focusWidget(), u"abc"_s);
    interruption.act(form);
    // Time for keys still held to go in late; if they did, the comparison would show them in the
    // wrong place or twice.
    QTest::qWait(20);
    // The command is expected to act as if "abc" had gone in first: insert at the caret's place,
    // then apply the row's own change.
    const QString expected = interruption.text(QString(line).insert(at, u"abc"_s));
    QCOMPARE(form.editor->toPlainText(), expected);
    const QTextCursor cursor = form.editor->textCursor();
    QCOMPARE(std::pair(cursor.selectionStart(), cursor.selectionEnd()), interruption.selection(expected));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
