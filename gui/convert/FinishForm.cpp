#include "convert/FinishForm.h"

#include "convert/OneLineBox.h"
#include "editor/TMemo.h"
#include "text/LineJoin.h"
#include "widgets/Utf16.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>

#include <algorithm>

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

    // The box takes a whole document, which a line edit would lay out whole on every change.
    Edit1 = new OneLineBox(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setGeometry(15, 26, 321, 22);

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

// The line breaks are taken out of the document's text in place, and an empty box takes that
// text without a copy, so a large document costs one copy of its text on the way.
void TFinishF::AppendDocument()
{
    QString joined = memo_->document()->toRawText();
    joined.removeIf([](QChar c) { return ov::IsLineBreak(c.unicode()); });
    Edit1->append(joined);
}

void TFinishF::Button1Click()
{
    Edit1->selectAll();
    // Text pasted into the box may hold line breaks; the page takes one line. Without any, the
    // clipboard shares the box's text instead of copying it.
    const QString& text = Edit1->text();
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return ov::IsLineBreak(c.unicode()); }))
        QGuiApplication::clipboard()->setText(QStringView(ov::JoinLines(Utf16(text))).toString());
    else if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
    accept();
}
