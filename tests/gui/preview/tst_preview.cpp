/*
 * Drives the editor window with real keys and clicks and checks what the preview pane shows, where
 * its links lead, which settings survive a restart and that pages fetch nothing. Apart from the
 * settings test, each test gets its window from StartTyping, fills the editor, turns the preview
 * on with PressF5AndWait and then asks the engine for the result. That helper waits for one
 * drawing, so text typed afterwards has to be polled for. Listener plays the remote host: its
 * count of connections proves that a request went out or that none did.
 */
#include "mainwindow/OVEditor.h"
#include "about/AboutForm.h"
#include "browser/BrowserPage.h"
#include "editor/TMemo.h"
#include "FreshForm.h"
#include "MenuItems.h"
#include "MessageBoxCatcher.h"
#include "PreviewTesting.h"
#include "preview/PreviewPane.h"
#include "widgets/Utf16.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString SettingsPath = u"Kestrin SoftWare/Programs/Orvanta Page Editor/Settings/Settings.ini"_s;

// A loopback server that only counts the connections made to it.
class Listener : public QObject {
public:
    Listener()
    {
        // One newConnection signal may stand for several waiting connections, so the loop takes
        // them until nextPendingConnection returns null. Nothing is sent back: a page opened from
        // here does not finish loading, but the attempt is counted.
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (server_.nextPendingConnection())
                ++connections;
        });
        // With no port given the system picks a free one, so Address is right only once this call
        // has been made.
        server_.listen(QHostAddress::LocalHost);
    }
    // `path` must begin with a slash, as it is put straight after the port number.
    QString Address(const QString& path) const { return u"http://127.0.0.1:%1"_s.arg(server_.serverPort()) + path; }

    // Grows only while the event loop runs, so a test has to wait before it reads the count, above
    // all when it expects 0.
    int connections = 0;

private:
    QTcpServer server_;
};

} // namespace

class TestPreview : public QObject {
    Q_OBJECT
private slots:
    void f5SplitsTheEditorPageAndTheEditorKeepsTheKeyboard();
    void previewFollowsTyping();
    void previewFollowsTheCaretAndKeepsItsPlace();
    void switchAndSplitComeBackNextRun();
    void linkClickOpensTheBrowserPage();
    void imageAndRunningLineStayInThePane_data();
    void imageAndRunningLineStayInThePane();
    void mailtoLinkGoesToTheMailProgram_data();
    void mailtoLinkGoesToTheMailProgram();
    void hostilePageLoadsNothing();
    void engineRefusesLoadsAndScriptsEvenWhenADocumentAsks();
};

void TestPreview::f5SplitsTheEditorPageAndTheEditorKeepsTheKeyboard()
{
    auto fresh = StartTyping();
    TForm1& form = *fresh->form;
    QCOMPARE(Focused(), form.editor);
    QVERIFY(!EngineView(form.preview->View())->isVisible());
    QVERIFY(!Item(form, "preview1")->isChecked());
    // With the engine's view hidden the editor has the full width of the splitter.
    QCOMPARE(form.editor->width(), form.preview->width());

    QTest::keyClicks(Focused(), u"^r12^"_s);
    PressF5AndWait(form);
    QVERIFY(Item(form, "preview1")->isChecked());
    QVERIFY(EngineView(form.preview->View())->isVisible());
    QCOMPARE(Focused(), form.editor);
    // The two widgets have different parents, so both edges are mapped to the window before they
    // are compared: the editor must end left of where the view begins.
    QVERIFY(form.editor->mapTo(&form, QPoint(form.editor->width(), 0)).x()
            < EngineView(form.preview->View())->mapTo(&form, QPoint(0, 0)).x());
    QCOMPARE(ShownText(form), u"рубрика 12"_s);

    // This F5 turns the preview off, so the helper returns without waiting for a drawing; the
    // editor's width is therefore polled for below.
    PressF5AndWait(form);
    QVERIFY(!Item(form, "preview1")->isChecked());
    QVERIFY(!EngineView(form.preview->View())->isVisible());
    QCOMPARE(Focused(), form.editor);
    QTRY_COMPARE(form.editor->width(), form.preview->width());
}

