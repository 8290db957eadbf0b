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
#include "mainwindow/TabIcons.h"
#include "markup/ImageForm.h"
#include "markup/ImageLinkForm.h"
#include "markup/ImageWidthForm.h"
#include "markup/InsertCommands.h"
#include "markup/LinkForm.h"
#include "markup/MarkupCheck.h"
#include "markup/RunLineForm.h"
#include "preview/PreviewPane.h"
#include "settings/Settings.h"
#include "spelling/SpellCheck.h"
#include "texts/Strings.h"
#include "widgets/AccessibleFactory.h"
#include "widgets/CaptionRoom.h"
#include "widgets/OffscreenWindowAccessible.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/TabBarAccessible.h"
#include "widgets/Utf16.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

WindowDelays WindowDelays::Standard()
{
    return {Recovery::DefaultDelayMs, MarkupCheck::DefaultPauseMs};
}

TForm1::TForm1(const QUrl& startPage, const WindowDelays& delays, QWidget* parent)
    : QMainWindow(parent)
    , startPage_(startPage)
    , delays_(delays)
{
    setObjectName(u"Form1"_s);
    setWindowTitle(QtText(Strings::ApplicationTitle));
    setFont(QFont(u"Tahoma"_s, 8));
    setGeometry(374, 402, 695, 544);
    qApp->installEventFilter(this); // to see this window's dialogs close
    new CaptionRoom(this);
    BuildStatusBar();
    BuildPages();
    BuildMenus();
    NameParts();
    ConnectCommands();
    StartUp();
    ConnectDialogs();
}

TForm1::~TForm1()
{
    SaveSettings();
}

// The names the parts had in the original form design; the dialogs name themselves.
void TForm1::NameParts()
{
    const std::pair<QObject*, const char*> parts[] = {
        {menuBar(), "MainMenu1"},   {contextMenu, "PopupMenu1"}, {statusPanels, "StatusBar1"},
        {pages, "PageControl1"},    {keywordPage, "TabSheet1"},  {editorPage, "TabSheet2"},
        {browserPage, "TabSheet3"}, {keywordList, "KeywordList"}, {editor, "Memo1"},
    };
    for (const auto& [part, name] : parts)
        part->setObjectName(QString::fromLatin1(name));
}

void TForm1::BuildPages()
{
    pages = new QTabWidget(this);
    pages->setDocumentMode(true);

    keywordPage = new QWidget;
    keywordList = new QListWidget(keywordPage);
    keywordList->setFocusPolicy(Qt::NoFocus);
    for (std::string_view keyword : ov::KeywordTable)
        keywordList->addItem(QString::fromLatin1(keyword.data(), qsizetype(keyword.size())));
    keywordList->hide();

    editorPage = new QWidget;
    editor = new TMemo(editorPage);
    QFont editorFont(u"Lucida Console"_s, 10);
    editorFont.setStyleHint(QFont::TypeWriter);
    editor->setFont(editorFont);
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    editor->installEventFilter(this);
    preview = new PreviewSplitter(editor, editorPage);
    auto* editorLayout = new QVBoxLayout(editorPage);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->addWidget(preview);

    browserPage = new QWidget;
    browser = new BrowserPage(statusPanels, browserPage);
    auto* browserLayout = new QVBoxLayout(browserPage);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    browserLayout->addWidget(browser);

    pages->addTab(keywordPage, u"Синтаксис"_s);
    pages->addTab(editorPage, PageIcon(), u" Редактор "_s);
    pages->addTab(browserPage, GlobeIcon(), u" Браузер "_s);
    pages->setTabVisible(0, false);
    InstallAccessibleFor<QTabBar, TabBarAccessible>(); // the hidden tab reads as hidden, the others unpadded
    pages->tabBar()->setAccessibleName(u"Страницы"_s);
    editor->setAccessibleName(u"Текст страницы"_s);
    pages->setCurrentWidget(browserPage);
    setCentralWidget(pages);
}

void TForm1::BuildStatusBar()
{
    statusPanels = new PanelStatusBar({{450, Qt::AlignLeft, u"файл"_s},
                                       {30, Qt::AlignHCenter, u"строка"_s},
                                       {30, Qt::AlignHCenter, u"столбец"_s},
                                       {50, Qt::AlignRight, u"ошибки разметки"_s}},
                                      this);
    setStatusBar(statusPanels);
}

