/*
 * Builds the rows of the shared image fields and carries values between the widgets and
 * ov::ImageFields. FixedDialog fills the fields before each opening, then asks FieldFault and the
 * derived BuildTag again as they change. The derived BuildTag reads them through Image(), and a
 * derived constructor may add one row with SetExtraRow.
 */
#include "markup/ImageDialog.h"

#include "markup/TagReader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {
// Without SetExtraRow this row stays empty; the title is still in row 3 and the box in row 4.
constexpr int ExtraRow = 2;
}

ImageDialog::ImageDialog(TMemo* memo, const QString& name, const QString& caption, QSize size,
                         QWidget* parent)
    : FixedDialog(memo, name, caption, size, parent)
{
    Label1 = new QLabel(u"ID картинки:"_s, this);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    EditID = new QLineEdit(this);
    EditID->setObjectName(u"EditID"_s);
    AcceptDigitsOnly(EditID);
    Label4 = new QLabel(u"Формат рисунка:"_s, this);
    ComboBox2 = EditableChoice(u"ComboBox2"_s, {u"gif"_s, u"jpeg"_s, u"jpg"_s, u"png"_s}, u"jpg"_s);
    Label7 = new QLabel(u"Название:"_s, this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    CheckBox2 = new QCheckBox(u"Оригинальный размер"_s, this);
    CheckBox2->setObjectName(u"CheckBox2"_s);

    Fields()->addWidget(Label1, 0, 0);
    Fields()->addWidget(EditID, 0, 1);
    Fields()->addWidget(Label4, 1, 0);
    Fields()->addWidget(ComboBox2, 1, 1);
    Fields()->addWidget(Label7, ExtraRow + 1, 0);
    Fields()->addWidget(Edit1, ExtraRow + 1, 1);
    Fields()->addWidget(CheckBox2, ExtraRow + 2, 0, 1, 2);
}

void ImageDialog::SetExtraRow(QWidget* label, QLayout* field)
{
    Fields()->addWidget(label, ExtraRow, 0);
    Fields()->addLayout(field, ExtraRow, 1);
}

ov::ImageFields ImageDialog::Image() const
{
    // Three of the four values are strings, so a wrong order would still compile: format, original
    // size, number, title.
    return {ComboBox2->currentText().toStdU16String(), CheckBox2->isChecked(), EditID->text().toStdU16String(),
            Edit1->text().toStdU16String()};
}

QString ImageDialog::FieldFault() const
{
    // Case is ignored, so "JPG" passes, while "bmp" or an empty text gives the reason below.
    for (int i = 0; i < ComboBox2->count(); ++i)
        if (ComboBox2->currentText().compare(ComboBox2->itemText(i), Qt::CaseInsensitive) == 0)
            return {};
    return u"Формат рисунка: gif, jpeg, jpg или png"_s;
}

void ImageDialog::FillFromSelection(const QString& selected)
{
    // The number, the format and the box keep what the previous opening left.
    Edit1->setText(selected);
}

void ImageDialog::FillFromTag(std::u16string_view text, const ov::MarkupPiece& tag)
{
    const ov::ImageFields image = ov::ImageFieldsOf(text, tag);
    ComboBox2->setCurrentText(QString::fromStdU16String(image.format));
    CheckBox2->setChecked(image.originalSize);
    // The validator does not hold back setText, so other characters are dropped here: "12a"
    // becomes "12".
    EditID->setText(DigitsOf(QString::fromStdU16String(image.id)));
    Edit1->setText(QString::fromStdU16String(image.title));
}
