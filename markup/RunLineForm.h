/*
 * Declares a dialog that keeps the memo pointer passed to it.
 */
#pragma once

#include <QDialog>

class TMemo;

class TRunLineF : public QDialog {
    Q_OBJECT
public:
    TRunLineF(TMemo* memo, QWidget* parent);

private:
    TMemo* memo_;
};
