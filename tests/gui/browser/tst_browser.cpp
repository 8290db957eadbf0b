/*
 * Runs the browser page against a small HTTP server on the local machine, so the real web engine
 * loads pages without an outside network. init() builds a server, a status bar and a bare browser
 * page for each test; the tests about tabs and late creation of the view add a whole main window,
 * mostly started on an address of that server. Load() runs an action and waits for the engine to
 * finish, and the tests then compare the page's controls with the server's log. The server can
 * hold back one path, which lets a test act while a load hangs.
 */
#include "mainwindow/OVEditor.h"
#include "preview/PreviewPane.h"
#include "browser/BrowserPage.h"
#include "browser/StatusHeader.h"
#include "MenuItems.h"
#include "WebViews.h"
#include "widgets/LateEmbed.h"
#include "widgets/PanelStatusBar.h"

#include <QAction>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebEngineHistory>

#include <algorithm>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// In milliseconds. It is the upper limit for the polling checks, which go on as soon as their
// condition holds.
constexpr int LoadTimeout = 15000;

// Serves a few fixed pages on 127.0.0.1 and records the path and user agent of every request.
class PageServer : public QObject {
public:
    // The keys are request paths with their leading slash. The frameset names its frames by
    // relative addresses, so the engine asks this same server for /left.html and /right.html.
    PageServer()
    {
        pages_ = {
            {"/page1.html", "<html><head><title>One</title></head><body>one</body></html>"},
            {"/page2.html", "<html><head><title>Two</title></head><body>two</body></html>"},
            {"/frames.html", "<html><frameset cols='50%,50%'>"
                             "<frame src='left.html'><frame src='right.html'></frameset></html>"},
            {"/left.html", "<html><body>left</body></html>"},
            {"/right.html", "<html><body>right</body></html>"},
        };
        connect(&server_, &QTcpServer::newConnection, this, &PageServer::Accept);
        // No port is given, so the system picks a free one and test runs do not collide; Address()
        // reads it back from the server.
        server_.listen(QHostAddress::LocalHost);
    }

    QString Address(const char* path) const
    {
        return u"http://127.0.0.1:%1%2"_s.arg(server_.serverPort()).arg(QLatin1StringView(path));
    }

    // Requests for `path` get no answer until Release().
    void Hold(const QByteArray& path) { held_ = path; }
    void Release()
    {
        // The list is emptied before the answers go out, and a socket destroyed in the meantime
        // has become null and is skipped.
        for (const QPointer<QTcpSocket>& socket : std::exchange(waiting_, {}))
            if (socket)
                Respond(socket, held_);
        // Cleared last, because the answers above are looked up by this path.
        held_.clear();
    }

    // Filled as soon as a request is complete, so it also lists paths that are held back or
    // answered with 404. A test can therefore wait here for a request to arrive.
    QStringList paths;
    QStringList userAgents;

private:
    void Accept()
    {
        // One signal may stand for several waiting connections, so the queue is read until it
        // returns null.
        while (QTcpSocket* socket = server_.nextPendingConnection())
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
    }

    // A request may arrive in pieces, so the bytes are gathered per socket until the blank line
    // that ends the headers; until then the method just returns and waits for the next readyRead.
    // The first line "GET /page1.html HTTP/1.1" then yields the path "/page1.html".
    void Read(QTcpSocket* socket)
    {
        QByteArray& request = requests_[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> lines = request.split('\n');
        // value(1) gives an empty path for a line without a second word, where an index would go
        // out of range.
        const QByteArray path = lines.first().split(' ').value(1);
        paths += QString::fromLatin1(path);
        for (const QByteArray& line : lines)
            if (line.toLower().startsWith("user-agent:"))
                userAgents += QString::fromLatin1(line.mid(11).trimmed());
        // Ends the life of the reference `request`; `lines` and `path` hold their own data and
        // stay usable.
        requests_.remove(socket);
        if (path == held_)
            waiting_ += socket;
        else
            Respond(socket, path);
    }

    // Answers one request and closes the connection, as the Connection header announces. An
    // unknown path, such as an icon the engine asks for by itself, gets a 404 with a short body.
    void Respond(QTcpSocket* socket, const QByteArray& path)
    {
        const bool found = pages_.contains(path);
        const QByteArray body = pages_.value(path, "not found");
        const QByteArray status = found ? "200 OK" : "404 Not Found";
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\n"
                      + "Connection: close\r\nContent-Length: " + QByteArray::number(body.size())
                      + "\r\n\r\n" + body);
        // The socket closes after the bytes still waiting have been written, so the answer is not
        // cut off.
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QByteArray, QByteArray> pages_;
    // Incomplete requests by socket; an entry goes when its headers are complete.
    QHash<QTcpSocket*, QByteArray> requests_;
    // Empty while no path is held back.
    QByteArray held_;
    QList<QPointer<QTcpSocket>> waiting_;
};

// Clicks the tab `index` of the window's pages, as a user does.
void ClickTab(TForm1& form, int index)
{
    // tabRect() is in the tab bar's coordinates, so the click has to go to the bar and not to the
    // tab widget.
    QTabBar* tabs = form.pages->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

} // namespace

class TestBrowser : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void goEnterBackAndForwardShowEachAddress();
    void reloadAsksTheServerAgain();
    void stopEndsAHangingLoad();
    void framesetShowsEveryFrameAddress();
    void serverSeesTheUserAgent();
    void liveLoadEndsWithTheBarAtOne();
    void blankAddressOpensNothing_data();
    void blankAddressOpensNothing();
    void statusHeaderSectionsKeepTheirLimits_data();
    void statusHeaderSectionsKeepTheirLimits();
    void browserSwitchOffAndOnWhileAPageLoads();
    void progressBarStartsAt88By22();
    void startPageShowsWhenTheTabIsFirstClicked();
    void browserShownFirstShowsTheStartPage();

private:
    void Load(const std::function<void()>& start);
    void Open(const char* path);
    void CheckShows(const QString& address);

