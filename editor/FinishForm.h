/*
 * A modal dialog that gathers the memo's text for copying.
 */
#pragma once

#include <QDialog>

class TMemo;

class TFinishF : public QDialog {
    Q_OBJECT
public:
    TFinishF(TMemo* memo, QWidget* parent);

private:
    TMemo* memo_;
};
