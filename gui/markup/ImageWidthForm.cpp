/*
 * Adds a width row to the shared image fields and passes both to ov::SizedImageTag.
 */
#include "markup/ImageWidthForm.h"

#include "markup/TagReader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TImageWidthF::TImageWidthF(TMemo* memo, QWidget* parent)
    : ImageDialog(memo, u"ImageWidthF"_s, u"Рисунок"_s, {310, 176}, parent)
{
    Label2 = new QLabel(u"Ширина:"_s, this);
    EditW = new QLineEdit(u"64"_s, this);
    EditW->setObjectName(u"EditW"_s);
    AcceptDigitsOnly(EditW);
    Label3 = new QLabel(u"пикселей"_s, this);
    // The box is as wide as a few digits need, so the unit after it keeps its room.
    EditW->setMaximumWidth(EditW->fontMetrics().horizontalAdvance(u"0000000"_s) + 16);
    auto* width = new QHBoxLayout;
    width->addWidget(EditW);
    width->addWidget(Label3);
    // Takes the spare room, so the box and its unit stay together at the left.
    width->addStretch();
    SetExtraRow(Label2, width);
}

void TImageWidthF::FillFromTag(std::u16string_view text, const ov::MarkupPiece& tag)
{
    ImageDialog::FillFromTag(text, tag);
    // Digits are picked out here because the validator does not hold back setText: "100px" becomes
    // "100", and a value without digits leaves the box empty.
    EditW->setText(DigitsOf(FieldOf(text, tag, ov::Field::Width)));
}

std::u16string TImageWidthF::BuildTag() const
{
    return ov::SizedImageTag(Image(), EditW->text().toStdU16String());
}
