/*
 * Sets the image link dialog's object name, caption and fixed size, and keeps the memo it is
 * given.
 */
#include "markup/ImageLinkForm.h"

#include "editor/TMemo.h"

TImageLinkF::TImageLinkF(TMemo* memo, QWidget* parent)
    : QDialog(parent)
    , memo_(memo)
{
    setObjectName(QStringLiteral("ImageLinkF"));
    setWindowTitle(QStringLiteral("Рисунок-ссылка"));
    setFixedSize(304, 174);
}
