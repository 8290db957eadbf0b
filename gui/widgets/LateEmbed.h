#pragma once
// A place in a window for a web view that is made only when first needed and joins the window
// only when the place is first shown. Making a web view loads and starts the web engine, whose
// processes take a good part of a second of work; and a web view draws through OpenGL, so a window
// that holds one, even hidden, puts every repaint (each blink of the editor's caret) through
// OpenGL too. Until the user opens the browser or the preview, the view stays outside the window,
// where it still loads pages and sends its events. Where the engine cannot be loaded, the place
// says why instead.

#include <QPointer>
#include <QWidget>

#include <functional>

class WebEngine;
class WebView;

class LateEmbed : public QWidget {
    Q_OBJECT
public:
    // `make` makes the view on the engine; the view is named `name`.
    LateEmbed(std::function<WebView*(WebEngine&)> make, const QString& name, QWidget* parent);
    // Deletes the view. Its owner deletes the place before its own parts, which the view's events
    // may reach.
    ~LateEmbed() override;

    // The view, made now if it was not yet; null when the engine cannot be loaded.
    WebView* View();
    bool HasContent() const { return content_ != nullptr; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* Content();

    std::function<WebView*(WebEngine&)> make_;
    QString name_;
    QPointer<QWidget> content_;
    WebView* view_ = nullptr; // content_'s own, when the content is the view
    bool embedded_ = false;
};