void TestPreview::previewFollowsTyping()
{
    auto fresh = StartTyping();
    TForm1& form = *fresh->form;
    PressF5AndWait(form);
    // Covers three rules at once: HTML typed as a link's label is shown as plain characters, ^br^
    // breaks the line, and a picture is shown as its format and number with its name below.
    QTest::keyClicks(Focused(), u"Hello, ^url^http://a.b^<b>world</b>^^br^^jpg15^Cat^"_s);
    QTRY_COMPARE_WITH_TIMEOUT(ShownText(form), u"Hello, <b>world</b>\njpg 15\nCat"_s, LoadTimeout);
    QCOMPARE(Focused(), form.editor);
    // Return puts a bare line break in the source, which the preview does not show as one: the "!"
    // lands right after "Cat".
    QTest::keyClick(Focused(), Qt::Key_Return);
    QTest::keyClicks(Focused(), u"!"_s);
    QTRY_COMPARE_WITH_TIMEOUT(ShownText(form), u"Hello, <b>world</b>\njpg 15\nCat!"_s, LoadTimeout);
}

void TestPreview::previewFollowsTheCaretAndKeepsItsPlace()
{
    auto fresh = StartTyping();
    TForm1& form = *fresh->form;
    QString page;
    for (int line = 1; line <= 200; ++line)
        page += u"line %1^br^\n"_s.arg(line);
    form.editor->setPlainText(page);
    // The caret goes to the end before F5, so the first drawing already has to scroll down to it.
    QTest::keyClick(Focused(), Qt::Key_End, Qt::ControlModifier);
    PressF5AndWait(form);
    QWebEnginePage* view = EngineView(form.preview->View())->page();
    QTRY_VERIFY_WITH_TIMEOUT(view->scrollPosition().y() > 0, LoadTimeout); // the caret is at the end
    const qreal atEnd = view->scrollPosition().y();

    QTest::keyClicks(Focused(), u"more"_s);
    QTRY_VERIFY_WITH_TIMEOUT(ShownText(form).endsWith(u"line 200\nmore"_s), LoadTimeout);
    // A redraw that lost its place would leave the page at the top, below `atEnd`.
    QTRY_VERIFY_WITH_TIMEOUT(view->scrollPosition().y() >= atEnd, LoadTimeout);

    // Made before the key press so that the signal can't be missed. The text stays the same here:
    // moving the caret alone must bring a redraw.
    QSignalSpy redrawn(form.preview, &PreviewSplitter::redrawn);
    QTest::keyClick(Focused(), Qt::Key_Home, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!redrawn.isEmpty(), LoadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(view->scrollPosition().y(), 0.0, LoadTimeout);
}

void TestPreview::switchAndSplitComeBackNextRun()
{
    QTemporaryDir config;
    // Has to be set, and the file below written and closed, before the window is made, or it would
    // start without these settings.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QVERIFY(QDir(config.path()).mkpath(QFileInfo(config.filePath(SettingsPath)).path()));
    QFile file(config.filePath(SettingsPath));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Settings]\r\nPreview=1\r\nPreviewSplit=30\r\n");
    file.close();

    auto form = std::make_unique<TForm1>(QUrl(u"about:blank"_s));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QVERIFY(Item(*form, "preview1")->isChecked());
    QVERIFY(EngineView(form->preview->View())->isVisible());
    const QList<int> widths = form->preview->sizes();
    // The editor's share of both panes, without the handle: widths 299 and 698 give 29.99, which
    // rounds to 30.
    QCOMPARE(qRound(100.0 * widths[0] / (widths[0] + widths[1])), 30);

    // The user drags the splitter handle to the middle.
    QSplitterHandle* handle = form->preview->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    // A fifth of the width to the right takes the editor from 30 to about 50 percent; the check
    // below leaves ten either way for the handle and rounding.
    QTest::mouseMove(handle, grip + QPoint(form->preview->width() / 5, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(form->preview->width() / 5, 0));
    const int share = form->preview->EditorShare();
    QVERIFY2(share > 40 && share < 60, qPrintable(QString::number(share)));
    // The window must have written its settings by the time it is destroyed, as the file is read
    // next. `share` had to be taken before this.
    form.reset();

    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    const QByteArray expected = "[Settings]\r\nPreview=1\r\nPreviewSplit=" + QByteArray::number(share) + "\r\n";
    // Only the beginning is compared, so other settings may follow these two, but their order and
    // the CRLF line ends must match.
    QVERIFY2(written.startsWith(expected),
             QByteArray(written).replace("\r\n", " ").constData());
}

void TestPreview::linkClickOpensTheBrowserPage()
{
    Listener server;
    auto fresh = StartTyping();
    TForm1& form = *fresh->form;
    form.editor->setPlainText(u"^url^"_s + server.Address(u"/page"_s) + u"^MMMMMMMMMM^"_s);
    PressF5AndWait(form);
    // The engine's view gets its mouse input through an inner widget, its focus proxy; a click
    // sent to the view itself would not reach the page.
    QWidget* surface = EngineView(form.preview->View())->focusProxy();
    QVERIFY(surface);
    // The label is a row of wide letters so that this fixed point near the corner falls on the
    // link.
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(12, 10));
    QTRY_COMPARE_WITH_TIMEOUT(form.pages->currentWidget(), form.browserPage, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(server.connections > 0, LoadTimeout);
    QCOMPARE(form.browser->address->text(), server.Address(u"/page"_s));
    // The link opened in the browser page, and the preview must still hold its own document.
    QCOMPARE(EngineView(form.preview->View())->url(), PreviewPageUrl());
    QCOMPARE(ShownText(form), u"MMMMMMMMMM"_s);
}

// The test reads where the page's boxes stand: the page must be no wider than the pane, and
// some of the text of the first `element` must soon be in view.
void TestPreview::imageAndRunningLineStayInThePane_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("element");
    // Twenty digits, more than a 64-bit integer holds, so the width can't pass through as a plain
    // number.
    QTest::newRow("image of a huge width") << u"^jpg15:99999999999999999999^Кот^"_s << u".image"_s;
    QTest::newRow("original-size image of a huge width") << u"^pngo7:5000^Кот^"_s << u".image"_s;
    for (const QString& kind : {u"Scroll"_s, u"Slide"_s}) {
        for (const QString& direction : {u"left"_s, u"right"_s}) {
            const QString name = kind + u" "_s + direction + u", huge duration"_s;
            QTest::newRow(qPrintable(name))
                << u"^run:%1:FFFFFF:%2:99999999999:000000^Бегущая строка^"_s.arg(kind, direction) << u".run>span"_s;
        }
    }
}

