#include "mainwindow/OVEditor.h"

#include "document/FileDrop.h"
#include "document/RecentFiles.h"
#include "document/Recovery.h"
#include "editor/EditCommands.h"
#include "find/FindReplace.h"
#include "settings/SettingsCommands.h"
#include "settings/SettingsFile.h"

#include "about/AboutForm.h"
#include "browser/BrowserPage.h"
#include "convert/FinishForm.h"
#include "document/DocumentCommands.h"
#include "editor/TMemo.h"
#include "lexer/Keywords.h"
#include "markup/ImageForm.h"
#include "markup/ImageLinkForm.h"
#include "markup/ImageWidthForm.h"
#include "markup/InsertCommands.h"
#include "markup/LinkForm.h"
#include "markup/MarkupCheck.h"
#include "markup/RunLineForm.h"
#include "preview/PreviewPane.h"
#include "texts/Strings.h"
#include "widgets/CaptionRoom.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/Utf16.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One menu item: an empty caption makes a separator; `keys` may list several sequences ("A; B").
struct ItemSpec {
    const char* name;
    QString caption;
    const char* keys = "";
    std::vector<ItemSpec> submenu = {};
};

struct MenuSpec {
    const char* name;
    QString caption;
    std::vector<ItemSpec> items;
};

const std::vector<MenuSpec>& MainMenuSpec()
{
    static const std::vector<MenuSpec> menus = {
        {"file1", u"Файл"_s, {
            {"new1", u"Создать"_s, "Ctrl+N"},
            {"open1", u"Открыть"_s, "Ctrl+O"},
            {"recent1", u"Последние файлы"_s},
            {"save1", u"Сохранить"_s, "Ctrl+S"},
            {"saveas1", u"Сохранить как..."_s},
            {"N26", {}},
            {"N25", u"Преобразовать..."_s, "F2"},
            {"N19", {}},
            {"close1", u"Выход"_s, "Alt+F4"},
        }},
        {"edit1", u"Правка"_s, {
            {"undo1", u"Отменить"_s, "Ctrl+Z"},
            {"redo1", u"Повторить"_s, "Ctrl+Y; Ctrl+Shift+Z"},
            {"N12", {}},
            {"cut1", u"Вырезать"_s, "Ctrl+X"},
            {"copy1", u"Копировать"_s, "Ctrl+C"},
            {"paste1", u"Вставить"_s, "Ctrl+V"},
            {"delete1", u"Удалить"_s, "Ctrl+D"},
            {"N9", {}},
            {"find1", u"Найти..."_s, "Alt+F"},
            {"findnext1", u"Найти далее"_s, "F3"},
            {"replace1", u"Заменить..."_s, "Alt+R"},
            {"NextProblem1", u"Следующая ошибка разметки"_s, "F8"},
            {"N15", {}},
            {"N5", u"Копировать весь текст в буфер"_s},
            {"clear1", u"Очистить"_s},
            {"selectall1", u"Выделить все"_s, "Ctrl+A"},
            {"N35", {}},
            {"N34", u"Обновить"_s, "F4"},
        }},
        {"insert1", u"Вставка"_s, {
            {"N1", u"Ссылка..."_s, "Ctrl+L"},
            {"N11", u"Ссылка на пользователя..."_s, "Ctrl+U"},
            {"N13", u"Ссылка на рубрику..."_s, "Ctrl+R"},
            {"N14", u"Ссылка на файл..."_s, "Ctrl+F"},
            {"N8", {}},
            {"N4", u"Рисунок..."_s, "Ctrl+I"},
            {"N6", u"Рисунок с размерами..."_s, "Ctrl+Alt+I"},
            {"N7", u"Рисунок-ссылка..."_s, "Ctrl+Alt+L"},
            {"N10", {}},
            {"N16", u"Бегущая строка..."_s},
            {"N2", u"Обрыв строки"_s, "Ctrl+Enter; Ctrl+Return"},
            {"N32", u"Цвет..."_s},
            {"N36", {}},
            {"EditTag1", u"Изменить тег..."_s, "Ctrl+E"},
        }},
        {"settings1", u"Установки"_s, {
            {"N3", u"Шрифт..."_s, "Alt+F"},
            {"WordWrap1", u"Перенос по словам"_s},
            {"readonly1", u"Только чтение"_s},
            {"N27", {}},
            {"browser1", u"Браузер"_s},
            {"visstbar1", u"Строка состояния"_s},
            {"preview1", u"Просмотр"_s, "F5"},
        }},
        {"help1", u"Помощь"_s, {
            {"KestrinSoftWare1", u"Kestrin SoftWare"_s},
            {"about1", u"О программе"_s, "F1"},
        }},
    };
    return menus;
}

