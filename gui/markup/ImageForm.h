#pragma once
// The image dialog: builds the plain image tag.

#include "markup/ImageDialog.h"

class TImageF : public ImageDialog {
    Q_OBJECT
public:
    TImageF(TMemo* memo, QWidget* parent);

protected:
    std::u16string BuildTag() const override;
    ov::PieceKind Kind() const override { return ov::PieceKind::Image; }
};