void TForm1::BuildMenus()
{
    QMenuBar* bar = menuBar();
    contextMenu = new QMenu(this);
    menuActions = ::BuildMenus(bar, contextMenu);
    QList<QKeySequence> menuKeys;
    for (const QAction* top : bar->actions())
        for (const QAction* action : top->menu()->actions())
            menuKeys += action->shortcuts();
    // Find and Font share Alt+F; as in a menu matched in order, Find owns the key and the font
    // item only shows it.
    menuActions.font->setShortcutContext(Qt::WidgetShortcut);
    editor->setReservedShortcuts(menuKeys);
    connect(editor, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        spellCheck_->AddToMenu(contextMenu, editor->cursorForPosition(pos).position());
        contextMenu->popup(editor->viewport()->mapToGlobal(pos));
    });
    // F10 opens the first menu, as desktops expect.
    connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, bar,
            [bar] { bar->setActiveAction(bar->actions().constFirst()); });
}

void TForm1::ConnectCommands()
{
    const MenuActions& a = menuActions;
    connect(a.exit, &QAction::triggered, this, &QWidget::close);
    documents = new DocumentCommands(this, editor, statusPanels, {a.newFile, a.open, a.save, a.saveAs});
    for (QAction* item : {a.repaint, a.popupRepaint})
        connect(item, &QAction::triggered, editor, &TMemo::RepaintAll);
    // Owned by the window, as are the other command sets.
    new EditCommands(editor, {.undo = {a.undo, a.popupUndo},
                              .redo = {a.redo, a.popupRedo},
                              .cut = {a.cut, a.popupCut},
                              .copy = {a.copy, a.popupCopy},
                              .paste = {a.paste, a.popupPaste},
                              .deleteSelection = a.deleteSelection,
                              .copyAll = a.copyAll,
                              .clear = a.clear,
                              .selectAll = a.selectAll},
                     this);
    new MarkupCheck(this, editor, statusPanels, a.nextProblem, delays_.markupCheckMs);
    spellCheck_ = new SpellCheck(this, editor, statusPanels, {a.spellCheck, a.nextMisspelling},
                                 SpellingPlaces::Standard(), delays_.markupCheckMs);
    settingsCommands_ = new SettingsCommands(
        this, editor, statusPanels, {a.font, a.wordWrap, a.readOnly, a.browser, a.statusBar, a.preview},
        {[this](bool on) { ShowBrowserPages(on); }, [this](bool on) { preview->SetPreview(on); }});
    connect(preview, &PreviewSplitter::browse, this, &TForm1::OpenInBrowser);
}

namespace {

template <class Dialog, class... Arguments>
Dialog* MadeOnce(Dialog*& dialog, Arguments... arguments)
{
    if (!dialog)
        dialog = new Dialog(arguments...);
    return dialog;
}

} // namespace

TLinkF* TForm1::linkDialog() { return MadeOnce(linkDialog_, editor, this); }
TImageF* TForm1::imageDialog() { return MadeOnce(imageDialog_, editor, this); }
TImageWidthF* TForm1::sizedImageDialog() { return MadeOnce(sizedImageDialog_, editor, this); }
TImageLinkF* TForm1::imageLinkDialog() { return MadeOnce(imageLinkDialog_, editor, this); }
TRunLineF* TForm1::runLineDialog() { return MadeOnce(runLineDialog_, editor, this); }
TAboutF* TForm1::aboutDialog() { return MadeOnce(aboutDialog_, static_cast<QWidget*>(this)); }
TFinishF* TForm1::convertDialog() { return MadeOnce(convertDialog_, editor, static_cast<QWidget*>(this)); }

void TForm1::ConnectDialogs()
{
    const MenuActions& a = menuActions;
    connect(a.about, &QAction::triggered, this, [this] { aboutDialog()->ShowBox(); });
    connect(a.makerSite, &QAction::triggered, this, [this] { aboutDialog()->OpenMakerSite(); });
    connect(preview, &PreviewSplitter::mail, this, [this](const QUrl& url) { aboutDialog()->OpenOrReport(url, this); });
    connect(a.convert, &QAction::triggered, this, [this] { convertDialog()->Convert(); });
    insertCommands = new InsertCommands(this, editor,
                                        {[this] { return linkDialog(); }, [this] { return imageDialog(); },
                                         [this] { return sizedImageDialog(); }, [this] { return imageLinkDialog(); },
                                         [this] { return runLineDialog(); }},
                                        {.link = {a.insertLink, a.useAsLink},
                                         .image = a.insertImage,
                                         .sizedImage = a.insertSizedImage,
                                         .imageLink = a.insertImageLink,
                                         .runLine = {a.insertRunLine, a.useAsRunLine},
                                         .userLink = a.insertUserLink,
                                         .rubricLink = a.insertRubricLink,
                                         .fileLink = a.insertFileLink,
                                         .lineBreak = a.insertLineBreak,
                                         .colour = a.insertColour,
                                         .editTag = {a.editTag, a.popupEditTag}});
}

