#pragma once
// The Insert menu's commands and the context menu's "Использовать" items: each gathers its
// fields through a dialog, a one-line prompt or the colour dialog and puts the tag at the caret.

#include <QColor>
#include <QObject>

#include <string>

class FixedDialog;
class QAction;
class QWidget;
class TMemo;

struct InsertDialogs {
    FixedDialog* link;
    FixedDialog* image;
    FixedDialog* sizedImage;
    FixedDialog* imageLink;
    FixedDialog* runLine;
};

class InsertCommands : public QObject {
    Q_OBJECT
public:
    // Connects the menu items of `window`, found by their object names.
    InsertCommands(QWidget* window, TMemo* memo, const InsertDialogs& dialogs);

private:
    void OpenOn(const char* item, FixedDialog* dialog);
    void PromptOn(const char* item, const QString& caption, const QString& label,
                  std::u16string (*tag)(const std::u16string&));
    void N2Click();
    void N32Click();
    QAction* Item(const char* name) const;

    QWidget* window_;
    TMemo* memo_;
    QColor lastColour_ = Qt::black; // the colour dialog opens on it
};