void TestPreview::imageAndRunningLineStayInThePane()
{
    QFETCH(QString, markup);
    QFETCH(QString, element);
    auto fresh = StartTyping();
    TForm1& form = *fresh->form;
    form.editor->setPlainText(markup);
    PressF5AndWait(form);
    QVERIFY(Evaluate(form, u"document.documentElement.scrollWidth <= window.innerWidth"_s).toBool());
    // Gives the width of the text inside the window, measured on the text and not on its element's
    // box. In a window 400 wide, text from 380 to 700 gives 400 - 380 = 20, just enough; text
    // wholly to the left, ending at -50, gives -50.
    const QString textInView = uR"((function() {
        var text = document.createRange();
        text.selectNodeContents(document.querySelector('%1'));
        var box = text.getBoundingClientRect();
        return Math.min(box.right, window.innerWidth) - Math.max(box.left, 0);
    })())"_s.arg(element);
    // Polled because a running line may start out of view; it has eight seconds to appear, however
    // long a duration the markup asks for.
    QTRY_VERIFY_WITH_TIMEOUT(Evaluate(form, textInView).toDouble() >= 20, 8000);
}

void TestPreview::mailtoLinkGoesToTheMailProgram_data()
{
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("the mail program takes it") << true << QStringList();
    QTest::newRow("no mail program") << false
                                     << QStringList{u"Orvanta Page Editor: Авто метод потерпел неудачу."_s};
}

