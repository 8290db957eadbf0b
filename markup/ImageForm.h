#pragma once
// The image dialog: builds the plain image tag.

#include "markup/ImageDialog.h"

class TImageF : public ImageDialog {
    Q_OBJECT
public:
    TImageF(TMemo* memo, QWidget* parent);

protected:
    void Button1Click() override;
};
