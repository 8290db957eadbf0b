#pragma once
// The Edit menu's commands on the editor's text, wired to their items of the main menu and the
// context menu. Find and replace live in FindReplace.

#include <QObject>

class TForm1;
class TMemo;

class EditCommands : public QObject {
    Q_OBJECT
public:
    explicit EditCommands(TForm1& form);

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
