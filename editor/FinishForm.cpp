#include "editor/FinishForm.h"

#include "editor/TMemo.h"

TFinishF::TFinishF(TMemo* memo, QWidget* parent)
    : QDialog(parent)
    , memo_(memo)
{
    setObjectName(QStringLiteral("FinishF"));
    setWindowTitle(QStringLiteral("Преобразование"));
    setFixedSize(351, 112);
}
