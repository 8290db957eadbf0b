#pragma once
// Makes every message box of the program wide enough for its caption. A message box sizes itself
// to its text, and a window manager then cuts a long caption over a short message down to
// "Orvanta... Editor".

#include <QObject>

class QMessageBox;

class CaptionRoom : public QObject {
    Q_OBJECT
public:
    // Watches the whole application from now on, for as long as it lives.
    explicit CaptionRoom(QObject* parent);

    // The width a window needs for `box`'s caption: its text in the title bar's bold font, beside
    // the window icon and the three buttons a title bar carries.
    static int Needed(const QMessageBox& box);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};
