#include "webengine/EngineView.h"

#include <QBuffer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace {

// Serves the page at PreviewPageUrl to the profile it is installed on.
class PreviewPageServer final : public QWebEngineUrlSchemeHandler {
public:
    PreviewPageServer(std::function<QByteArray()> page, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent)
        , page_(std::move(page))
    {
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        if (job->requestUrl() != PreviewPageUrl())
            return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        auto* body = new QBuffer(job); // read by the engine until the job goes
        body->setData(page_());
        job->reply(QByteArrayLiteral("text/html"), body);
    }

private:
    std::function<QByteArray()> page_;
};

// Refuses every request of the profile it is installed on but the page's own content, and tells
// the addresses it refused.
class RequestBlocker final : public QWebEngineUrlRequestInterceptor {
public:
    RequestBlocker(std::function<void(const QUrl&)> refused, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , refused_(std::move(refused))
    {
    }

    // The page itself arrives as the main frame's request of its own address, which the page
    // accepts only when the pane loads it.
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame
            && info.navigationType() == QWebEngineUrlRequestInfo::NavigationTypeTyped
            && info.requestUrl() == PreviewPageUrl())
            return;
        info.block(true);
        if (refused_)
            refused_(info.requestUrl());
    }

private:
    std::function<void(const QUrl&)> refused_;
};

// Shows only the page at PreviewPageUrl: a link click is told and refused, as is every other
// navigation but the pane's loading of that page.
class PreviewWebPage final : public QWebEnginePage {
public:
    PreviewWebPage(QWebEngineProfile* profile, QObject* parent, std::function<void(const QUrl&)> linkClicked)
        : QWebEnginePage(profile, parent)
        , linkClicked_(std::move(linkClicked))
    {
        settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (type == NavigationTypeLinkClicked) {
            // Later: what a link leads to (a tab switch, a message box) runs outside the engine's call.
            if (linkClicked_)
                QTimer::singleShot(0, this, [this, url] { linkClicked_(url); });
            return false;
        }
        return isMainFrame && type == NavigationTypeTyped && url == PreviewPageUrl();
    }

private:
    std::function<void(const QUrl&)> linkClicked_;
};

} // namespace

void RegisterPreviewScheme()
{
    QWebEngineUrlScheme scheme(PreviewScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

// Off the record, and apart from the browser's: its interceptor sees the preview alone. The
// server and the blocker go with the profile.
WebView* MakePreviewView(std::function<QByteArray()> page, WebViewEvents events)
{
    auto profile = std::make_unique<QWebEngineProfile>();
    profile->setUrlRequestInterceptor(new RequestBlocker(events.requestRefused, profile.get()));
    profile->installUrlSchemeHandler(PreviewScheme, new PreviewPageServer(std::move(page), profile.get()));
    auto* view = new EngineView(std::move(profile));
    view->UsePage(new PreviewWebPage(view->Profile(), view, events.linkClicked), events);
    return view;
}
