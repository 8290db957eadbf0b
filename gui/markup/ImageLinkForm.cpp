/*
 * Adds an address row to the shared image fields and passes both to ov::ImageLinkTag.
 */
#include "markup/ImageLinkForm.h"

#include "markup/TagReader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TImageLinkF::TImageLinkF(TMemo* memo, QWidget* parent)
    : ImageDialog(memo, u"ImageLinkF"_s, u"Рисунок-ссылка"_s, {304, 174}, parent)
{
    Label2 = new QLabel(u"Ссылка:"_s, this);
    // A start value only: Execute does not refill the address, so the last one typed or read from
    // a tag comes back.
    Edit2 = new QLineEdit(u"http://"_s, this);
    Edit2->setObjectName(u"Edit2"_s);
    auto* address = new QHBoxLayout;
    address->addWidget(Edit2);
    SetExtraRow(Label2, address);
}

void TImageLinkF::FillFromTag(std::u16string_view text, const ov::MarkupPiece& tag)
{
    ImageDialog::FillFromTag(text, tag);
    Edit2->setText(FieldOf(text, tag, ov::Field::Address));
}

std::u16string TImageLinkF::BuildTag() const
{
    return ov::ImageLinkTag(Edit2->text().toStdU16String(), Image());
}
