#pragma once
// The running-line dialog: text, kind, colours, direction and duration of a running line.
// The colour codes follow the colour buttons whenever a button's colour changes.

#include "markup/FixedDialog.h"

class ColorButton;
class QComboBox;
class QLineEdit;

class TRunLineF : public FixedDialog {
    Q_OBJECT
public:
    TRunLineF(TMemo* memo, QWidget* parent);

    QLineEdit* EditText = nullptr;
    QComboBox* ComboBoxType = nullptr;
    ColorButton* ColText = nullptr;
    ColorButton* ColBg = nullptr;
    QComboBox* ComboBoxPosition = nullptr;
    QLineEdit* EditLoop = nullptr;

    QString RGBToHTML1 = QStringLiteral("000000"); // the text colour's code
    QString RGBToHTML2 = QStringLiteral("FFFFFF"); // the background's code

protected:
    void FillFromSelection(const QString& selected) override;
    void FillFromTag(std::u16string_view text, const ov::MarkupPiece& tag) override;
    std::u16string BuildTag() const override;
    ov::PieceKind Kind() const override { return ov::PieceKind::RunningLine; }

private:
    void AddRow(const QString& label, QWidget* field);
    void FillColour(ColorButton* button, QString& code, const std::u16string& value);
};
