#pragma once
// The File menu's document commands: New, Open, Save and Save As, the document's name in the
// window caption and status panel 0, and the question before unsaved text is thrown away.

#include <QMessageBox>
#include <QObject>
#include <QString>

#include <memory>

class TForm1;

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
};

class DocumentCommands : public QObject {
    Q_OBJECT
public:
    // Connects the File menu items of `form`; the document is the text of its `Memo1`.
    explicit DocumentCommands(TForm1* form);
    ~DocumentCommands() override;

    void setDialogs(std::unique_ptr<DocumentDialogs> dialogs);

    // `FileName` := `UntitledName`, with the caption and panel 0 to match.
    void SetUntitled();

    void new1Click();
    void open1Click();
    bool save1Click();
    bool saveas1Click();

    // True when the text may be thrown away: it is unchanged since it was last opened, saved or
    // started afresh, or the user saved it or chose to discard it.
    bool MayDiscard();

private:
    bool Load(const QString& path);
    bool Write(const QString& path);
    void SetFileName(const QString& path);

    TForm1* form_;
    std::unique_ptr<DocumentDialogs> dialogs_;
};
