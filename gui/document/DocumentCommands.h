#pragma once
// The File menu's document commands: New, Open, Save and Save As, the document's name in the
// window caption and status panel 0, and the question before unsaved text is thrown away. When the
// window becomes active again and the open file has been changed by another program, it offers to
// load it again; a save never replaces such a change without asking.

#include "files/FileStamp.h"

#include <QMessageBox>
#include <QObject>
#include <QString>

#include <memory>

class PanelStatusBar;
class QAction;
class QWidget;
class TMemo;
namespace ov {
struct DocumentCheck;
}

// What the document commands ask the user, replaceable so that tests can answer.
class DocumentDialogs {
public:
    virtual ~DocumentDialogs() = default;
    // The chosen path, or an empty string when the dialog is cancelled.
    virtual QString OpenPath() = 0;
    virtual QString SavePath() = 0;
    virtual void ShowError(const QString& text) = 0;
    // The button the user pressed, one of `buttons`; Cancel when the question is closed otherwise.
    virtual QMessageBox::StandardButton Ask(const QString& text, QMessageBox::StandardButtons buttons) = 0;
    // As Ask, with `defaultButton` taking Enter.
    virtual QMessageBox::StandardButton AskDefault(const QString& text, QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton)
    {
        Q_UNUSED(defaultButton);
        return Ask(text, buttons);
    }
};

struct DocumentActions {
    QAction* newFile;
    QAction* open;
    QAction* save;
    QAction* saveAs;
};

class DocumentCommands : public QObject {
    Q_OBJECT
public:
    // The document is the text of `editor`; `window` shows its name in the caption, and its
    // dialogs and questions open over it.
    DocumentCommands(QWidget* window, TMemo* editor, PanelStatusBar* statusBar, const DocumentActions& actions);
    ~DocumentCommands() override;

    void setDialogs(std::unique_ptr<DocumentDialogs> dialogs);
    DocumentDialogs& Dialogs() { return *dialogs_; }

    // The open document's path, or `UntitledName` while it has none.
    const QString& FileName() const { return fileName_; }
    // FileName() := `UntitledName`, with the caption and panel 0 to match.
    void SetUntitled();

    void OnNew();
    void OnOpen();
    bool OnSave();
    bool OnSaveAs();

    // True when the text may be thrown away: it is unchanged since it was last opened, saved or
    // started afresh, or the user saved it or chose to discard it.
    bool MayDiscard();

    // Opens `path` as Open does once its dialog is answered, asking about unsaved text first.
    bool OpenFile(const QString& path);

    // Makes `text` the document, named `name` and changed; `stamp` is its file's stamp on disk
    // when it was last opened or saved, so a save still notices a change made by another program.
    void Restore(const QString& name, const QString& text, const ov::FileStamp& stamp);
    const ov::FileStamp& Stamp() const { return stamp_; }

signals:
    // A file was opened or saved.
    void fileUsed(const QString& path);
    // The user chose to throw the changed text away.
    void textDiscarded();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool Load(const QString& path);
    bool Write(const QString& path);
    bool AskUnmappable(const ov::DocumentCheck& check);
    void SetFileName(const QString& path);
    bool LoadNamed(const QString& path);
    bool WriteChecked(const QString& path);
    void Remember(const QString& path);
    bool MayOverwrite(const QString& path);
    void CheckOutsideChange();
    QString StartFolder() const;

    QWidget* window_;
    TMemo* editor_;
    PanelStatusBar* statusBar_;
    QString fileName_;
    std::unique_ptr<DocumentDialogs> dialogs_;
    ov::FileStamp stamp_; // of FileName() on disk when last opened or saved; none while untitled
    ov::FileStamp seen_;  // the last version on disk the user was asked about
    bool checking_ = false;
    QString lastFolder_; // of the file last opened or saved in this run
};
