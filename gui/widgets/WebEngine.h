#pragma once
// Web pages in the window, as the browser page and the preview see them. The web engine behind
// them lives in a module of its own (gui/webengine), loaded when the first view is made: the
// engine's libraries are a good part of a start-up's work, and a window that never shows a web
// page never loads them. These classes are all the two sides share, so the module needs nothing
// of the program but Qt.

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// The address the preview's page is served at, of a scheme of the preview's own: the engine takes
// a page of any size from it, where a data: address holds at most 2 MB.
inline constexpr char PreviewScheme[] = "orvanta-preview";
inline QUrl PreviewPageUrl()
{
    return QUrl(QString::fromLatin1(PreviewScheme) + QStringLiteral(":page"));
}

// What a view tells whoever made it; any of them may be left empty.
struct WebViewEvents {
    std::function<void()> loadStarted = {};
    std::function<void(int percent)> loadProgress = {};
    std::function<void(bool ok)> loadFinished = {};
    // Every navigation of the browser's view, frames included, as it goes ahead.
    std::function<void(const QUrl& url)> navigationRequested = {};
    // A link clicked in the preview, which the preview does not follow.
    std::function<void(const QUrl& url)> linkClicked = {};
    // A request of the preview's page that was refused.
    std::function<void(const QUrl& url)> requestRefused = {};
};

class WebView {
public:
    virtual ~WebView() = default;

    // The view's widget, which owns this object: deleting it deletes the view.
    virtual QWidget* Widget() = 0;
    virtual void Load(const QUrl& url) = 0;
    virtual void Back() = 0;
    virtual void Forward() = 0;
    virtual void Reload() = 0;
    virtual void Stop() = 0;
    virtual QPointF ScrollPosition() const = 0;
    // Runs `script` in a world of the program's own, which the page's scripts (if any run) do not
    // see; `done` is called once it has run.
    virtual void RunScript(const QString& script, std::function<void()> done) = 0;
};

class WebEngine {
public:
    // The engine, its module loaded on the first call; null when it cannot be loaded, with the
    // reason in `error`.
    static WebEngine* Get(QString& error);

    // An off-the-record view that browses with `userAgent`.
    virtual WebView* MakeBrowserView(const QString& userAgent, WebViewEvents events) = 0;
    // A locked-down view of the preview's page: JavaScript is off, `page` gives the HTML served at
    // PreviewPageUrl, every other request is refused, and only loading that address moves it.
    virtual WebView* MakePreviewView(std::function<QByteArray()> page, WebViewEvents events) = 0;

protected:
    ~WebEngine() = default;
};

// The module's one entry, an extern "C" function of this name and type.
using WebEngineEntry = WebEngine* (*)();
inline constexpr char WebEngineEntryName[] = "OrvantaWebEngine";
