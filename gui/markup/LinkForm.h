#pragma once
// The link dialog: link text and address; the radio buttons put an address prefix in place.

#include "markup/FixedDialog.h"

class QLabel;
class QLineEdit;
class QRadioButton;

class TLinkF : public FixedDialog {
    Q_OBJECT
public:
    TLinkF(TMemo* memo, QWidget* parent);

    QLabel* Label1 = nullptr;
    QLineEdit* EditText = nullptr;
    QRadioButton* RadioButton1 = nullptr; // "URL": the address becomes "http://"
    QRadioButton* RadioButton2 = nullptr; // "E-mail": the address becomes "mailto:"
    QLabel* Label2 = nullptr;
    QLineEdit* EditLink = nullptr;

protected:
    void FillFromSelection(const QString& selected) override;
    void FillFromTag(std::u16string_view text, const ov::MarkupPiece& tag) override;
    std::u16string BuildTag() const override;
    ov::PieceKind Kind() const override { return ov::PieceKind::Link; }

private:
    QRadioButton* PrefixButton(const QString& name, const QString& caption, const QString& prefix);
};
