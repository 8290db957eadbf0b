/*
 * Adds a width row to the image dialog, fills it from an existing tag and writes a sized image tag
 * on OK.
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
    // 64 is only the starting value; `FillFromTag` replaces it with the tag's own width.
    EditW = new QLineEdit(u"64"_s, this);
    EditW->setObjectName(u"EditW"_s);
    Label3 = new QLabel(u"пикселей"_s, this);
    auto* width = new QHBoxLayout;
    width->addWidget(EditW);
    width->addWidget(Label3);
    SetExtraRow(Label2, width);
}

void TImageWidthF::FillFromTag(std::u16string_view text, const ov::MarkupPiece& tag)
{
    // The base class fills the fields both image dialogs share; only the width is left to do here.
    ImageDialog::FillFromTag(text, tag);
    EditW->setText(FieldOf(text, tag, ov::Field::Width));
}

void TImageWidthF::Button1Click()
{
    Insert(ov::SizedImageTag(Image(), EditW->text().toStdU16String()));
}
