#include "settings/SettingsCommands.h"

#include "browser/BrowserPage.h"
#include "editor/TMemo.h"
#include "mainwindow/OVEditor.h"
#include "preview/PreviewPane.h"
#include "widgets/PanelStatusBar.h"

#include <QAction>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

SettingsCommands::SettingsCommands(TForm1& form)
    : QObject(&form)
    , form_(form)
    , dialogFont_(u"Lucida Console"_s, 10)
{
    dialogFont_.setStyleHint(QFont::TypeWriter);
    connect(form.Item("N3"), &QAction::triggered, this, &SettingsCommands::N3Click);
    // Word wrap flips the editor's own state; the others follow their freshly toggled marks.
    connect(form.Item("WordWrap1"), &QAction::triggered, this,
            [this] { SetWordWrap(form_.Memo1->lineWrapMode() == QPlainTextEdit::NoWrap); });
    connect(form.Item("readonly1"), &QAction::triggered, this, &SettingsCommands::SetReadOnly);
    connect(form.Item("browser1"), &QAction::triggered, this, &SettingsCommands::SetBrowser);
    connect(form.Item("visstbar1"), &QAction::triggered, this, &SettingsCommands::SetStatusBar);
    connect(form.Item("preview1"), &QAction::triggered, this, &SettingsCommands::SetPreview);
    connect(form.Preview, &PreviewSplitter::browse, this, &SettingsCommands::BrowsePreviewLink);
}

void SettingsCommands::SetWordWrap(bool on)
{
    form_.Memo1->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    form_.Memo1->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    form_.Item("WordWrap1")->setChecked(on);
}

void SettingsCommands::SetReadOnly(bool on)
{
    form_.Item("readonly1")->setChecked(on);
    form_.Memo1->setReadOnly(on);
    // A read-only editor keeps its caret and keyboard selection; only typing stops.
    if (on)
        form_.Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void SettingsCommands::SetBrowser(bool on)
{
    form_.Item("browser1")->setChecked(on);
    QTabWidget* pages = form_.PageControl1;
    pages->setTabVisible(pages->indexOf(form_.TabSheet2), on);
    pages->setTabVisible(pages->indexOf(form_.TabSheet3), on);
    pages->tabBar()->setVisible(on);
    // Ctrl+Tab skips disabled pages but not hidden ones, so a hidden page is disabled as well.
    pages->setTabEnabled(pages->indexOf(form_.TabSheet1), false);
    pages->setTabEnabled(pages->indexOf(form_.TabSheet3), on);
    pages->setCurrentWidget(form_.TabSheet2);
    form_.Memo1->setFocus();
}

void SettingsCommands::SetStatusBar(bool on)
{
    form_.Item("visstbar1")->setChecked(on);
    form_.StatusBar1->setVisible(on);
}

void SettingsCommands::SetPreview(bool on)
{
    form_.Item("preview1")->setChecked(on);
    form_.Preview->SetPreview(on);
}

void SettingsCommands::BrowsePreviewLink(const QUrl& url)
{
    if (!form_.Item("browser1")->isChecked())
        SetBrowser(true);
    form_.Browser->WebBrowser1->load(url);
    form_.PageControl1->setCurrentWidget(form_.TabSheet3);
}

void SettingsCommands::N3Click()
{
    // The dialog matches face and style by name. A face this machine lacks would show up as the dialog's
    // proportional default, and a style known only by weight is named in the user's language, which
    // matches no style of most faces, so the first (often Bold) was picked; an untouched OK then gave
    // the editor that. The dialog is shown the face and style that are actually drawn.
    QFont shown = dialogFont_;
    const QFontInfo drawn(shown);
    if (!QFontDatabase::hasFamily(shown.family()))
        shown.setFamily(drawn.family());
    if (shown.styleName().isEmpty())
        shown.setStyleName(drawn.styleName());
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, shown, &form_, u"Шрифт"_s);
    if (!ok)
        return;
    dialogFont_ = chosen;
    form_.Memo1->setFont(chosen);
}
