/*
 * Sets up the dialog's title and fixed size and stores the memo pointer.
 */
#include "about/AboutForm.h"

#include "editor/TMemo.h"

TAboutF::TAboutF(TMemo* memo, QWidget* parent)
    : QDialog(parent)
    , memo_(memo)
{
    setObjectName(QStringLiteral("AboutF"));
    setWindowTitle(QStringLiteral("О программе"));
    setFixedSize(344, 175);
}
