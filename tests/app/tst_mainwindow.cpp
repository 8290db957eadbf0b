/*
 * Builds the main window on a blank page, without showing it or opening a document, and checks the
 * state it starts in: an untitled document in title and status bar, TabSheet2 in front, tab 0
 * hidden.
 */
#include "app/OVEditor.h"
#include "editor/PanelStatusBar.h"
#include "editor/TMemo.h"

#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void startUp();
};

void TestMainWindow::startUp()
{
    TForm1 form(QUrl(u"about:blank"_s));
    QCOMPARE(form.windowTitle(), u"Без имени.ov - Orvanta Page Editor"_s);
    QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet2);
    QVERIFY(!form.PageControl1->isTabVisible(0));
    QCOMPARE(form.StatusBar1->panelText(0), u"Без имени.ov"_s);
    QCOMPARE(form.StatusBar1->panelText(1), u"1"_s);
    QCOMPARE(form.StatusBar1->panelText(2), u"0"_s);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
