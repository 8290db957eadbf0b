#pragma once
// The sized-image dialog: the image fields plus a width in pixels.

#include "markup/ImageDialog.h"

class TImageWidthF : public ImageDialog {
    Q_OBJECT
public:
    TImageWidthF(TMemo* memo, QWidget* parent);

    QLabel* Label2 = nullptr;
    QLineEdit* EditW = nullptr;
    QLabel* Label3 = nullptr;

protected:
    void FillFromTag(std::u16string_view text, const ov::MarkupPiece& tag) override;
    std::u16string BuildTag() const override;
    ov::PieceKind Kind() const override { return ov::PieceKind::SizedImage; }
};
