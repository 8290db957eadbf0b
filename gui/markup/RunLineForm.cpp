/*
 * Builds the running-line dialog and converts between its widgets and a running-line tag. Colours
 * take a side path: the buttons display them, while RGBToHTML1 and RGBToHTML2 hold the codes that
 * BuildTag writes. Both the colour-change signal and FillColour update those codes, so they must
 * stay in step with the buttons.
 */
#include "markup/RunLineForm.h"

#include "markup/ColorButton.h"
#include "markup/TagReader.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TRunLineF::TRunLineF(TMemo* memo, QWidget* parent)
    : FixedDialog(memo, u"RunLineF"_s, u"Бегущая строка"_s, {256, 190}, parent)
{
    EditText = new QLineEdit(this);
    EditText->setObjectName(u"EditText"_s);
    ComboBoxType = EditableChoice(u"ComboBoxType"_s, {u"Alternate"_s, u"Scroll"_s, u"Slide"_s}, u"Scroll"_s);
    ColText = new ColorButton(ov::Colour::Automatic(), this);
    ColText->setObjectName(u"ColText"_s);
    ColBg = new ColorButton(ov::Colour::FromRgb({255, 255, 255}), this);
    ColBg->setObjectName(u"ColBg"_s);
    ComboBoxPosition = EditableChoice(u"ComboBoxPosition"_s, {u"left"_s, u"right"_s}, u"left"_s);
    EditLoop = new QLineEdit(u"100"_s, this);
    EditLoop->setObjectName(u"EditLoop"_s);
    AcceptDigitsOnly(EditLoop);
    // The buttons got their first colours before these connections, so until a colour changes the
    // codes keep the initial values given in the class.
    connect(ColText, &ColorButton::colourChanged, this,
            [this](const ov::Colour& colour) { RGBToHTML1 = ColourCode(colour); });
    connect(ColBg, &ColorButton::colourChanged, this,
            [this](const ov::Colour& colour) { RGBToHTML2 = ColourCode(colour); });

    AddRow(u"Текст:"_s, EditText);
    AddRow(u"Тип бегущей строки:"_s, ComboBoxType);
    AddRow(u"Цвет текста:"_s, ColText);
    AddRow(u"Цвет фона:"_s, ColBg);
    AddRow(u"Направление:"_s, ComboBoxPosition);
    AddRow(u"Продолжительность:"_s, EditLoop);
}

void TRunLineF::AddRow(const QString& label, QWidget* field)
{
    // Each call adds two items, so half the item count is the next free row: with 4 items in the
    // grid the new row is 2. An unpaired item or a nested layout added to the grid would upset
    // this count.
    const int row = Fields()->count() / 2;
    Fields()->addWidget(new QLabel(label, this), row, 0);
    Fields()->addWidget(field, row, 1);
}

void TRunLineF::FillFromSelection(const QString& selected)
{
    EditText->setText(selected);
}

void TRunLineF::FillFromTag(std::u16string_view text, const ov::MarkupPiece& tag)
{
    const ov::RunningLineFields line = ov::RunningLineFieldsOf(text, tag);
    EditText->setText(QString::fromStdU16String(line.text));
    // On an editable combo box this puts the tag's value in the edit field even when the list
    // lacks it, so an unusual kind is kept.
    ComboBoxType->setCurrentText(QString::fromStdU16String(line.kind));
    FillColour(ColText, RGBToHTML1, line.textColour);
    FillColour(ColBg, RGBToHTML2, line.background);
    ComboBoxPosition->setCurrentText(QString::fromStdU16String(line.direction));
    EditLoop->setText(DigitsOf(QString::fromStdU16String(line.duration)));
}

// The button shows the colour of a valid code, and "Без цвета" for anything else; the code is the
// button's, so "OK" always writes six digits.
void TRunLineF::FillColour(ColorButton* button, QString& code, const std::u16string& value)
{
    const std::optional<ov::Rgb> rgb = ov::RgbOfCode(value);
    button->setColour(rgb ? ov::Colour::FromRgb(*rgb) : ov::Colour::NoColour());
    // Set directly, so the code is right even if setting the colour emits no change signal. The
    // caller must pass the code that belongs to this button.
    code = ColourCode(button->colour());
}

std::u16string TRunLineF::BuildTag() const
{
    // The colours come from the stored codes, not from the buttons; the other values are read from
    // the widgets as they stand.
    return ov::RunningLineTag({.kind = ComboBoxType->currentText().toStdU16String(),
                               .background = RGBToHTML2.toStdU16String(),
                               .direction = ComboBoxPosition->currentText().toStdU16String(),
                               .duration = EditLoop->text().toStdU16String(),
                               .textColour = RGBToHTML1.toStdU16String(),
                               .text = EditText->text().toStdU16String()});
}
