#pragma once
// The preview beside the editor: the page drawn by the web engine as the site would show it,
// redrawn shortly after every change and following the caret. It is locked down: JavaScript is
// off in its page, the document forbids scripts and loads, every request its engine makes but
// the one for the page itself is refused and logged, and a link click never moves it but is
// handed over.

#include "markup/PageHtml.h"

#include <QList>
#include <QSplitter>
#include <QUrl>

class QTimer;
class LateEmbed;
class TMemo;
class WebEngine;
class WebView;

// The editor page's splitter: the editor on the left, the preview on the right while it is on.
class PreviewSplitter : public QSplitter {
    Q_OBJECT
public:
    // The pause after a change before the preview redraws, in ms. The last change is on screen
    // within 150 ms: this pause, the build and the engine's drawing.
    static constexpr int RedrawDelay = 60;

    // Takes `memo` as its left side.
    PreviewSplitter(TMemo* memo, QWidget* parent);
    ~PreviewSplitter() override;

    void SetPreview(bool on);
    bool IsPreviewOn() const;
    // The editor's share of the width, in percent: kept while the preview is off.
    int EditorShare() const;
    void SetEditorShare(int percent);

    // Loads `html` into the view whole, as a redraw does when it cannot change the shown page in
    // place.
    void ShowPage(const QByteArray& html);

    // The preview's web view, made now if it was not yet (which starts the web engine): the
    // preview makes it as it is first switched on. Null when the engine cannot be loaded (the
    // preview then says why in its place).
    WebView* View();
    LateEmbed* ViewPlace = nullptr; // holds the view in the splitter
    QList<QUrl> Refused;            // every request of the page that was refused

signals:
    // An http or https link was clicked in the preview.
    void browse(const QUrl& url);
    // A mailto: link was clicked in the preview.
    void mail(const QUrl& url);
    // A redraw is on screen, showing the page as it was when the redraw began.
    void redrawn();

private:
    void ScheduleRedraw();
    void Redraw();
    bool UpdateParts(const std::u16string& html, const std::vector<ov::Span>& parts);
    void FollowCaret(const QString& change);
    void OpenLink(const QUrl& url);
    WebView* MakeView(WebEngine& engine);

    TMemo* memo_;
    ov::PageHtmlBuilder builder_;
    QByteArray served_;       // the page the view is given when it asks for PreviewPageUrl
    QTimer* redrawTimer_;
    int share_ = 50;
    QPointF scroll_;
    // The document the view shows or is loading, and where its parts stand; none when unknown.
    std::u16string shown_;
    std::vector<ov::Span> shownParts_;
    bool pageReady_ = false; // the view holds a loaded document to change in place
};
