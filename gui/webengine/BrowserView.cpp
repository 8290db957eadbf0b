#include "webengine/EngineView.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

// Tells every navigation request, the main frame's and each frame's, and lets it go ahead.
class BrowserWebPage final : public QWebEnginePage {
public:
    BrowserWebPage(QWebEngineProfile* profile, QObject* parent, std::function<void(const QUrl&)> navigated)
        : QWebEnginePage(profile, parent)
        , navigated_(std::move(navigated))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        if (navigated_)
            navigated_(url);
        return true;
    }

private:
    std::function<void(const QUrl&)> navigated_;
};

} // namespace

// Off the record: nothing the pages store reaches the disk.
WebView* MakeBrowserView(const QString& userAgent, WebViewEvents events)
{
    auto profile = std::make_unique<QWebEngineProfile>();
    profile->setHttpUserAgent(userAgent);
    auto* view = new EngineView(std::move(profile));
    view->UsePage(new BrowserWebPage(view->Profile(), view, events.navigationRequested), events);
    return view;
}
