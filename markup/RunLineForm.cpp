/*
 * Sets the running line dialog's object name, caption and fixed size, and keeps its memo.
 */
#include "markup/RunLineForm.h"

#include "editor/TMemo.h"

TRunLineF::TRunLineF(TMemo* memo, QWidget* parent)
    : QDialog(parent)
    , memo_(memo)
{
    setObjectName(QStringLiteral("RunLineF"));
    setWindowTitle(QStringLiteral("Бегущая строка"));
    setFixedSize(256, 190);
}
