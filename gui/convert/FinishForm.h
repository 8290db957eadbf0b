#pragma once
// The conversion result dialog: Convert appends the document, joined into one line, to the box
// `Edit1`, which keeps its text for the life of the program; "OK" copies the box to the clipboard.

#include <QDialog>

class QLabel;
class QPushButton;
class OneLineBox;
class TMemo;

class TFinishF : public QDialog {
    Q_OBJECT
public:
    TFinishF(TMemo* memo, QWidget* parent);

    // Convert: appends the joined document to `Edit1`, then shows the dialog modally.
    void N25Click();

    QLabel* Label1 = nullptr;
    OneLineBox* Edit1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button1 = nullptr;

private:
    void AppendDocument();
    void Button1Click();

    TMemo* memo_;
};