// The start-up sequence; the per-user configuration folder stands in for the Windows directory.
void TForm1::StartUp()
{
    const MenuActions& a = menuActions;
    settingsFolder_ = PrepareProductFolders(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    documents->SetUntitled();
    new FindReplace(this, editor, {{a.find, a.findNext, a.popupFind}, a.replace});
    pages->setCurrentWidget(editorPage);
    editor->setStatusLink(statusPanels);
    editor->UpdateCaretStatus();
    // The web engine starts with the browser's view, as the browser page is first opened: it
    // takes the interface thread most of a second, which no one who only writes should wait for.
    browser->SetStartPage(startPage_);
    ApplySettings();
    new RecentFiles(this, a.recentFiles, a.fileMenu->menu(), documents, SettingsPath(settingsFolder_));
    new FileDrop(this, editor, documents);
    recovery_ = new Recovery(editor, documents, QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation),
                             delays_.recoveryMs, this);
    // The keyboard belongs to the editor from the start and whenever its page comes back.
    connect(pages, &QTabWidget::currentChanged, this, [this] {
        if (pages->currentWidget() == editorPage)
            editor->setFocus();
    });
    editor->setFocus();
}

void TForm1::ApplySettings()
{
    const ov::Settings settings = ReadSettingsFile(settingsFolder_);
    // Any usable size is taken, as narrow as it may be; the status bar panels are then cut off at
    // the right instead of the window growing past the stored width.
    setMinimumSize(1, 1);
    SetOuterBounds(PlaceOnScreens(settings.window));
    preview->SetEditorShare(settings.previewSplit);
    settingsCommands_->Apply(settings);
    spellCheck_->SetOn(settings.spellCheck);
}

void TForm1::SaveSettings() const
{
    ov::Settings settings;
    const QRect bounds = frameGeometry();
    settings.window = {bounds.x(), bounds.y(), bounds.width(), bounds.height()};
    settingsCommands_->Store(settings);
    settings.previewSplit = preview->EditorShare();
    settings.spellCheck = spellCheck_->Wanted();
    WriteSettingsFile(settings, settingsFolder_);
}

// Off: no tab strip, the editor alone; on: both tabs. The editor page is shown either way.
void TForm1::ShowBrowserPages(bool on)
{
    pages->setTabVisible(pages->indexOf(editorPage), on);
    pages->setTabVisible(pages->indexOf(browserPage), on);
    pages->tabBar()->setVisible(on);
    // Ctrl+Tab skips disabled pages but not hidden ones, so a hidden page is disabled as well.
    pages->setTabEnabled(pages->indexOf(keywordPage), false);
    pages->setTabEnabled(pages->indexOf(browserPage), on);
    pages->setCurrentWidget(editorPage);
}

// A link clicked in the preview opens in the browser page, which is switched on for it.
void TForm1::OpenInBrowser(const QUrl& url)
{
    if (!menuActions.browser->isChecked())
        settingsCommands_->SetBrowser(true);
    browser->Open(url);
    pages->setCurrentWidget(browserPage);
}

void TForm1::OpenAtStart(const QString& file)
{
    recovery_->OfferLeftovers();
    if (!file.isEmpty())
        documents->OpenFile(QFileInfo(file).absoluteFilePath());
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
    if (documents->MayDiscard())
        e->accept();
    else
        e->ignore();
}

bool TForm1::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == editor && e->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F4)
        editor->RepaintAll();
    if (watched == editor && e->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(e)->keyCombination() == QKeyCombination(Qt::SHIFT, Qt::Key_F10)) {
        ShowPopupMenuAtCaret();
        return true;
    }
    // A web view's renderer has just made its hidden window, and Qt Quick its accessibility.
    if (e->type() == QEvent::ChildPolished && static_cast<QChildEvent*>(e)->child()->inherits("QQuickWidget"))
        OffscreenWindowAccessible::Register();
    if (e->type() == QEvent::Hide && IsOwnDialog(watched))
        QTimer::singleShot(0, this, &TForm1::TakeKeyboardBack);
    return QMainWindow::eventFilter(watched, e);
}

// Shift+F10 opens the context menu as the menu key does: at the caret, through the editor's own
// handling of a keyboard context menu.
void TForm1::ShowPopupMenuAtCaret()
{
    const QPoint caret = editor->cursorRect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, caret, editor->viewport()->mapToGlobal(caret));
    QCoreApplication::sendEvent(editor->viewport(), &request);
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
    if (editor->isVisible())
        editor->setFocus();
}
