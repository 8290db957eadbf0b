/*
 * Exercises the About box, the Help menu entries tied to it and the addresses they open. One main
 * window serves most of the tests: its box is given an opener that records each URL in a list and
 * reports whatever outcome the test has chosen, so no desktop program starts. The list, the
 * outcome flag and the box's visibility are put back before every test and data row. Two tests
 * stand apart: the keyboard test builds its own window, and the exit status test builds its own
 * box, whose built-in opener meets a script placed on PATH.
 */
#include "about/AboutForm.h"
#include "FreshForm.h"
#include "mainwindow/OVEditor.h"
#include "MenuItems.h"
#include "MessageBoxCatcher.h"
#include "texts/Addresses.h"
#include "UserActions.h"
#include "widgets/LinkLabel.h"
#include "widgets/Utf16.h"

#include <QAccessible>
#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

using namespace Qt::StringLiterals;

class TestAbout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void addressesGoToTheDesktop_data();
    void addressesGoToTheDesktop();
    void errorReportCarriesSubjectAndBody();
    void failureIsReportedOnlyForTheErrorReport_data();
    void failureIsReportedOnlyForTheErrorReport();
    void linkLabelsTurnRedUnderTheMouse_data();
    void linkLabelsTurnRedUnderTheMouse();
    void helpItemShowsTheBox();
    void linksAreReachedWithTabAndFollowedWithSpace();
    void errorReportGoesByTheOpenersExitStatus_data();
    void errorReportGoesByTheOpenersExitStatus();

private:
    void Activate(const QString& control);

    std::unique_ptr<TForm1> form_;
    // Obtained from form_ and not deleted here, so it must not be used once form_ is reset.
    TAboutF* about_ = nullptr;
    // Addresses handed to the recording opener since the last init(), in order.
    QList<QUrl> opened_;
    // What the recording opener reports through done(); a test that wants a failure sets it to
    // false before acting.
    bool openerSucceeds_ = true;
};

void TestAbout::initTestCase()
{
    form_ = std::make_unique<TForm1>(QUrl(u"about:blank"_s));
    about_ = form_->aboutDialog();
    // The lambda reads openerSucceeds_ when it is called, not when it is installed, so a test can
    // still change the outcome. It calls done() before it returns, which lets the tests check the
    // results right after a click without waiting.
    about_->setOpener([this](const QUrl& url, const std::function<void(bool)>& done) {
        opened_ += url;
        done(openerSucceeds_);
    });
}

void TestAbout::cleanupTestCase()
{
    // The window goes while the test object that its opener's lambda points to is still alive.
    form_.reset();
}

void TestAbout::init()
{
    // The tests compare the whole list or its size, so an address left by the previous row would
    // make the next one fail.
    opened_.clear();
    openerSucceeds_ = true;
    // The mouse clicks on its labels and buttons need the box on screen, and a test may have left
    // it closed.
    about_->show();
}

// Chooses the Help item or clicks the About box's label or button by its object name.
void TestAbout::Activate(const QString& control)
{
    // Menu items are tried first. "KestrinSoftWare1" is found there and triggered; "Label4" is no
    // menu item, so the null result sends the call on to the box's child of that name.
    if (QAction* item = Item(*form_, control.toLatin1().constData()))
        item->trigger();
    else
        QTest::mouseClick(about_->findChild<QWidget*>(control), Qt::LeftButton);
}

void TestAbout::addressesGoToTheDesktop_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("address");
    QTest::newRow("Help > Kestrin SoftWare: the maker's site") << u"KestrinSoftWare1"_s << QtText(Addresses::MakerSite);
    QTest::newRow("e-mail label: a mailto: address") << u"Label4"_s << u"mailto:"_s + QtText(Addresses::MakerEmail);
    QTest::newRow("second site label") << u"Label9"_s << QtText(Addresses::SecondSite);
}

void TestAbout::addressesGoToTheDesktop()
{
    QFETCH(QString, control);
    QFETCH(QString, address);
    Activate(control);
    // Comparing the whole list also proves that the address was opened once and nothing else with
    // it.
    QCOMPARE(opened_, QList<QUrl>({QUrl(address)}));
}

void TestAbout::errorReportCarriesSubjectAndBody()
{
    // Created before the click, so that a message raised during the click is recorded.
    MessageBoxCatcher messages;
    Activate(u"Button2"_s);
    QCOMPARE(messages.seen, QStringList());
    QCOMPARE(opened_.size(), 1);
    const QUrl report = opened_.first();
    QCOMPARE(report.scheme(), u"mailto"_s);
    QCOMPARE(report.path(), QtText(Addresses::MakerEmail));
    const QUrlQuery query(report);
    // FullyDecoded turns the percent escapes back into characters, so the comparison is with the
    // readable text, including the \r after the greeting.
    QCOMPARE(query.queryItemValue(u"subject"_s, QUrl::FullyDecoded),
             u"Ошибка приложения Scribora Orvanta Edition. Версия 1.1 Scribora Orvanta Edition"_s);
    QCOMPARE(query.queryItemValue(u"body"_s, QUrl::FullyDecoded),
             u"Уважаемый автор программы Scribora Orvanta Edition!\rМною была обнаружена ошибка. Адрес ошибки - ..."_s);
    // What reaches the mail program is plain ASCII: no raw blanks, letters or line breaks.
    const QByteArray encoded = report.toEncoded();
    // The class from '!' to '~' spans 0x21 to 0x7E, so a raw space (0x20), a control character or
    // a Cyrillic letter would break the match.
    QVERIFY2(QRegularExpression(u"^mailto:[!-~]+$"_s).match(QString::fromLatin1(encoded)).hasMatch(), encoded);
    // The body's carriage return has to arrive as an escape and not be dropped by the encoding.
    QVERIFY(encoded.contains("%0D"));
}

