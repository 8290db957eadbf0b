/*
 * Declares a dialog that refers to a memo without owning it.
 */
#pragma once

#include <QDialog>

class TMemo;

class TImageLinkF : public QDialog {
    Q_OBJECT
public:
    TImageLinkF(TMemo* memo, QWidget* parent);

private:
    TMemo* memo_;
};
