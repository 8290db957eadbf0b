// The web engine's module: loaded only when a web page is first shown, and when it cannot be
// loaded, the reason shown where the page would be while the rest of the window works on.
// This program does not link the engine itself, so what it finds in its memory map is the
// window's doing.

#include "browser/BrowserPage.h"
#include "editor/TMemo.h"
#include "FreshForm.h"
#include "MenuItems.h"
#include "preview/PreviewPane.h"
#include "UserActions.h"
#include "widgets/WebEngine.h"
#include "widgets/WebModule.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int LoadTimeout = 15000;
constexpr char MissingChild[] = "--missing-module-child";

bool EngineLoaded()
{
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

void ClickTab(TForm1& form, QWidget* page)
{
    QTabBar* tabs = form.pages->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(form.pages->indexOf(page)).center());
}

QString NoticeIn(QWidget* place)
{
    const auto* notice = place->findChild<QLabel*>(u"WebEngineMissing"_s);
    return notice && notice->isVisible() ? notice->text() : QString();
}

// In a program whose module cannot be loaded: the browser page and the preview each say why, the
// browser's commands do nothing, and the editor still takes keys. Prints the two notices.
int RunMissingChild()
{
    FreshForm fresh(ShortDelays);
    TForm1& form = *fresh.form;
    if (!QTest::qWaitForWindowActive(&form))
        return 1;
    ClickTab(form, form.browserPage);
    QTest::mouseClick(form.browser->address, Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), u"127.0.0.1:9"_s);
    Press(Qt::Key_Return);
    auto* bar = qobject_cast<QToolBar*>(form.browser->address->parentWidget());
    for (QAction* command : {form.browser->backAction, form.browser->reloadAction, form.browser->goAction})
        QTest::mouseClick(bar->widgetForAction(command), Qt::LeftButton);
    const QString browserNotice = NoticeIn(form.browser);
    ClickTab(form, form.editorPage);
    Press(Qt::Key_F5);
    Press(Qt::Key_A);
    QTest::qWait(200);
    std::printf("%s\n%s\n%s\n", qPrintable(browserNotice), qPrintable(NoticeIn(form.preview)),
                qPrintable(form.editor->toPlainText()));
    return 0;
}

} // namespace

class TestWebEngine : public QObject {
    Q_OBJECT
private slots:
    void loadsWithTheFirstWebPage();
    void missingModuleIsToldInPlace();
};

// Typing and the work after it leave the engine unloaded; the first click on the browser's tab
// loads it, and the start page opens in the view.
void TestWebEngine::loadsWithTheFirstWebPage()
{
    QTemporaryDir folder;
    QFile start(folder.filePath(u"start.html"_s));
    QVERIFY(start.open(QIODevice::WriteOnly));
    start.write("<html><head><title>Start</title></head><body>start</body></html>");
    start.close();
    const QUrl startPage = QUrl::fromLocalFile(start.fileName());
    TForm1 form(startPage, ShortDelays);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClicks(QApplication::focusWidget(), u"^url^http://a.b^Text^ ^br"_s);
    QCOMPARE(form.editor->toPlainText(), u"^url^http://a.b^Text^ ^br"_s);
    QTest::qWait(300);
    QVERIFY(!EngineLoaded());

    ClickTab(form, form.browserPage);
    QVERIFY(EngineLoaded());
    QTRY_COMPARE_WITH_TIMEOUT(form.browser->progressBar->value(), 1, LoadTimeout);
    QCOMPARE(form.browser->address->text(), startPage.toString());
    QVERIFY(form.browser->View());
    QVERIFY(form.browser->View()->Widget()->isVisible());
}

// An empty file of the module's name, found first through the library path, cannot be loaded.
void TestWebEngine::missingModuleIsToldInPlace()
{
    QTemporaryDir folder;
    QFile broken(folder.filePath(QString::fromLatin1(WebModuleName)));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.close();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LD_LIBRARY_PATH"_s, folder.path());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(MissingChild)});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QStringList shown = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n');
    QVERIFY2(shown.size() >= 3, qPrintable(shown.join(u'|')));
    for (const QString& notice : shown.mid(0, 2)) {
        QVERIFY2(notice.startsWith(u"Веб-движок не загружен: "_s), qPrintable(notice));
        QVERIFY2(notice.contains(QString::fromLatin1(WebModuleName)), qPrintable(notice));
    }
    QCOMPARE(shown[2], u"a"_s);
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc == 2 && QByteArray(argv[1]) == MissingChild)
        return RunMissingChild();
    TestWebEngine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webengine.moc"
