#include "settings/SettingsCommands.h"

#include "editor/TMemo.h"
#include "settings/Settings.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/Utf16.h"

#include <QAction>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>

using namespace Qt::StringLiterals;

SettingsCommands::SettingsCommands(QWidget* window, TMemo* editor, PanelStatusBar* statusBar,
                                   const SettingsActions& actions, SettingsPanes panes)
    : QObject(window)
    , window_(window)
    , editor_(editor)
    , statusBar_(statusBar)
    , actions_(actions)
    , panes_(std::move(panes))
    , dialogFont_(u"Lucida Console"_s, 10)
{
    dialogFont_.setStyleHint(QFont::TypeWriter);
    connect(actions.font, &QAction::triggered, this, &SettingsCommands::OnChooseFont);
    // Word wrap flips the editor's own state; the others follow their freshly toggled marks.
    connect(actions.wordWrap, &QAction::triggered, this,
            [this] { SetWordWrap(editor_->lineWrapMode() == QPlainTextEdit::NoWrap); });
    connect(actions.readOnly, &QAction::triggered, this, &SettingsCommands::SetReadOnly);
    connect(actions.browser, &QAction::triggered, this, &SettingsCommands::SetBrowser);
    connect(actions.statusBar, &QAction::triggered, this, &SettingsCommands::SetStatusBar);
    connect(actions.preview, &QAction::triggered, this, &SettingsCommands::SetPreview);
}

void SettingsCommands::SetWordWrap(bool on)
{
    editor_->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    editor_->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    actions_.wordWrap->setChecked(on);
}

void SettingsCommands::SetReadOnly(bool on)
{
    actions_.readOnly->setChecked(on);
    editor_->setReadOnly(on);
    // A read-only editor keeps its caret and keyboard selection; only typing stops.
    if (on)
        editor_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void SettingsCommands::SetBrowser(bool on)
{
    actions_.browser->setChecked(on);
    panes_.showBrowser(on);
    editor_->setFocus();
}

void SettingsCommands::SetStatusBar(bool on)
{
    actions_.statusBar->setChecked(on);
    statusBar_->setVisible(on);
}

void SettingsCommands::SetPreview(bool on)
{
    actions_.preview->setChecked(on);
    panes_.showPreview(on);
}

void SettingsCommands::Apply(const ov::Settings& settings)
{
    SetReadOnly(settings.readOnly);
    SetStatusBar(settings.statusBar);
    SetWordWrap(settings.wordWrap);
    SetBrowser(settings.browser);
    QFont font = editor_->font();
    font.setFamily(QtText(settings.fontFamily));
    font.setPointSize(settings.fontSize);
    editor_->setFont(font);
    SetPreview(settings.preview);
}

void SettingsCommands::Store(ov::Settings& settings) const
{
    settings.readOnly = actions_.readOnly->isChecked();
    settings.statusBar = actions_.statusBar->isChecked();
    settings.wordWrap = actions_.wordWrap->isChecked();
    settings.browser = actions_.browser->isChecked();
    settings.fontFamily = Utf16(editor_->font().family());
    settings.fontSize = editor_->font().pointSize();
    settings.preview = actions_.preview->isChecked();
}

void SettingsCommands::OnChooseFont()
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
    const QFont chosen = QFontDialog::getFont(&ok, shown, window_, u"Шрифт"_s);
    if (!ok)
        return;
    dialogFont_ = chosen;
    editor_->setFont(chosen);
}
