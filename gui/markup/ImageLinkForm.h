#pragma once
// The image-link dialog: the image fields plus the link address.

#include "markup/ImageDialog.h"

class TImageLinkF : public ImageDialog {
    Q_OBJECT
public:
    TImageLinkF(TMemo* memo, QWidget* parent);

    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr; // the link address

protected:
    void FillFromTag(std::u16string_view text, const ov::MarkupPiece& tag) override;
    std::u16string BuildTag() const override;
    ov::PieceKind Kind() const override { return ov::PieceKind::ImageLink; }
};
