#include "convert/FinishForm.h"

#include "convert/OneLineBox.h"
#include "editor/TMemo.h"
#include "platform/HeapReuse.h"
#include "text/LineJoin.h"
#include "widgets/AccessibleName.h"
#include "widgets/Utf16.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

TFinishF::TFinishF(TMemo* memo, QWidget* parent)
    : QDialog(parent)
    , memo_(memo)
{
    setObjectName(u"FinishF"_s);
    setWindowTitle(u"Преобразование"_s);

    resultLabel = new QLabel(u"Готовый текст:"_s, this);
    resultLabel->setObjectName(u"Label1"_s);
    // The box takes a whole document, which a line edit would lay out whole on every change.
    resultBox = new OneLineBox(this);
    resultBox->setObjectName(u"Edit1"_s);
    NameByLabel(resultLabel, resultBox);
    hintLabel = new QLabel(u"Нажмите \"OK\" для копирования текста"_s, this);
    hintLabel->setObjectName(u"Label2"_s);
    okButton = new QPushButton(u"OK"_s, this);
    okButton->setObjectName(u"Button1"_s);
    okButton->setMinimumWidth(75);
    okButton->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 8, 15, 9);
    layout->setSpacing(0);
    layout->addWidget(resultLabel);
    layout->addSpacing(2);
    layout->addWidget(resultBox);
    layout->addSpacing(6);
    layout->addWidget(hintLabel);
    layout->addStretch();
    layout->addWidget(okButton, 0, Qt::AlignHCenter);
    FitTexts();
    connect(okButton, &QPushButton::clicked, this, &TFinishF::OnOk);
}

void TFinishF::Convert()
{
    AppendDocument();
    FitTexts();
    move(screen()->availableGeometry().center() - rect().center());
    exec();
    ov::ReturnFreedMemory(); // what making and laying out the line took
}

// The designed size, or larger where the font needs more room for the texts.
void TFinishF::FitTexts()
{
    setFixedSize(QSize(351, 112).expandedTo(sizeHint()));
    layout()->activate();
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