    // These three are made in init() and deleted in cleanup(), so no history, log or held path
    // passes from one test or data row to the next.
    PageServer* server_ = nullptr;
    PanelStatusBar* statusBar_ = nullptr;
    BrowserPage* browser_ = nullptr;
};

void TestBrowser::init()
{
    server_ = new PageServer;
    statusBar_ = new PanelStatusBar({{450, Qt::AlignLeft}});
    browser_ = new BrowserPage(statusBar_);
    browser_->resize(800, 400);
    browser_->show();
}

void TestBrowser::cleanup()
{
    // The page was given the status bar and may be loading from the server, so it goes before
    // both.
    delete browser_;
    delete statusBar_;
    delete server_;
}

// Runs `start` and waits until the load it begins has finished.
void TestBrowser::Load(const std::function<void()>& start)
{
    // Connected before the load starts, so that a quick finish is not missed.
    QSignalSpy finished(EngineView(browser_->View()), &QWebEngineView::loadFinished);
    start();
    // A failed load counts as finished too; whether the right page came is for the caller to
    // check.
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), LoadTimeout);
}

void TestBrowser::Open(const char* path)
{
    browser_->address->setText(server_->Address(path));
    Load([this] { browser_->goAction->trigger(); });
}

// Checks that the address box and header section 1 show the address and that section 0 is empty. A
// failed QCOMPARE leaves just this helper: the test is marked as failed, but the caller goes on.
void TestBrowser::CheckShows(const QString& address)
{
    QCOMPARE(browser_->address->text(), address);
    QCOMPARE(browser_->statusHeader->sectionText(1), address);
    QCOMPARE(browser_->statusHeader->sectionText(0), QString());
}

void TestBrowser::goEnterBackAndForwardShowEachAddress()
{
    Open("/page1.html");
    CheckShows(server_->Address("/page1.html"));

    browser_->address->setText(server_->Address("/page2.html"));
    // The second page is opened with Enter in the address box, the other way besides the button's
    // action.
    Load([this] { QTest::keyClick(browser_->address, Qt::Key_Return); });
    CheckShows(server_->Address("/page2.html"));
    QCOMPARE(EngineView(browser_->View())->title(), u"Two"_s);

    Load([this] { browser_->backAction->trigger(); });
    CheckShows(server_->Address("/page1.html"));
    // The title comes from the loaded document, so it shows that the view itself went back and not
    // just the address text.
    QCOMPARE(EngineView(browser_->View())->title(), u"One"_s);

    Load([this] { browser_->forwardAction->trigger(); });
    CheckShows(server_->Address("/page2.html"));
    QCOMPARE(EngineView(browser_->View())->title(), u"Two"_s);
}

void TestBrowser::reloadAsksTheServerAgain()
{
    Open("/page1.html");
    Load([this] { browser_->reloadAction->trigger(); });
    // Counted in the server's log: a reload answered from the engine's cache would leave one
    // request.
    QCOMPARE(server_->paths.filter(u"/page1.html"_s).size(), 2);
    CheckShows(server_->Address("/page1.html"));
}

