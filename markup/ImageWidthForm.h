/*
 * Declares a dialog that keeps a plain pointer to its memo.
 */
#pragma once

#include <QDialog>

class TMemo;

class TImageWidthF : public QDialog {
    Q_OBJECT
public:
    TImageWidthF(TMemo* memo, QWidget* parent);

private:
    TMemo* memo_;
};
