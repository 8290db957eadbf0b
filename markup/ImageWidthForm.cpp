#include "markup/ImageWidthForm.h"

#include "editor/TMemo.h"

TImageWidthF::TImageWidthF(TMemo* memo, QWidget* parent)
    : QDialog(parent)
    , memo_(memo)
{
    setObjectName(QStringLiteral("ImageWidthF"));
    setWindowTitle(QStringLiteral("Рисунок"));
    setFixedSize(310, 176);
}