const std::vector<ItemSpec>& PopupMenuSpec()
{
    static const std::vector<ItemSpec> items = {
        {"N17", u"Вырезать"_s},
        {"N18", u"Копировать"_s},
        {"N20", u"Вставить"_s},
        {"N22", {}},
        {"N21", u"Найти..."_s},
        {"N23", {}},
        {"N33", u"Обновить"_s},
        {"N31", u"Использовать"_s, "", {
            {"N28", u"Как ссылку"_s},
            {"N30", u"Как текст бегущей строки"_s},
        }},
        {"EditTag2", u"Изменить тег..."_s},
        {"N29", {}},
        {"N24", u"Отменить"_s},
        {"redo2", u"Повторить"_s},
    };
    return items;
}

// Items whose check mark is a switch of the Settings menu, with their state at design.
const std::vector<std::pair<const char*, bool>> SwitchItems = {
    {"WordWrap1", true}, {"readonly1", false}, {"browser1", true}, {"visstbar1", true}, {"preview1", false}};

void AddItems(QMenu* menu, const std::vector<ItemSpec>& items)
{
    for (const ItemSpec& entry : items) {
        QAction* action = nullptr;
        if (entry.caption.isEmpty()) {
            action = menu->addSeparator();
        } else if (!entry.submenu.empty()) {
            QMenu* sub = menu->addMenu(entry.caption);
            AddItems(sub, entry.submenu);
            action = sub->menuAction();
        } else {
            action = menu->addAction(entry.caption);
            action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(entry.keys)));
        }
        action->setObjectName(QString::fromLatin1(entry.name));
    }
}

} // namespace

TForm1::TForm1(const QUrl& startPage, QWidget* parent)
    : QMainWindow(parent)
    , startPage_(startPage)
{
    setObjectName(u"Form1"_s);
    setWindowTitle(QtText(Strings::ApplicationTitle));
    setFont(QFont(u"Tahoma"_s, 8));
    setGeometry(374, 402, 695, 544);
    qApp->installEventFilter(this); // to see this window's dialogs close
    new CaptionRoom(this);
    BuildStatusBar();
    BuildPages();
    BuildMainMenu();
    BuildPopupMenu();
    ConnectCommands();
    FormCreate();
    CreateDialogs();
}

TForm1::~TForm1()
{
    WriteSettings(*this, settingsFolder_);
}

QAction* TForm1::Item(const char* name) const
{
    return findChild<QAction*>(QString::fromLatin1(name));
}

