#pragma once
// The Insert menu's commands and the context menu's "Использовать" items: each gathers its
// fields through a dialog, a one-line prompt or the colour dialog and puts the tag at the caret.
// "Изменить тег..." opens the tag at the caret in the dialog or prompt that builds it.

#include <QColor>
#include <QObject>

#include <string>
#include <string_view>

class FixedDialog;
class QAction;
class QWidget;
class TMemo;

namespace ov {
struct MarkupPiece;
}

struct InsertDialogs {
    FixedDialog* link;
    FixedDialog* image;
    FixedDialog* sizedImage;
    FixedDialog* imageLink;
    FixedDialog* runLine;
};

struct PromptSpec;

class InsertCommands : public QObject {
    Q_OBJECT
public:
    // Connects the menu items of `window`, found by their object names.
    InsertCommands(QWidget* window, TMemo* memo, const InsertDialogs& dialogs);

    // With the caret inside or right after a tag, opens it in its dialog or prompt with every
    // field filled; "OK" replaces the whole tag, "Отмена" leaves the text and the caret as they were.
    // A tag the site does not open (not closed, or its word followed by the wrong character)
    // opens with what can be read of it, and "OK" puts a whole tag in its place; a broken line
    // break has nothing to ask and is made whole at once.
    void EditTag1Click();

private:
    void OpenOn(const char* item, FixedDialog* dialog);
    bool Prompt(const PromptSpec& prompt, const QString& value);
    bool Reopen(std::u16string_view text, const ov::MarkupPiece& tag);
    void Tell(const QString& message);
    void N2Click();
    void N32Click();
    QAction* Item(const char* name) const;

    QWidget* window_;
    TMemo* memo_;
    InsertDialogs dialogs_;
    QColor lastColour_ = Qt::black; // the colour dialog opens on it
};
