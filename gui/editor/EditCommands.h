#pragma once
// The Edit menu's commands on the editor's text, wired to their items of the main menu and the
// context menu. Find and replace live in FindReplace.

#include <QList>
#include <QObject>

class QAction;
class TMemo;

// The items of each command; those in lists stand in both the main and the context menu.
struct EditActions {
    QList<QAction*> undo;
    QList<QAction*> redo;
    QList<QAction*> cut;
    QList<QAction*> copy;
    QList<QAction*> paste;
    QAction* deleteSelection;
    QAction* copyAll;
    QAction* clear;
    QAction* selectAll;
};

class EditCommands : public QObject {
    Q_OBJECT
public:
    EditCommands(TMemo* editor, const EditActions& actions, QObject* parent);

    // Removes the selection without touching the clipboard; a read-only editor keeps it.
    void Delete();
    // Copies the whole text to the clipboard and pastes it back over it: the text stays, the caret
    // goes to the end, and the history has no step for it.
    void CopyAll();
    // Empties the editor, read-only or not; Undo brings the text back.
    void Clear();

private:
    TMemo* memo_;
};
