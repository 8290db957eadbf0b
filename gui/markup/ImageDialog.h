#pragma once
// The fields the three image dialogs share: number, format, title and the original-size box.
// A dialog with an extra field puts its row between the format and the title.

#include "markup/FixedDialog.h"
#include "markup/Tags.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class ImageDialog : public FixedDialog {
    Q_OBJECT
public:
    QLabel* Label1 = nullptr;
    QLineEdit* EditID = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* Edit1 = nullptr; // the title
    QCheckBox* CheckBox2 = nullptr;

protected:
    ImageDialog(TMemo* memo, const QString& name, const QString& caption, QSize size, QWidget* parent);

    // The dialog's own row, between the format and the title.
    void SetExtraRow(QWidget* label, QLayout* field);

    // The shared fields as they stand.
    ov::ImageFields Image() const;

    void FillFromSelection(const QString& selected) override;
    // The shared fields; a dialog with an extra field fills it after these.
    void FillFromTag(std::u16string_view text, const ov::MarkupPiece& tag) override;
    // Only the formats offered make an image the site shows.
    QString FieldFault() const override;
};
