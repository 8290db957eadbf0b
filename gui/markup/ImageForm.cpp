/*
 * Passes the shared image fields to ov::ImageTag, with no extra row.
 */
#include "markup/ImageForm.h"

using namespace Qt::StringLiterals;

TImageF::TImageF(TMemo* memo, QWidget* parent)
    : ImageDialog(memo, u"ImageF"_s, u"Рисунок"_s, {304, 151}, parent)
{
}

std::u16string TImageF::BuildTag() const
{
    return ov::ImageTag(Image());
}
