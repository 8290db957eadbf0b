#pragma once
// The Insert menu's commands and the context menu's "Использовать" items: each gathers its
// fields through a dialog, a one-line prompt or the colour dialog and puts the tag at the caret.
// "Изменить тег..." opens the tag at the caret in the dialog or prompt that builds it.

#include <QColor>
#include <QList>
#include <QObject>

#include <functional>
#include <string>
#include <string_view>

class FixedDialog;
class QAction;
class QWidget;
class TMemo;

namespace ov {
struct MarkupPiece;
}

// Each gives its dialog, made the first time it is asked for.
struct InsertDialogs {
    std::function<FixedDialog*()> link;
    std::function<FixedDialog*()> image;
    std::function<FixedDialog*()> sizedImage;
    std::function<FixedDialog*()> imageLink;
    std::function<FixedDialog*()> runLine;
};

// The items of each command; those in lists stand in both the main and the context menu.
struct InsertActions {
    QList<QAction*> link;
    QAction* image;
    QAction* sizedImage;
    QAction* imageLink;
    QList<QAction*> runLine;
    QAction* userLink;
    QAction* rubricLink;
    QAction* fileLink;
    QAction* lineBreak;
    QAction* colour;
    QList<QAction*> editTag;
};

struct PromptEntry;

class InsertCommands : public QObject {
    Q_OBJECT
public:
    // The prompts and questions open over `window`.
    InsertCommands(QWidget* window, TMemo* memo, const InsertDialogs& dialogs, const InsertActions& actions);

    // With the caret inside or right after a tag, opens it in its dialog or prompt with every
    // field filled; "OK" replaces the whole tag, "Отмена" leaves the text and the caret as they were.
    // A tag the site does not open (not closed, or its word followed by the wrong character)
    // opens with what can be read of it, and "OK" puts a whole tag in its place; a broken line
    // break has nothing to ask and is made whole at once.
    void OnEditTag();

private:
    void OpenOn(const QList<QAction*>& items, const std::function<FixedDialog*()>& dialog);
    bool Prompt(const PromptEntry& prompt, const QString& value);
    bool Reopen(std::u16string_view text, const ov::MarkupPiece& tag);
    void Tell(const QString& message);
    void OnInsertLineBreak();
    void OnInsertColour();

    QWidget* window_;
    TMemo* memo_;
    InsertDialogs dialogs_;
    QColor lastColour_ = Qt::black; // the colour dialog opens on it
};
