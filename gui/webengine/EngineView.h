#pragma once
// The web engine's side of the browser page and the preview, built as a module of its own that
// the program loads when it first shows a web page (widgets/WebEngine.h).

#include "widgets/WebEngine.h"

#include <QWebEngineView>

#include <memory>

class QWebEngineProfile;

// A web view with a profile of its own, which it deletes after its page: a page must not outlive
// its profile.
class EngineView : public QWebEngineView, public WebView {
public:
    // Takes `profile`, which its page is to be made on (UsePage).
    explicit EngineView(std::unique_ptr<QWebEngineProfile> profile);
    ~EngineView() override;

    QWidget* Widget() override { return this; }
    void Load(const QUrl& url) override { load(url); }
    void Back() override { back(); }
    void Forward() override { forward(); }
    void Reload() override { reload(); }
    void Stop() override { stop(); }
    QPointF ScrollPosition() const override;
    void RunScript(const QString& script, std::function<void()> done) override;

    QWebEngineProfile* Profile() const { return profile_.get(); }
    // Shows `page`, made on Profile() as this view's child, and tells its loads to `events`.
    void UsePage(QWebEnginePage* page, const WebViewEvents& events);

private:
    std::unique_ptr<QWebEngineProfile> profile_;
};

WebView* MakeBrowserView(const QString& userAgent, WebViewEvents events);
WebView* MakePreviewView(std::function<QByteArray()> page, WebViewEvents events);
// The preview's scheme, which the engine learns of only before it starts.
void RegisterPreviewScheme();
