#pragma once

#include <QDialog>

class TMemo;

class TImageF : public QDialog {
    Q_OBJECT
public:
    TImageF(TMemo* memo, QWidget* parent);

private:
    TMemo* memo_;
};
