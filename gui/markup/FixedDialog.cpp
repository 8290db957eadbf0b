#include "markup/FixedDialog.h"

#include "editor/TMemo.h"
#include "markup/TagReader.h"
#include "widgets/AccessibleName.h"
#include "widgets/Utf16.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int ReasonLines = 2; // the dialog is this many lines taller, for the reason OK is disabled
}

QString DigitsOf(const QString& value)
{
    QString digits;
    for (const QChar c : value)
        if (c.isDigit())
            digits += QChar(u'0' + c.digitValue());
    return digits;
}

void AcceptDigitsOnly(QLineEdit* edit)
{
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), edit));
}

FixedDialog::FixedDialog(TMemo* memo, const QString& name, const QString& caption, QSize size,
                         QWidget* parent)
    : QDialog(parent)
    , memo_(memo)
    , fields_(new QGridLayout)
    , designedSize_(size + QSize(0, ReasonLines * fontMetrics().lineSpacing()))
{
    setObjectName(name);
    setWindowTitle(caption);
    setFixedSize(designedSize_);
    setAttribute(Qt::WA_WindowPropagation); // takes the main window's font
    Button1 = new QPushButton(u"OK"_s, this);
    Button1->setObjectName(u"Button1"_s);
    Button1->setDefault(true);
    Button2 = new QPushButton(u"Отмена"_s, this);
    Button2->setObjectName(u"Button2"_s);
    connect(Button1, &QPushButton::clicked, this, &FixedDialog::OnOk);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    LabelReason = new QLabel(this);
    LabelReason->setObjectName(u"LabelReason"_s);
    LabelReason->setWordWrap(true);
    LabelReason->setStyleSheet(u"color: #C00000"_s);
    LabelReason->setMinimumHeight(ReasonLines * fontMetrics().lineSpacing());
    LabelReason->setAlignment(Qt::AlignLeft | Qt::AlignBottom);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    fields_->setVerticalSpacing(4);
    layout->addLayout(fields_);
    layout->addStretch();
    layout->addWidget(LabelReason);
    layout->addLayout(buttons);
}

int FixedDialog::Execute()
{
    FillFromSelection(memo_->textCursor().selectedText());
    return ExecFromFirstField();
}

// The keyboard starts in the first field, its text selected so that typing replaces it.
int FixedDialog::ExecFromFirstField()
{
    for (auto* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textChanged, this, &FixedDialog::CheckFields, Qt::UniqueConnection);
    for (auto* button : findChildren<QAbstractButton*>())
        connect(button, &QAbstractButton::toggled, this, &FixedDialog::CheckFields, Qt::UniqueConnection);
    CheckFields();
    NameFields();
    const QList<QWidget*> order = TabOrder();
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    order.first()->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(order.first()))
        edit->selectAll();
    const int result = exec();
    // The keyboard goes back to the editor's window even when the window system has not yet
    // handed it to this dialog (one answered straight away): it would give it to the hidden dialog.
    memo_->window()->activateWindow();
    return result;
}

// The fields row by row, left to right, then "OK" and "Отмена".
QList<QWidget*> FixedDialog::TabOrder() const
{
    QList<QWidget*> order;
    for (int row = 0; row < fields_->rowCount(); ++row)
        for (int column = 0; column < fields_->columnCount(); ++column)
            AddFocusable(fields_->itemAtPosition(row, column), order);
    order << Button1 << Button2;
    return order;
}

// Each caption in the first column names the first field to its right.
void FixedDialog::NameFields()
{
    for (int row = 0; row < fields_->rowCount(); ++row) {
        const QLayoutItem* caption = fields_->itemAtPosition(row, 0);
        auto* label = caption ? qobject_cast<QLabel*>(caption->widget()) : nullptr;
        QList<QWidget*> right;
        AddFocusable(fields_->itemAtPosition(row, 1), right);
        if (label && !right.isEmpty())
            NameByLabel(label, right.first());
    }
}

void FixedDialog::AddFocusable(QLayoutItem* item, QList<QWidget*>& order)
{
    if (!item)
        return;
    if (QWidget* widget = item->widget()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && !order.contains(widget))
            order << widget;
    } else if (QLayout* layout = item->layout()) {
        for (int i = 0; i < layout->count(); ++i)
            AddFocusable(layout->itemAt(i), order);
    }
}


int FixedDialog::ExecuteOn(std::u16string_view text, const ov::MarkupPiece& tag)
{
    FillFromTag(text, tag);
    return ExecFromFirstField();
}

QString FixedDialog::FieldOf(std::u16string_view text, const ov::MarkupPiece& tag, int slot)
{
    return QString::fromStdU16String(ov::FieldText(text, tag.fields[std::size_t(slot)]));
}

// The text is used as typed: no completion from the items, no case folding, and Enter presses
// "OK" as in the other fields instead of adding the text to the items.
QComboBox* FixedDialog::EditableChoice(const QString& name, const QStringList& items, const QString& current)
{
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    box->setEditable(true);
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    box->setCurrentText(current);
    return box;
}

void FixedDialog::CheckFields()
{
    const QString fault = Fault();
    LabelReason->setText(fault);
    Button1->setEnabled(fault.isEmpty());
}

QString FixedDialog::Fault() const
{
    if (QString fault = FieldFault(); !fault.isEmpty())
        return fault;
    return QtText(ov::BuiltTagFault(BuildTag(), Kind()));
}

void FixedDialog::OnOk()
{
    memo_->InsertAtCaret(QString::fromStdU16String(BuildTag()));
    accept();
}

void FixedDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The designed size, or more where a larger font needs it.
    setFixedSize(designedSize_.expandedTo(sizeHint()));
    QRect frame = frameGeometry();
    frame.moveCenter(screen()->availableGeometry().center());
    move(frame.topLeft());
}
