#include "convert/FinishForm.h"

#include "convert/OneLineBox.h"
#include "editor/TMemo.h"
#include "platform/HeapReuse.h"
#include "text/LineJoin.h"
#include "widgets/Utf16.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>

#include <algorithm>

using namespace Qt::StringLiterals;

TFinishF::TFinishF(TMemo* memo, QAction* convert, QWidget* parent)
    : QDialog(parent)
    , memo_(memo)
{
    setObjectName(u"FinishF"_s);
    setWindowTitle(u"Преобразование"_s);
    setFixedSize(351, 112);

    resultLabel = new QLabel(u"Готовый текст:"_s, this);
    resultLabel->setObjectName(u"Label1"_s);
    resultLabel->setGeometry(15, 8, 321, 16);

    // The box takes a whole document, which a line edit would lay out whole on every change.
    resultBox = new OneLineBox(this);
    resultBox->setObjectName(u"Edit1"_s);
    resultBox->setGeometry(15, 26, 321, 22);

    hintLabel = new QLabel(u"Нажмите \"OK\" для копирования текста"_s, this);
    hintLabel->setObjectName(u"Label2"_s);
    hintLabel->setGeometry(15, 54, 321, 16);

    okButton = new QPushButton(u"OK"_s, this);
    okButton->setObjectName(u"Button1"_s);
    okButton->setGeometry(138, 78, 75, 25);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &TFinishF::OnOk);
    connect(convert, &QAction::triggered, this, &TFinishF::OnConvert);
}

void TFinishF::OnConvert()
{
    AppendDocument();
    move(screen()->availableGeometry().center() - rect().center());
    exec();
    ov::ReturnFreedMemory(); // what making and laying out the line took
}

// The line breaks are taken out of the document's text in place, and an empty box takes that
// text without a copy, so a large document costs one copy of its text on the way.
void TFinishF::AppendDocument()
{
    QString joined = memo_->document()->toRawText();
    joined.removeIf([](QChar c) { return ov::IsLineBreak(c.unicode()); });
    resultBox->append(joined);
}

void TFinishF::OnOk()
{
    resultBox->selectAll();
    // Text pasted into the box may hold line breaks; the page takes one line. Without any, the
    // clipboard shares the box's text instead of copying it.
    const QString& text = resultBox->text();
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return ov::IsLineBreak(c.unicode()); }))
        QGuiApplication::clipboard()->setText(QStringView(ov::JoinLines(Utf16(text))).toString());
    else if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
    accept();
}
