/*
 * Gives the tag dialogs a common frame of fixed size, with a grid of fields above and OK and
 * Cancel at the bottom right. `Execute` fills the fields from the memo's selection and then runs
 * the dialog modally. OK calls `Button1Click`; `Insert` takes a finished tag, puts it at the
 * memo's caret and closes the dialog as accepted. Cancel closes it without touching the memo.
 */
#include "markup/FixedDialog.h"

#include "editor/TMemo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FixedDialog::FixedDialog(TMemo* memo, const QString& name, const QString& caption, QSize size,
                         QWidget* parent)
    : QDialog(parent)
    , memo_(memo)
    , fields_(new QGridLayout)
{
    setObjectName(name);
    setWindowTitle(caption);
    setFixedSize(size);
    setAttribute(Qt::WA_WindowPropagation); // takes the main window's font
    Button1 = new QPushButton(u"OK"_s, this);
    Button1->setObjectName(u"Button1"_s);
    Button1->setDefault(true);
    Button2 = new QPushButton(u"Отмена"_s, this);
    Button2->setObjectName(u"Button2"_s);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    fields_->setVerticalSpacing(4);
    // The grid was created without a parent; adding it here gives it to the dialog's layout.
    layout->addLayout(fields_);
    // Takes the spare height, so the fields stay at the top and the buttons at the bottom.
    layout->addStretch();
    layout->addLayout(buttons);
}

int FixedDialog::Execute()
{
    // Done on each run and before exec, which returns only once the dialog is closed.
    FillFromSelection(memo_->textCursor().selectedText());
    return exec();
}

QComboBox* FixedDialog::EditableChoice(const QString& name, const QStringList& items, const QString& current)
{
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    box->setEditable(true);
    box->addItems(items);
    // Comes after the items, since filling an empty box selects its first item. An editable box
    // also accepts a text that is not in the list.
    box->setCurrentText(current);
    return box;
}

void FixedDialog::Insert(const std::u16string& tag)
{
    memo_->InsertAtCaret(QString::fromStdU16String(tag));
    accept();
}

void FixedDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The frame includes the title bar, so the window as a whole is centred in the part of the
    // screen left free by panels.
    QRect frame = frameGeometry();
    frame.moveCenter(screen()->availableGeometry().center());
    move(frame.topLeft());
}