void TForm1::BuildPages()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    PageControl1->setDocumentMode(true);

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(u"TabSheet1"_s);
    KeywordList = new QListWidget(TabSheet1);
    KeywordList->setObjectName(u"KeywordList"_s);
    KeywordList->setFocusPolicy(Qt::NoFocus);
    for (std::string_view keyword : ov::KeywordTable)
        KeywordList->addItem(QString::fromLatin1(keyword.data(), qsizetype(keyword.size())));
    KeywordList->hide();

    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(u"TabSheet2"_s);
    Memo1 = new TMemo(TabSheet2);
    Memo1->setObjectName(u"Memo1"_s);
    QFont memoFont(u"Lucida Console"_s, 10);
    memoFont.setStyleHint(QFont::TypeWriter);
    Memo1->setFont(memoFont);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    Memo1->installEventFilter(this);
    Preview = new PreviewSplitter(Memo1, TabSheet2);
    auto* editorLayout = new QVBoxLayout(TabSheet2);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->addWidget(Preview);

    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(u"TabSheet3"_s);
    Browser = new BrowserPage(StatusBar1, TabSheet3);
    auto* browserLayout = new QVBoxLayout(TabSheet3);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    browserLayout->addWidget(Browser);

    PageControl1->addTab(TabSheet1, u"Синтаксис"_s);
    PageControl1->addTab(TabSheet2, style()->standardIcon(QStyle::SP_FileIcon), u" Редактор "_s);
    PageControl1->addTab(TabSheet3, style()->standardIcon(QStyle::SP_DriveNetIcon), u" Браузер "_s);
    PageControl1->setTabVisible(0, false);
    PageControl1->setCurrentWidget(TabSheet3);
    setCentralWidget(PageControl1);
}

void TForm1::BuildStatusBar()
{
    StatusBar1 = new PanelStatusBar({{450, Qt::AlignLeft}, {30, Qt::AlignHCenter}, {30, Qt::AlignHCenter},
                                     {50, Qt::AlignRight}},
                                    this);
    StatusBar1->setObjectName(u"StatusBar1"_s);
    setStatusBar(StatusBar1);
}

void TForm1::BuildMainMenu()
{
    menuBar()->setObjectName(u"MainMenu1"_s);
    QList<QKeySequence> menuKeys;
    for (const MenuSpec& entry : MainMenuSpec()) {
        QMenu* menu = menuBar()->addMenu(entry.caption);
        menu->menuAction()->setObjectName(QString::fromLatin1(entry.name));
        AddItems(menu, entry.items);
        for (QAction* action : menu->actions())
            menuKeys += action->shortcuts();
    }
    for (const auto& [name, on] : SwitchItems) {
        Item(name)->setCheckable(true);
        Item(name)->setChecked(on);
    }
    // Find and Font share Alt+F; as in a menu matched in order, Find owns the key and the font
    // item only shows it.
    Item("N3")->setShortcutContext(Qt::WidgetShortcut);
    Memo1->setReservedShortcuts(menuKeys);
}

void TForm1::BuildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    AddItems(PopupMenu1, PopupMenuSpec());
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(Memo1->viewport()->mapToGlobal(pos)); });
}

void TForm1::ConnectCommands()
{
    connect(Item("close1"), &QAction::triggered, this, &QWidget::close);
    Documents = new DocumentCommands(this);
    for (const char* name : {"N34", "N33"})
        connect(Item(name), &QAction::triggered, Memo1, &TMemo::RepaintAll);
    new EditCommands(*this); // owned by the window, as are the other command sets
    new MarkupCheck(this, Memo1, StatusBar1);
    settingsCommands_ = new SettingsCommands(*this);
}

// The dialogs are made once, in this order, and live as long as the window.
void TForm1::CreateDialogs()
{
    LinkF = new TLinkF(Memo1, this);
    ImageF = new TImageF(Memo1, this);
    ImageWidthF = new TImageWidthF(Memo1, this);
    ImageLinkF = new TImageLinkF(Memo1, this);
    RunLineF = new TRunLineF(Memo1, this);
    AboutF = new TAboutF(this);
    AboutF->ConnectHelpMenu(Item("KestrinSoftWare1"), Item("about1"));
    connect(Preview, &PreviewSplitter::mail, AboutF, [this](const QUrl& url) { AboutF->OpenOrReport(url, this); });
    FinishF = new TFinishF(Memo1, this);
    InsertCommands1 = new InsertCommands(this, Memo1, {LinkF, ImageF, ImageWidthF, ImageLinkF, RunLineF});
    connect(Item("N25"), &QAction::triggered, FinishF, &TFinishF::N25Click);
}