void TestAbout::failureIsReportedOnlyForTheErrorReport_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("error report: the message")
        << u"Button2"_s << QStringList({u"Orvanta Page Editor: Авто метод потерпел неудачу."_s});
    QTest::newRow("Help > Kestrin SoftWare: silent") << u"KestrinSoftWare1"_s << QStringList();
    QTest::newRow("e-mail label: silent") << u"Label4"_s << QStringList();
    QTest::newRow("second site label: silent") << u"Label9"_s << QStringList();
}

void TestAbout::failureIsReportedOnlyForTheErrorReport()
{
    QFETCH(QString, control);
    QFETCH(QStringList, messages);
    // init() sets this back to true before the next row.
    openerSucceeds_ = false;
    MessageBoxCatcher catcher;
    Activate(control);
    QCOMPARE(catcher.seen, messages);
    // Without this check a silent row would also pass if the click had opened nothing at all.
    QCOMPARE(opened_.size(), 1);
    QVERIFY(about_->isVisible());
}

void TestAbout::linkLabelsTurnRedUnderTheMouse_data()
{
    QTest::addColumn<QString>("label");
    QTest::newRow("e-mail label") << u"Label4"_s;
    QTest::newRow("second site label") << u"Label9"_s;
}

void TestAbout::linkLabelsTurnRedUnderTheMouse()
{
    QFETCH(QString, label);
    auto* link = about_->findChild<LinkLabel*>(label);
    QVERIFY(link->font().underline());
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    // Reads the palette anew at each call, because the label's colour is expected to change
    // between the calls.
    const auto colour = [link] { return link->palette().color(QPalette::WindowText); };
    QCOMPARE(colour(), QColor(Qt::blue));

    // The enter and leave events are sent straight to the label, so the result does not depend on
    // where the real pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(link, &enter);
    QCOMPARE(colour(), QColor(Qt::red));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    QCOMPARE(colour(), QColor(Qt::blue));
}

// Help > "О программе" opens the box modally; Enter presses "Закрыть" even with the focus on the
// report button, and "Закрыть" closes the box.
void TestAbout::helpItemShowsTheBox()
{
    // init() has shown the box without modality; it has to be hidden before the menu item can
    // bring it up as a modal dialog.
    about_->hide();
    QWidget* modal = nullptr;
    QImage look;
    bool closedByEnter = false;
    bool closedByButton = false;
    // trigger() does not return while the modal box is open, so the work is queued first and runs
    // inside the box's event loop. It only records what it sees; the comparisons follow later,
    // because a failing QCOMPARE in here would leave the lambda and not the test.
    QTimer::singleShot(0, this, [&] {
        modal = QApplication::activeModalWidget();
        look = about_->grab().toImage();
        about_->Button2->setFocus();
        QTest::keyClick(about_->Button2, Qt::Key_Return);
        closedByEnter = !about_->isVisible();
        // If Enter did not close the box, this does; otherwise trigger() would not return and the
        // test would hang.
        about_->reject();
    });
    Item(*form_, "about1")->trigger();
    QTimer::singleShot(0, this, [&] {
        QTest::mouseClick(about_->Button1, Qt::LeftButton);
        closedByButton = !about_->isVisible();
        about_->reject();
    });
    Item(*form_, "about1")->trigger();

    QCOMPARE(modal, about_);
    QVERIFY(closedByEnter);
    QVERIFY(closedByButton);
    // Enter was pressed with the focus on the report button, so an empty list shows that it did
    // not send a report.
    QCOMPARE(opened_, QList<QUrl>());
    QCOMPARE(about_->windowTitle(), u"О программе"_s);
    QCOMPARE(look.size(), QSize(344, 175));
    // The first and last columns of the same row: the background differs between the left and
    // right edges of the 344 pixels.
    QCOMPARE(look.pixelColor(0, 45), QColor(159, 182, 227));
    QCOMPARE(look.pixelColor(343, 45), QColor(71, 136, 243));
    QCOMPARE(about_->findChild<QLabel*>(u"Image1"_s)->pixmap().size(), QSize(32, 32));
    QVERIFY(QRegularExpression(u"^Дата сборки: \\d\\d\\.\\d\\d\\.\\d{4}$"_s).match(about_->Label2->toolTip()).hasMatch());
}

