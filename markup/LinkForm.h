/*
 * Declares a dialog holding a memo pointer that it does not own.
 */
#pragma once

#include <QDialog>

class TMemo;

class TLinkF : public QDialog {
    Q_OBJECT
public:
    TLinkF(TMemo* memo, QWidget* parent);

private:
    TMemo* memo_;
};