// The start-up sequence; the per-user configuration folder stands in for the Windows directory.
void TForm1::FormCreate()
{
    settingsFolder_ = PrepareProductFolders(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    Documents->SetUntitled();
    new FindReplace(*this);
    PageControl1->setCurrentWidget(TabSheet2);
    Memo1->setStatusLink(StatusBar1);
    Memo1->UpdateCaretStatus();
    Browser->NavigateLater(startPage_);
    ReadSettings(*this, *settingsCommands_, settingsFolder_);
    new RecentFiles(*this, settingsFolder_);
    new FileDrop(*this);
    recovery_ = new Recovery(*this, QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    // The keyboard belongs to the editor from the start and whenever its page comes back.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == TabSheet2)
            Memo1->setFocus();
    });
    Memo1->setFocus();
}

void TForm1::OpenAtStart(const QString& file)
{
    recovery_->OfferLeftovers();
    if (!file.isEmpty())
        Documents->OpenFile(QFileInfo(file).absoluteFilePath());
}

void TForm1::SetOuterBounds(const QRect& outer)
{
    outerSize_ = outer.size();
    move(outer.topLeft()); // a window's position is its frame's
    FitOuterSize();
}

void TForm1::FitOuterSize()
{
    const QSize frame = frameGeometry().size() - size();
    resize(*outerSize_ - frame);
}

bool TForm1::event(QEvent* e)
{
    // The window manager frames the window after it is shown; then the outer size is made right,
    // once. Without a frame the window is active with its size right already.
    const QEvent::Type type = e->type();
    if (outerSize_ && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate)) {
        const bool framed = frameGeometry() != geometry();
        if (framed)
            FitOuterSize();
        if (framed || type == QEvent::WindowActivate)
            outerSize_.reset();
    }
    return QMainWindow::event(e);
}

// Unsaved text is offered for saving first; Cancel keeps the window open.
void TForm1::closeEvent(QCloseEvent* e)
{
    if (Documents->MayDiscard())
        e->accept();
    else
        e->ignore();
}

bool TForm1::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Memo1 && e->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F4)
        Memo1->RepaintAll();
    if (watched == Memo1 && e->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(e)->keyCombination() == QKeyCombination(Qt::SHIFT, Qt::Key_F10)) {
        ShowPopupMenuAtCaret();
        return true;
    }
    if (e->type() == QEvent::Hide && IsOwnDialog(watched))
        QTimer::singleShot(0, this, &TForm1::TakeKeyboardBack);
    return QMainWindow::eventFilter(watched, e);
}

// Shift+F10 opens the context menu as the menu key does: at the caret, through the editor's own
// handling of a keyboard context menu.
void TForm1::ShowPopupMenuAtCaret()
{
    const QPoint caret = Memo1->cursorRect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, caret, Memo1->viewport()->mapToGlobal(caret));
    QCoreApplication::sendEvent(Memo1->viewport(), &request);
}

// A dialog or message box of this window itself; those of its dialogs hand the keyboard back to them.
bool TForm1::IsOwnDialog(QObject* object) const
{
    const auto* widget = qobject_cast<QWidget*>(object);
    return widget && widget->windowType() == Qt::Dialog && widget->parentWidget()
        && widget->parentWidget()->window() == this;
}

// When one of its dialogs has closed, the window takes the keyboard back for the editor, whatever
// the window manager does, unless another window or dialog has taken it meanwhile.
void TForm1::TakeKeyboardBack()
{
    const QWidget* active = QApplication::activeWindow();
    if (QApplication::activeModalWidget() || (active && active != this))
        return;
    activateWindow();
    if (Memo1->isVisible())
        Memo1->setFocus();
}
