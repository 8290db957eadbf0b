#include "about/AboutForm.h"

#include "texts/Addresses.h"
#include "texts/Strings.h"
#include "texts/Version.h"
#include "widgets/LinkLabel.h"
#include "widgets/Utf16.h"

#include <QAction>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// The band across the top of the box, shaded from left to right.
class HeaderBand final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QLinearGradient shade(0, 0, width(), 0);
        shade.setColorAt(0, QColor(159, 182, 227));
        shade.setColorAt(1, QColor(71, 136, 243));
        QPainter(this).fillRect(rect(), shade);
    }
};

QFont CourierNew(int points, bool bold)
{
    QFont font(u"Courier New"_s, points, bold ? QFont::Bold : QFont::Normal);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, const QFont& font, QPoint at,
                 Qt::GlobalColor colour = Qt::black)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    QPalette textPalette = label->palette();
    textPalette.setColor(QPalette::WindowText, colour);
    label->setPalette(textPalette);
    label->move(at);
    label->adjustSize();
    return label;
}

// The day this unit was compiled; __DATE__ reads "Mmm dd yyyy" with a blank before a one-digit day.
QString BuildDate()
{
    const QDate date = QDate::fromString(QString::fromLatin1(__DATE__).simplified(), u"MMM d yyyy"_s);
    return date.toString(u"dd.MM.yyyy"_s);
}

} // namespace

TAboutF::TAboutF(QWidget* parent)
    : QDialog(parent)
    , opener_([this](const QUrl& url, const std::function<void(bool)>& done) { OpenOnDesktop(url, done); })
{
    setObjectName(u"AboutF"_s);
    setWindowTitle(u"О программе"_s);
    setFont(QFont(u"Tahoma"_s, 8));
    setFixedSize(344, 175);
    BuildHeaderBand();
    BuildMakerLines();
    BuildButtons();
}

// An opener still running when the program ends is left to finish alone; nobody waits for its answer.
TAboutF::~TAboutF()
{
    for (QProcess* opener : findChildren<QProcess*>())
        opener->disconnect();
}

// The desktop's opener takes the address; its exit status tells whether a program took it
// (xdg-open exits non-zero when no program handles the address).
void TAboutF::OpenOnDesktop(const QUrl& address, const std::function<void(bool)>& done)
{
    auto* opener = new QProcess(this);
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(opener, &QProcess::finished, this, [opener, done](int code, QProcess::ExitStatus status) {
        opener->deleteLater();
        done(status == QProcess::NormalExit && code == 0);
    });
    connect(opener, &QProcess::errorOccurred, this, [opener, done](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        opener->deleteLater();
        done(false);
    });
    opener->start(u"xdg-open"_s, {QString::fromLatin1(address.toEncoded())});
}

// The maker's addresses report no failure of their own.
void TAboutF::Open(const QString& address)
{
    opener_(QUrl(address), [](bool) {});
}

void TAboutF::ShowBox()
{
    move(screen()->availableGeometry().center() - rect().center());
    Button1->setFocus(); // the links come first in the Tab order, but the box opens on "Закрыть"
    exec();
}

void TAboutF::OpenMakerSite()
{
    Open(QtText(Addresses::MakerSite));
}

void TAboutF::BuildHeaderBand()
{
    auto* band = new HeaderBand(this);
    band->setObjectName(u"JvGradientHeaderPanel1"_s);
    band->setGeometry(0, 0, 344, 49);
    AddLabel(band, "Label1", u"Orvanta"_s, CourierNew(18, true), {8, 2}, Qt::white);
    AddLabel(band, "Label8", u"Page Editor"_s, CourierNew(14, false), {128, 7}, Qt::white);
    Label2 = AddLabel(band, "Label2", u"Версия "_s + QtText(ProgramVersion), CourierNew(9, true), {8, 30});
    Label2->setToolTip(u"Дата сборки: "_s + BuildDate());
    Label7 = AddLabel(band, "Label7", u"Scribora Orvanta Edition"_s, CourierNew(9, true), {100, 30});
    auto* picture = new QLabel(band);
    picture->setObjectName(u"Image1"_s);
    picture->setPixmap(QPixmap(u":/icons/Orvanta32.png"_s));
    picture->setGeometry(304, 8, 32, 32);
}

void TAboutF::BuildMakerLines()
{
    const QFont lineFont = CourierNew(9, true);
    AddLabel(this, "Label3", u"Автор: Андрей Кестрин"_s, lineFont, {8, 54});
    AddLabel(this, "Label6", u"ICQ: 123-456-789"_s, lineFont, {8, 69});
    AddLabel(this, "Label5", u"Kestrin SoftWare, 2007"_s, lineFont, {8, 84});
    Label4 = new LinkLabel(QtText(Addresses::MakerEmail), this);
    Label4->setObjectName(u"Label4"_s);
    Label4->move(8, 101);
    Label9 = new LinkLabel(QtText(Addresses::SecondSite), this);
    Label9->setObjectName(u"Label9"_s);
    Label9->move(8, 118);
    connect(Label4, &LinkLabel::clicked, this, [this] { Open(u"mailto:"_s + QtText(Addresses::MakerEmail)); });
    connect(Label9, &LinkLabel::clicked, this, [this] { Open(QtText(Addresses::SecondSite)); });
}

void TAboutF::BuildButtons()
{
    auto* bevel = new QFrame(this);
    bevel->setObjectName(u"Bevel1"_s);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(8, 139, 328, 2);
    Button2 = new QPushButton(u"Сообщить об ошибке"_s, this);
    Button2->setObjectName(u"Button2"_s);
    Button2->setGeometry(8, 145, 140, 25);
    Button1 = new QPushButton(u"Закрыть"_s, this);
    Button1->setObjectName(u"Button1"_s);
    Button1->setGeometry(261, 145, 75, 25);
    // Enter closes the box wherever the focus is; neither button takes the default on focus.
    Button2->setAutoDefault(false);
    Button1->setAutoDefault(false);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &TAboutF::OnReportError);
}

// The mail program gets the address percent-encoded, so that the blanks, the Cyrillic letters
// and the line break between the body's two lines all arrive as written.
QUrl TAboutF::ErrorReportAddress() const
{
    QUrlQuery query;
    query.addQueryItem(u"subject"_s,
                       u"Ошибка приложения Scribora Orvanta Edition. "_s + Label2->text() + u' ' + Label7->text());
    query.addQueryItem(u"body"_s, u"Уважаемый автор программы Scribora Orvanta Edition!\r"
                                  "Мною была обнаружена ошибка. Адрес ошибки - ..."_s);
    QUrl address(u"mailto:"_s + QtText(Addresses::MakerEmail));
    address.setQuery(query);
    return address;
}

void TAboutF::OpenOrReport(const QUrl& address, QWidget* window)
{
    opener_(address, [window](bool taken) {
        if (!taken)
            QMessageBox::warning(window, QtText(Strings::ApplicationTitle), u"Авто метод потерпел неудачу."_s);
    });
}

void TAboutF::OnReportError()
{
    OpenOrReport(ErrorReportAddress(), this);
}