void TestBrowser::stopEndsAHangingLoad()
{
    // With its answer held back the load cannot end by itself, so a loadFinished can be put down
    // to the stop action.
    server_->Hold("/page2.html");
    QSignalSpy finished(EngineView(browser_->View()), &QWebEngineView::loadFinished);
    browser_->address->setText(server_->Address("/page2.html"));
    browser_->goAction->trigger();
    // Stopping is tried once the request has reached the server, which means the load is really
    // under way. Load() would not do here, as it waits for the end.
    QTRY_VERIFY_WITH_TIMEOUT(server_->paths.contains(u"/page2.html"_s), LoadTimeout);

    browser_->stopAction->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), LoadTimeout);
    // The signal's argument is the success flag; a stopped load reports false.
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(browser_->progressBar->value(), 1);
    CheckShows(server_->Address("/page2.html"));
}

void TestBrowser::framesetShowsEveryFrameAddress()
{
    // Typed without the scheme, so that every address the navigations write is a change.
    browser_->address->setText(server_->Address("/frames.html").remove(u"http://"_s));
    // Connected after the short address is set, so the typed text is not counted among the
    // changes.
    QSignalSpy shown(browser_->address, &QLineEdit::textChanged);
    Load([this] { browser_->goAction->trigger(); });

    QStringList addresses;
    for (const QList<QVariant>& change : std::as_const(shown))
        addresses += change.first().toString();
    // One change for the frameset page and one for each of its two frames.
    QCOMPARE(addresses.size(), 3);
    QCOMPARE(addresses.first(), server_->Address("/frames.html"));
    // The frames load independently and may arrive in either order, so they are sorted before
    // comparing; the frameset's own address has to come first.
    QStringList frames = addresses.mid(1);
    frames.sort();
    QCOMPARE(frames, QStringList({server_->Address("/left.html"), server_->Address("/right.html")}));
    // Whichever frame came last, the header shows the same address as the box.
    QCOMPARE(browser_->statusHeader->sectionText(1), addresses.last());
}

void TestBrowser::serverSeesTheUserAgent()
{
    Open("/page1.html");
    QVERIFY(server_->paths.contains(u"/page1.html"_s));
    // Equal counts show that no request came without the header, which the loop alone would not
    // notice.
    QCOMPARE(server_->userAgents.size(), server_->paths.size());
    for (const QString& agent : std::as_const(server_->userAgents))
        QCOMPARE(agent, u"Scribora Browser"_s);
}

void TestBrowser::liveLoadEndsWithTheBarAtOne()
{
    QList<int> positions;
    connect(browser_->progressBar, &QProgressBar::valueChanged, this, [&positions](int value) { positions += value; });
    Open("/page1.html");

    QCOMPARE(browser_->progressBar->value(), 1);
    // The bar is back at 1 by now, so the movement can be seen just in the values recorded on the
    // way.
    QVERIFY2(*std::max_element(positions.begin(), positions.end()) > 1, "the bar never moved during the load");
    QCOMPARE(statusBar_->simpleText(), u"Прочитано 0 Kбайт из 0"_s);
    QVERIFY(browser_->progressBar->isVisible());
}

void TestBrowser::blankAddressOpensNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty box") << QString();
    QTest::newRow("only blanks") << u"   \t "_s;
}

void TestBrowser::blankAddressOpensNothing()
{
    QFETCH(QString, typed);
    Open("/page1.html");
    // Marks the end of the log so far; the check below looks at the requests after it.
    const int requests = int(server_->paths.size());
    QSignalSpy started(EngineView(browser_->View()), &QWebEngineView::loadStarted);

    browser_->address->setText(typed);
    browser_->goAction->trigger();
    QCOMPARE(browser_->statusHeader->hint(), server_->Address("/page1.html"));
    // A load that must not happen gives no signal to wait for, so it gets half a second to show
    // up.
    QTest::qWait(500);
    QCOMPARE(started.size(), 0);
    // Filtering for .html leaves out requests the engine may make by itself.
    QCOMPARE(server_->paths.mid(requests).filter(u".html"_s), QStringList());
    QCOMPARE(browser_->address->text(), typed);
    // The one entry is the page opened at the start: the blank address added nothing to the
    // history.
    QCOMPARE(EngineView(browser_->View())->history()->count(), 1);
}

void TestBrowser::statusHeaderSectionsKeepTheirLimits_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("maximum");
    QTest::newRow("section 0: 230 wide, at most 500") << 0 << 230 << 500;
    QTest::newRow("section 1: 470 wide, at most 1000") << 1 << 470 << 1000;
}

void TestBrowser::statusHeaderSectionsKeepTheirLimits()
{
    QFETCH(int, section);
    QFETCH(int, width);
    QFETCH(int, maximum);
    StatusHeader* header = browser_->statusHeader;
    QCOMPARE(header->sectionSize(section), width);
    // For section 0 this asks for 800 and must end at 500. The next request, 499, lies below the
    // limit and must be taken as it is, so the header limits the width without fixing it.
    header->resizeSection(section, maximum + 300);
    QCOMPARE(header->sectionSize(section), maximum);
    header->resizeSection(section, maximum - 1);
    QCOMPARE(header->sectionSize(section), maximum - 1);
}

