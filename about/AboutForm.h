#pragma once

#include <QDialog>

class TMemo;

class TAboutF : public QDialog {
    Q_OBJECT
public:
    TAboutF(TMemo* memo, QWidget* parent);

private:
    TMemo* memo_;
};
