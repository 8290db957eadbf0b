/*
 * Builds the link dialog and moves link data between its fields and the markup. A plain selection
 * fills the text alone, an existing tag fills both fields and picks a radio button, and BuildTag
 * turns the fields back into a tag. The radio buttons just rewrite the address field and are not
 * consulted when the tag is built.
 */
#include "markup/LinkForm.h"

#include "markup/TagReader.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::StringLiterals;

TLinkF::TLinkF(TMemo* memo, QWidget* parent)
    : FixedDialog(memo, u"LinkF"_s, u"Ссылка"_s, {302, 136}, parent)
{
    Label1 = new QLabel(u"Текст ссылки:"_s, this);
    EditText = new QLineEdit(this);
    EditText->setObjectName(u"EditText"_s);
    Label2 = new QLabel(u"Адрес:"_s, this);
    EditLink = new QLineEdit(u"http://"_s, this);
    EditLink->setObjectName(u"EditLink"_s);
    RadioButton1 = PrefixButton(u"RadioButton1"_s, u"URL"_s, u"http://"_s);
    RadioButton2 = PrefixButton(u"RadioButton2"_s, u"E-mail"_s, u"mailto:"_s);
    RadioButton1->setChecked(true);

    auto* kinds = new QHBoxLayout;
    kinds->addWidget(RadioButton1);
    kinds->addWidget(RadioButton2);
    kinds->addStretch();
    Fields()->addWidget(Label1, 0, 0);
    Fields()->addWidget(EditText, 0, 1);
    Fields()->addLayout(kinds, 1, 1);
    Fields()->addWidget(Label2, 2, 0);
    Fields()->addWidget(EditLink, 2, 1);
}

// Choosing the button replaces whatever the address holds with the prefix alone.
QRadioButton* TLinkF::PrefixButton(const QString& name, const QString& caption, const QString& prefix)
{
    auto* button = new QRadioButton(caption, this);
    button->setObjectName(name);
    // Switching buttons also emits toggled(false) from the one released, so the prefix is written
    // only for true. Choosing the button already checked emits nothing and keeps the typed
    // address. EditLink must exist before a button is first checked.
    connect(button, &QRadioButton::toggled, this, [this, prefix](bool chosen) {
        if (chosen)
            EditLink->setText(prefix);
    });
    return button;
}

void TLinkF::FillFromSelection(const QString& selected)
{
    EditText->setText(selected);
}

// The radio button goes first: choosing it puts its prefix in place of the address.
void TLinkF::FillFromTag(std::u16string_view text, const ov::MarkupPiece& tag)
{
    const QString address = FieldOf(text, tag, ov::Field::Address);
    (address.startsWith(u"mailto:"_s) ? RadioButton2 : RadioButton1)->setChecked(true);
    EditLink->setText(address);
    EditText->setText(FieldOf(text, tag, ov::Field::Text));
}

std::u16string TLinkF::BuildTag() const
{
    // The address comes first here, although the form shows the text first.
    return ov::LinkTag(EditLink->text().toStdU16String(), EditText->text().toStdU16String());
}
