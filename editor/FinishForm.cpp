/*
 * Builds a fixed-size dialog around one line of text and a copy button. N25Click adds the memo's
 * document to the box, centres the dialog and runs it modally; the button puts the box's text on
 * the clipboard and closes the dialog. Both steps strip line breaks through JoinLines.
 */
#include "editor/FinishForm.h"

#include "editor/LineJoin.h"
#include "editor/TMemo.h"
#include "editor/Utf16.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <limits>

using namespace Qt::StringLiterals;

TFinishF::TFinishF(TMemo* memo, QWidget* parent)
    : QDialog(parent)
    , memo_(memo)
{
    setObjectName(u"FinishF"_s);
    setWindowTitle(u"Преобразование"_s);
    setFixedSize(351, 112);

    Label1 = new QLabel(u"Готовый текст:"_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setGeometry(15, 8, 321, 16);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setGeometry(15, 26, 321, 22);
    // The box takes a whole document; the usual cap of 32767 characters would cut it.
    Edit1->setMaxLength(std::numeric_limits<int>::max());

    Label2 = new QLabel(u"Нажмите \"OK\" для копирования текста"_s, this);
    Label2->setObjectName(u"Label2"_s);
    Label2->setGeometry(15, 54, 321, 16);

    Button1 = new QPushButton(u"OK"_s, this);
    Button1->setObjectName(u"Button1"_s);
    Button1->setGeometry(138, 78, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TFinishF::Button1Click);
}

void TFinishF::N25Click()
{
    AppendDocument();
    move(screen()->availableGeometry().center() - rect().center());
    exec();
}

// The document goes after whatever the box still holds, so text left from an earlier opening stays
// in front. The raw text separates paragraphs with U+2029, which JoinLines drops.
void TFinishF::AppendDocument()
{
    const std::u16string joined = ov::JoinLines(Utf16(memo_->document()->toRawText()));
    Edit1->setText(Edit1->text() + QStringView(joined));
}

// An empty box leaves the clipboard as it was, but the dialog still closes.
void TFinishF::Button1Click()
{
    Edit1->selectAll();
    // Text pasted into the box may hold line breaks; the page takes one line.
    if (!Edit1->text().isEmpty())
        QGuiApplication::clipboard()->setText(QStringView(ov::JoinLines(Utf16(Edit1->text()))).toString());
    accept();
}
