/*
 * Sets the link dialog's object name, caption and fixed size, and keeps its memo.
 */
#include "markup/LinkForm.h"

#include "editor/TMemo.h"

TLinkF::TLinkF(TMemo* memo, QWidget* parent)
    : QDialog(parent)
    , memo_(memo)
{
    setObjectName(QStringLiteral("LinkF"));
    setWindowTitle(QStringLiteral("Ссылка"));
    setFixedSize(302, 136);
}
