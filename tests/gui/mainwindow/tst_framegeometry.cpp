// The window's place under a real window manager, which draws a frame and a title bar around it:
// the test starts a virtual X server with openbox on a display of its own, and skips, saying
// why, where neither can be started.

#include "mainwindow/OVEditor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString ProductPath = u"Kestrin SoftWare/Programs/Orvanta Page Editor"_s;

// Xvfb on the first free display, with openbox managing its windows; both end with this object.
class VirtualDesktop {
public:
    // The display's name, or an empty string with `why` set when it could not be started.
    QString Start(QString& why)
    {
        xvfb_.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x900x24"_s, u"-nolisten"_s, u"tcp"_s});
        if (!xvfb_.waitForStarted(5000) || !xvfb_.waitForReadyRead(10000)) {
            why = u"Xvfb could not be started: "_s + xvfb_.errorString();
            return {};
        }
        const QString display = u":"_s + QString::fromLatin1(xvfb_.readLine().trimmed());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, display);
        openbox_.setProcessEnvironment(environment);
        // openbox runs the start-up command once it manages the screen; its output says so.
        openbox_.start(u"openbox"_s, {u"--sm-disable"_s, u"--startup"_s, u"echo ready"_s});
        if (!openbox_.waitForStarted(5000) || !openbox_.waitForReadyRead(10000)) {
            why = u"openbox could not be started: "_s + openbox_.errorString();
            return {};
        }
        return display;
    }

    ~VirtualDesktop()
    {
        for (QProcess* process : {&openbox_, &xvfb_}) {
            process->terminate();
            process->waitForFinished(3000);
        }
    }

private:
    QProcess xvfb_;
    QProcess openbox_;
};

QString skipReason;

} // namespace

class TestFrameGeometry : public QObject {
    Q_OBJECT
private slots:
    void init();
    void outerBoundsComeBackUnchanged_data();
    void outerBoundsComeBackUnchanged();

private:
    QString SettingsFile() const { return config_->filePath(ProductPath + u"/Settings/Settings.ini"_s); }

    std::unique_ptr<QTemporaryDir> config_;
};

void TestFrameGeometry::init()
{
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    config_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
}

// The window is framed as stored, its client area below the title bar, and two runs later the
// file holds the same bounds: nothing creeps.
void TestFrameGeometry::outerBoundsComeBackUnchanged_data()
{
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QRect>("shown");
    QTest::newRow("at the top edge") << QRect(100, 0, 600, 400) << QRect(100, 0, 600, 400);
    QTest::newRow("the defaults") << QRect(371, 328, 535, 368) << QRect(371, 328, 535, 368);
    QTest::newRow("title bar on no screen") << QRect(5000, -3000, 535, 368) << QRect(745, 0, 535, 368);
}

void TestFrameGeometry::outerBoundsComeBackUnchanged()
{
    QFETCH(QRect, stored);
    QFETCH(QRect, shown);
    QVERIFY(QDir().mkpath(config_->filePath(ProductPath + u"/Settings"_s)));
    QFile file(SettingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(u"[Position]\r\nLeft=%1\r\nWidth=%3\r\nTop=%2\r\nHeight=%4\r\n"_s
                   .arg(stored.x()).arg(stored.y()).arg(stored.width()).arg(stored.height()).toLatin1());
    file.close();
    const QByteArray expected = u"[Position]\r\nLeft=%1\r\nWidth=%3\r\nTop=%2\r\nHeight=%4\r\n"_s
                                    .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height()).toLatin1();
    for (int run = 0; run < 2; ++run) {
        auto form = std::make_unique<TForm1>(QUrl(u"about:blank"_s));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_COMPARE(form->frameGeometry(), shown);
        QVERIFY2(form->geometry().top() > shown.top(), "the title bar lies above the client area");
        form.reset();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().left(expected.size()), expected);
        file.close();
    }
}

int main(int argc, char* argv[])
{
    VirtualDesktop desktop;
    const QString display = desktop.Start(skipReason);
    if (!display.isEmpty()) {
        qputenv("DISPLAY", display.toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QApplication app(argc, argv);
    TestFrameGeometry test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_framegeometry.moc"
