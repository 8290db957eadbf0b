#pragma once
// A colour button: shows its colour and drops down a palette of common colours, the desktop
// scheme's colours, "Без цвета", "Автоматически" and "Другие цвета..." (the full colour dialog).
// Also the link between the pure colour value and Qt: scheme colours come from the application
// palette, so a code always reflects the desktop's current scheme.

#include "markup/Tags.h"

#include <QToolButton>

#include <functional>

class QMenu;

ov::Colour FromQColor(const QColor& colour);
// The six-digit code of a colour, scheme colours resolved through the application palette.
QString ColourCode(const ov::Colour& colour);

// The drop-down part: one button per entry, each with its hint.
class ColourPalette : public QWidget {
    Q_OBJECT
public:
    explicit ColourPalette(QWidget* parent);

signals:
    void picked(const ov::Colour& colour);
    void otherRequested();

private:
    QWidget* Swatch(const ov::Colour& colour, const QString& hint);
    QWidget* TextEntry(const QString& caption, const QString& hint, const std::function<void()>& onClick);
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