// The start page is still loading when the Browser switch goes off and on again: the tab goes and
// comes back, and the load carries on to its end.
void TestBrowser::browserSwitchOffAndOnWhileAPageLoads()
{
    // Set before the window exists, so that the start page's request is sure to be held.
    server_->Hold("/page2.html");
    TForm1 form(QUrl(server_->Address("/page2.html")));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const int browserTab = form.pages->indexOf(form.browserPage);
    ClickTab(form, browserTab);
    QTRY_VERIFY_WITH_TIMEOUT(server_->paths.contains(u"/page2.html"_s), LoadTimeout);

    Item(form, "browser1")->trigger();
    // The tab is hidden and not removed, so the index taken above still points to it when it is
    // shown again.
    QVERIFY(!form.pages->isTabVisible(browserTab));
    Item(form, "browser1")->trigger();
    QVERIFY(form.pages->isTabVisible(browserTab));

    // Answers the request made before the switch went off; the title "Two" below then comes from
    // that same page.
    server_->Release();
    QTRY_COMPARE_WITH_TIMEOUT(EngineView(form.browser->View())->title(), u"Two"_s, LoadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(form.browser->progressBar->value(), 1, LoadTimeout);
    QCOMPARE(form.browser->address->text(), server_->Address("/page2.html"));
}

// In a wide page and in the first-run window alike; the splitter handle still widens it.
void TestBrowser::progressBarStartsAt88By22()
{
    // Polled, because the layout may settle after the page is shown.
    QTRY_COMPARE(browser_->progressBar->size(), QSize(88, 22));
    TForm1 form(QUrl(u"about:blank"_s));
    form.show();
    form.pages->setCurrentWidget(form.browserPage);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_COMPARE(form.browser->progressBar->size(), QSize(88, 22));
    auto* splitter = form.browser->findChild<QSplitter*>(u"Splitter1"_s);
    // 150 is more than the starting width of 88, so this shows that the starting size is no upper
    // limit.
    splitter->setSizes({150, 1000});
    QCOMPARE(form.browser->progressBar->width(), 150);
}

// No web view while only the editor is used: neither the browser's nor the preview's exists and
// the start page is not asked for. The first click on the browser's tab makes the view,
// which opens the start page and fills the page between the tool bar and the status header.
void TestBrowser::startPageShowsWhenTheTabIsFirstClicked()
{
    TForm1 form(QUrl(server_->Address("/page2.html")));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Gives a view or a request that should not come time to appear before the checks that there
    // is none.
    QTest::qWait(200);
    QVERIFY(!form.browser->HasView());
    QVERIFY(!form.preview->ViewPlace->HasContent());
    QVERIFY(server_->paths.isEmpty());

    ClickTab(form, form.pages->indexOf(form.browserPage));
    QTRY_VERIFY(form.browser->HasView());
    QWebEngineView* view = EngineView(form.browser->View());
    QTRY_VERIFY(view->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), u"Two"_s, LoadTimeout);
    // The view is embedded in this window and is not a window of its own.
    QCOMPARE(view->window(), &form);
    // Maps a widget's upper edge into the browser page's coordinates, so that widgets with
    // different parents can be compared.
    const auto top = [&](QWidget* widget) { return widget->mapTo(form.browser, QPoint(0, 0)).y(); };
    QTRY_COMPARE(view->width(), form.browser->width());
    QVERIFY(top(view) >= top(form.browser->address) + 20);
    QVERIFY(top(view) + view->height() <= top(form.browser->statusHeader));
    QVERIFY(view->height() > form.browser->height() / 2);
    QCOMPARE(form.browser->address->text(), server_->Address("/page2.html"));
    // Making the browser's view must not bring the preview's along with it.
    QVERIFY(!form.preview->ViewPlace->HasContent());
}

// A window that opens on its browser page makes the view as it shows it, with the start page.
void TestBrowser::browserShownFirstShowsTheStartPage()
{
    TForm1 form(QUrl(server_->Address("/page2.html")));
    form.pages->setCurrentWidget(form.browserPage);
    form.show();
    // Checked without waiting, unlike after the click above: the view has to exist by the time
    // show() returns.
    QVERIFY(form.browser->HasView());
    QTRY_COMPARE_WITH_TIMEOUT(EngineView(form.browser->View())->title(), u"Two"_s, LoadTimeout);
    QVERIFY(EngineView(form.browser->View())->isVisible());
    QCOMPARE(form.browser->address->text(), server_->Address("/page2.html"));
}

QTEST_MAIN(TestBrowser)
#include "tst_browser.moc"
