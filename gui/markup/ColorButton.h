#pragma once
// A colour button: shows its colour and drops down a palette of common colours, the desktop
// scheme's colours, "Без цвета", "Автоматически" and "Другие цвета..." (the full colour dialog).
// Also the link between the pure colour value and Qt: scheme colours come from the application
// palette, so a code always reflects the desktop's current scheme.

#include "markup/Tags.h"

#include <QToolButton>

#include <optional>
#include <vector>

class QAbstractButton;
class QMenu;

ov::Colour FromQColor(const QColor& colour);
// The six-digit code of a colour, scheme colours resolved through the application palette.
QString ColourCode(const ov::Colour& colour);
// The colour's name, where it has one, and its code as "#RRGGBB": "Белый, #FFFFFF".
QString ColourName(const ov::Colour& colour);

// The drop-down part: one button per entry, each with its hint. From the keyboard, the arrows move
// between entries as they are laid out, Tab and Shift+Tab in reading order, and Enter, Return or
// Space picks one.
class ColourPalette : public QWidget {
    Q_OBJECT
public:
    explicit ColourPalette(QWidget* parent);

    // Puts the keyboard on the entry of `colour`, or on the first colour when no entry has it.
    void FocusOn(const ov::Colour& colour);

signals:
    void picked(const ov::Colour& colour);
    void otherRequested();

protected:
    // The entries' own key handling would take the arrows, so their keys are read here first.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Entry {
        QAbstractButton* button;
        std::optional<ov::Colour> colour; // none for "Другие цвета..."
    };

    // Puts `button` at the end of the last row.
    QAbstractButton* Add(QAbstractButton* button, std::optional<ov::Colour> colour);
    QAbstractButton* Swatch(const ov::Colour& colour, const QString& hint);
    // An entry named in words; it picks `colour`, or without one opens the full colour dialog.
    QAbstractButton* TextEntry(const QString& caption, const QString& hint, std::optional<ov::Colour> colour);
    // Moves the keyboard one entry along the rows (`dx`) or across them (`dy`), stopping at the edges.
    void Move(int dx, int dy);
    // Moves the keyboard `by` entries in reading order, round from the last to the first.
    void Step(int by);
    // Moves or picks for an arrow, Tab, Enter, Return or Space; false for any other key.
    bool Navigate(int key, QAbstractButton* focused);

    std::vector<std::vector<Entry>> rows_; // as laid out, top to bottom
};

class ColorButton : public QToolButton {
    Q_OBJECT
public:
    ColorButton(const ov::Colour& colour, QWidget* parent);

    const ov::Colour& colour() const { return colour_; }
    void setColour(const ov::Colour& colour);

signals:
    // Also sent when the desktop scheme changes under a scheme colour.
    void colourChanged(const ov::Colour& colour);

protected:
    void changeEvent(QEvent* e) override;

private:
    void ShowColour();
    void PickOtherColour();

    ov::Colour colour_;
    QMenu* menu_;
};
