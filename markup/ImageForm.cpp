#include "markup/ImageForm.h"

#include "editor/TMemo.h"

TImageF::TImageF(TMemo* memo, QWidget* parent)
    : QDialog(parent)
    , memo_(memo)
{
    setObjectName(QStringLiteral("ImageF"));
    setWindowTitle(QStringLiteral("Рисунок"));
    setFixedSize(304, 151);
}