// F1 opens the box on "Закрыть"; Tab goes round both links and the buttons, the links read as
// links named by their text, and Space follows the link that has the keyboard.
void TestAbout::linksAreReachedWithTabAndFollowedWithSpace()
{
    FreshForm fresh;
    // Key presses and focusWidget() depend on an active window.
    QVERIFY(QTest::qWaitForWindowActive(fresh.form.get()));
    TAboutF* about = fresh.form->aboutDialog();
    // This box belongs to another window than the shared one, so it needs a recording opener of
    // its own.
    about->setOpener([this](const QUrl& url, const std::function<void(bool)>& done) {
        opened_ += url;
        done(true);
    });
    QStringList reached;
    AnswerNextModal([&reached, about](QWidget*) {
        // If the focus does not arrive in the box, it is closed with nothing recorded: the
        // comparison below then fails instead of the test hanging.
        if (!QTest::qWaitFor([about] { return about->isAncestorOf(QApplication::focusWidget()); }))
            return about->reject();
        // Five steps for four controls: the fifth entry shows that Tab wraps round to "Button1".
        // The Tab pressed after it moves the focus on to "Label4", which is where Space lands.
        for (int i = 0; i < 5; ++i) {
            reached << QApplication::focusWidget()->objectName();
            Press(Qt::Key_Tab);
        }
        Press(Qt::Key_Space); // on the e-mail link
        about->reject();
    });
    Press(Qt::Key_F1);
    QCOMPARE(reached, QStringList({u"Button1"_s, u"Label4"_s, u"Label9"_s, u"Button2"_s, u"Button1"_s}));
    QCOMPARE(opened_, QList<QUrl>({QUrl(u"mailto:"_s + QtText(Addresses::MakerEmail))}));
    for (auto* link : about->findChildren<LinkLabel*>()) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(link);
        QCOMPARE(node->role(), QAccessible::Link);
        QCOMPARE(node->text(QAccessible::Name), link->text());
    }
}

// The desktop's own opener, xdg-open, replaced on PATH by a script that opens nothing: it notes
// the address, takes a while, and exits with the status the row gives; "none" leaves no opener.
void TestAbout::errorReportGoesByTheOpenersExitStatus_data()
{
    // Text and not a number, because "none" is one of the values.
    QTest::addColumn<QString>("exitStatus");
    QTest::addColumn<QStringList>("messages");
    const QStringList failed{u"Orvanta Page Editor: Авто метод потерпел неудачу."_s};
    QTest::newRow("a mail program took the address") << u"0"_s << QStringList();
    QTest::newRow("no program for mailto: (exit status 3)") << u"3"_s << failed;
    QTest::newRow("opener failed (exit status 1)") << u"1"_s << failed;
    QTest::newRow("no opener at all") << u"none"_s << failed;
}

void TestAbout::errorReportGoesByTheOpenersExitStatus()
{
    QFETCH(QString, exitStatus);
    QFETCH(QStringList, messages);
    QTemporaryDir bin;
    const QString noted = bin.filePath(u"address"_s);
    if (exitStatus != u"none"_s) {
        QFile script(bin.filePath(u"xdg-open"_s));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script writes its first argument to the noted file, so the test can read what it was
        // given. The half second of sleep makes a window that waits for the opener measurably
        // slow.
        script.write(u"#!/bin/sh\necho \"$1\" > '%1'\nsleep 0.5\nexit %2\n"_s.arg(noted, exitStatus).toUtf8());
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));
    }
    const QByteArray path = qgetenv("PATH");
    // The temporary directory comes first, so the script is found ahead of an xdg-open in
    // /usr/bin; the other two directories supply the sleep command.
    qputenv("PATH", bin.path().toLocal8Bit() + ":/usr/bin:/bin");
    TAboutF about(nullptr); // with the desktop's opener
    about.show();
    MessageBoxCatcher catcher;
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(about.Button2, Qt::LeftButton);
    // Read right after the click and before any waiting, so it measures just the time the click
    // handler held the window.
    const qint64 clickTook = clock.elapsed();
    // A QProcess child stands for an opener still running; when none is left, the run is over and
    // PATH can be put back.
    QTRY_VERIFY_WITH_TIMEOUT(about.findChildren<QProcess*>().isEmpty(), 10000);
    qputenv("PATH", path);
    // The limit of 400 ms lies below the script's 500 ms of sleep, so a click that waited for the
    // script would exceed it.
    QVERIFY2(clickTook < 400, "the window waited for the opener");
    // Polled, since the message may come a little after the process object has gone.
    QTRY_COMPARE(catcher.seen, messages);
    QVERIFY(about.isVisible());
    if (exitStatus != u"none"_s) {
        QFile address(noted);
        QVERIFY(address.open(QIODevice::ReadOnly));
        QVERIFY(address.readAll().startsWith(QByteArray("mailto:" + QtText(Addresses::MakerEmail).toLatin1() + "?subject=")));
    }
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
