#pragma once
// The Settings menu: the editor font, the four switches and the preview switch. Each switch item
// toggles its own check mark before its command runs; the settings read at start-up apply their
// switches through the same setters.

#include <QFont>
#include <QObject>

#include <functional>

class PanelStatusBar;
class QAction;
class QWidget;
class TMemo;
namespace ov {
struct Settings;
}

struct SettingsActions {
    QAction* font;
    QAction* wordWrap;
    QAction* readOnly;
    QAction* browser;
    QAction* statusBar;
    QAction* preview;
};

// The parts of the window the Browser and Preview switches show and hide.
struct SettingsPanes {
    std::function<void(bool on)> showBrowser; // the browser page and the tab strip
    std::function<void(bool on)> showPreview;
};

class SettingsCommands : public QObject {
    Q_OBJECT
public:
    // `window` is the font dialog's parent.
    SettingsCommands(QWidget* window, TMemo* editor, PanelStatusBar* statusBar, const SettingsActions& actions,
                     SettingsPanes panes);

    // Each sets its item's check mark to `on` and applies it to the window.
    void SetWordWrap(bool on);  // vertical scroll bar only while wrapping, both while not
    void SetReadOnly(bool on);
    void SetBrowser(bool on);   // off: no tab strip, the editor alone; on: both tabs; the editor page active
    void SetStatusBar(bool on);
    void SetPreview(bool on);   // on: the editor page split, the editor left and the preview right

    // The switches and the editor font of `settings`, applied in the order they are stored.
    void Apply(const ov::Settings& settings);
    // Puts the switches and the editor font into `settings`.
    void Store(ov::Settings& settings) const;

    // The font dialog, opening on its own last choice; OK gives the editor the chosen font.
    void OnChooseFont();

private:
    QWidget* window_;
    TMemo* editor_;
    PanelStatusBar* statusBar_;
    SettingsActions actions_;
    SettingsPanes panes_;
    QFont dialogFont_;
};
