#pragma once
// The frame the insertion dialogs share: a fixed client size, centred on the screen at every
// opening, the main window's font, and the buttons "OK" (default) and "Отмена" at the bottom.

#include "markup/TagReader.h"

#include <QDialog>
#include <string>
#include <string_view>

class QComboBox;
class QGridLayout;
class QLabel;
class QLayoutItem;
class QLineEdit;
class QPushButton;
class TMemo;

// The digits of `value`, any script's turned into 0-9; all else left out.
QString DigitsOf(const QString& value);
// Lets `edit` take the digits 0-9 alone, typed or pasted.
void AcceptDigitsOnly(QLineEdit* edit);

class FixedDialog : public QDialog {
    Q_OBJECT
public:
    // Refills the dialog's text field from the editor's selection and shows it modally, the
    // keyboard in the first field. Tab runs through the fields top to bottom, then "OK" and
    // "Отмена"; Enter in a field presses "OK".
    int Execute();
    // Fills every field from `tag`, a tag of the kind this dialog builds, read from `text`, and
    // shows the dialog modally; "OK" puts the tag built again over the editor's selection.
    int ExecuteOn(std::u16string_view text, const ov::MarkupPiece& tag);

    QPushButton* Button1 = nullptr; // "OK"
    QPushButton* Button2 = nullptr; // "Отмена"
    QLabel* LabelReason = nullptr;  // why "OK" cannot be pressed, above the buttons

protected:
    FixedDialog(TMemo* memo, const QString& name, const QString& caption, QSize size, QWidget* parent);

    // The rows of fields; the buttons sit below them.
    QGridLayout* Fields() const { return fields_; }

    // Where the editor's selection goes at each opening.
    virtual void FillFromSelection(const QString& selected) = 0;
    virtual void FillFromTag(std::u16string_view text, const ov::MarkupPiece& tag) = 0;
    // The tag the fields build, and its kind.
    virtual std::u16string BuildTag() const = 0;
    virtual ov::PieceKind Kind() const = 0;
    // Why a field keeps the tag from being what it should, where the built tag cannot tell.
    virtual QString FieldFault() const { return {}; }

    // The value of one field of `tag` (an `ov::Field` slot), line breaks left out.
    static QString FieldOf(std::u16string_view text, const ov::MarkupPiece& tag, int slot);

    // A combo box with an editable text, showing `current` at first.
    QComboBox* EditableChoice(const QString& name, const QStringList& items, const QString& current);

    void showEvent(QShowEvent* e) override;

private:
    // "OK" is pressed only while the fields build a tag the site reads whole with nothing
    // flagged; otherwise the reason shows beside it.
    void CheckFields();
    QString Fault() const;
    // Puts the tag over the editor's selection and closes the dialog.
    void OnOk();
    int ExecFromFirstField();
    void NameFields();
    QList<QWidget*> TabOrder() const;
    static void AddFocusable(QLayoutItem* item, QList<QWidget*>& order);

    TMemo* memo_;
    QGridLayout* fields_;
    QSize designedSize_;
};
