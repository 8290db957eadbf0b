/*
 * Puts Qt WebEngine behind the program's WebView and WebEngine interfaces. The exported entry
 * function hands out one Engine, whose methods pass on to the free factory functions. A view takes
 * its profile first and its page later, through UsePage, because the page is made on that profile.
 */
#include "webengine/EngineView.h"

#include <QWebEngineProfile>
#include <QWebEngineScript>

#include <type_traits>

EngineView::EngineView(std::unique_ptr<QWebEngineProfile> profile)
    : profile_(std::move(profile))
{
}

EngineView::~EngineView()
{
    // Members go before the base class deletes child objects, so without this the profile would
    // die while its page still lived.
    delete page();
}

QPointF EngineView::ScrollPosition() const
{
    return page()->scrollPosition();
}

void EngineView::RunScript(const QString& script, std::function<void()> done)
{
    // The script runs apart from the page's own JavaScript but sees the same DOM; its result is
    // dropped.
    page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [done = std::move(done)](const QVariant&) {
        if (done)
            done();
    });
}

void EngineView::UsePage(QWebEnginePage* page, const WebViewEvents& events)
{
    setPage(page);
    // An empty std::function would throw when the signal called it, so unset events stay
    // unconnected.
    if (events.loadStarted)
        connect(page, &QWebEnginePage::loadStarted, this, events.loadStarted);
    if (events.loadProgress)
        connect(page, &QWebEnginePage::loadProgress, this, events.loadProgress);
    if (events.loadFinished)
        connect(page, &QWebEnginePage::loadFinished, this, events.loadFinished);
}

namespace {

class Engine final : public WebEngine {
public:
    Engine() { RegisterPreviewScheme(); }
    WebView* MakeBrowserView(const QString& userAgent, WebViewEvents events) override
    {
        // Without the leading :: this would call itself.
        return ::MakeBrowserView(userAgent, std::move(events));
    }
    WebView* MakePreviewView(std::function<QByteArray()> page, WebViewEvents events) override
    {
        return ::MakePreviewView(std::move(page), std::move(events));
    }
};

} // namespace

extern "C" Q_DECL_EXPORT WebEngine* OrvantaWebEngine()
{
    // Built on the first call, which registers the preview scheme once; callers must not delete
    // it.
    static Engine engine;
    return &engine;
}
static_assert(std::is_same_v<decltype(&OrvantaWebEngine), WebEngineEntry>);