void TestPreview::mailtoLinkGoesToTheMailProgram()
{
    QFETCH(bool, taken);
    QFETCH(QStringList, messages);
    auto fresh = StartTyping();
    TForm1& form = *fresh->form;
    QList<QUrl> opened;
    // Takes the place of the real opener: it records the address and at once reports success or
    // failure as the row says, so no mail program is started.
    form.aboutDialog()->setOpener([&opened, taken](const QUrl& url, const std::function<void(bool)>& done) {
        opened += url;
        done(taken);
    });
    form.editor->setPlainText(u"^url^mailto:kestrin@orvanta.mobi^MMMMMMMMMM^"_s);
    PressF5AndWait(form);
    MessageBoxCatcher boxes;
    QTest::mouseClick(EngineView(form.preview->View())->focusProxy(), Qt::LeftButton, {}, QPoint(12, 10));
    QTRY_COMPARE_WITH_TIMEOUT(opened, QList<QUrl>{QUrl(u"mailto:kestrin@orvanta.mobi"_s)}, LoadTimeout);
    QCOMPARE(boxes.seen, messages);
    // Unlike a web link, a mail link leaves the user on the editor page.
    QCOMPARE(form.pages->currentWidget(), form.editorPage);
    QCOMPARE(EngineView(form.preview->View())->url(), PreviewPageUrl());
}

void TestPreview::hostilePageLoadsNothing()
{
    Listener server;
    auto fresh = StartTyping();
    TForm1& form = *fresh->form;
    const QString target = server.Address(u"/x"_s);
    // arg puts the target in every %1, so each piece tries another way to load it: raw tags, a
    // quote that closes an attribute early, style values, and script and data links.
    const QString hostile =
        u"<script src='%1'></script><img src=\"%1\" onerror=\"fetch('%1')\"><iframe src=%1></iframe>"
        "<link rel=stylesheet href=%1><style>@import url(%1);body{background:url(%1)}</style>"
        "^url^%1\"><img src=%1>^<img src='%1'>^ ^url^javascript:fetch('%1')^x^ ^jpg1^<object data=%1>^"
        "^run:Scroll:FFFFFF;background:url(%1):left:1:000000^<video src=%1>^ ^u:<embed src=%1>^"
        "^url^data:text/html,<img src=%1>^d^ ^png2:1\" style=\"background:url(%1)^t^"_s.arg(target);
    form.editor->setPlainText(hostile);
    PressF5AndWait(form);
    QVERIFY(ShownText(form).contains(u"<script src="_s));
    // Nothing signals that a request was not made, so the test gives one a second to show up.
    QTest::qWait(1000);
    // An empty list means more than no connection: the document did not even ask, so the profile
    // had nothing to refuse.
    QCOMPARE(form.preview->Refused, QList<QUrl>());
    QCOMPARE(server.connections, 0);
}

// The document the builder writes already forbids everything; under it, the page refuses scripts
// and the profile every request, even for a document that asks for them.
void TestPreview::engineRefusesLoadsAndScriptsEvenWhenADocumentAsks()
{
    Listener server;
    auto fresh = StartTyping();
    TForm1& form = *fresh->form;
    PressF5AndWait(form);
    QWebEngineView* view = EngineView(form.preview->View());
    // Made after the first drawing, so that it catches the load started by ShowPage.
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    // Goes past the builder, handing the engine a document with a real image and script. The title
    // tells whether the script ran: it would turn "quiet" into "ran".
    form.preview->ShowPage(u"<title>quiet</title><img src='%1'><script>document.title = 'ran'</script>"_s
                               .arg(server.Address(u"/image"_s))
                               .toUtf8());
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), LoadTimeout);
    // Here the request is made and refused, which shows that the profile holds without the
    // builder's help.
    QTRY_COMPARE_WITH_TIMEOUT(form.preview->Refused, QList<QUrl>{QUrl(server.Address(u"/image"_s))},
                              LoadTimeout);
    QCOMPARE(view->title(), u"quiet"_s);
    QCOMPARE(server.connections, 0);
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
