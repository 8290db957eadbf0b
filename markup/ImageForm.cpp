/*
 * Builds an image tag from the fields the base dialog gathered and inserts it when OK is pressed.
 */
#include "markup/ImageForm.h"

using namespace Qt::StringLiterals;

TImageF::TImageF(TMemo* memo, QWidget* parent)
    : ImageDialog(memo, u"ImageF"_s, u"Рисунок"_s, {304, 151}, parent)
{
}

void TImageF::Button1Click()
{
    Insert(ov::ImageTag(Image()));
}
