#pragma once
// The Settings menu: the editor font, the four switches and the preview switch. Each switch item toggles its own
// check mark before its command runs; the settings file applies its switches through the same
// setters.

#include <QFont>
#include <QObject>

class QUrl;
class TForm1;

class SettingsCommands : public QObject {
    Q_OBJECT
public:
    explicit SettingsCommands(TForm1& form);

    // Each sets its item's check mark to `on` and applies it to the window.
    void SetWordWrap(bool on);  // vertical scroll bar only while wrapping, both while not
    void SetReadOnly(bool on);
    void SetBrowser(bool on);   // off: no tab strip, the editor alone; on: both tabs; the editor page active
    void SetStatusBar(bool on);
    void SetPreview(bool on);   // on: the editor page split, the editor left and the preview right

    // The font dialog, opening on its own last choice; OK gives the editor the chosen font.
    void N3Click();

private:
    // A link clicked in the preview opens in the browser page, which is switched on for it.
    void BrowsePreviewLink(const QUrl& url);

    TForm1& form_;
    QFont dialogFont_;
};
