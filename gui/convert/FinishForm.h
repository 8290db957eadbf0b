#pragma once
// The conversion result dialog: Convert appends the document, joined into one line, to the box
// `resultBox`, which keeps its text for the life of the program; "OK" copies the box to the clipboard.

#include <QDialog>

class QLabel;
class QPushButton;
class OneLineBox;
class TMemo;

class TFinishF : public QDialog {
    Q_OBJECT
public:
    // Converts the text of `memo`.
    TFinishF(TMemo* memo, QWidget* parent);

    // Convert: appends the joined document to `resultBox`, then shows the dialog modally.
    void Convert();

    // Each keeps its name in the original form design as its objectName.
    QLabel* resultLabel = nullptr;
    OneLineBox* resultBox = nullptr;
    QLabel* hintLabel = nullptr;
    QPushButton* okButton = nullptr;

private:
    void AppendDocument();
    void FitTexts();
    void OnOk();

    TMemo* memo_;
};
