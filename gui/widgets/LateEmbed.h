#pragma once
// A place in a window for a web view that is made only when first needed and joins the window
// only when the place is first shown. Making a web view starts the web engine, whose processes
// take a good part of a second of work; and a web view draws through OpenGL, so a window that
// holds one, even hidden, puts every repaint (each blink of the editor's caret) through OpenGL
// too. Until the user opens the browser or the preview, the view stays outside the window, where
// it still loads pages and sends its signals.

#include <QPointer>
#include <QWidget>

#include <functional>

class LateEmbed : public QWidget {
    Q_OBJECT
public:
    // `make` makes the content, with no parent; this place deletes it if it never joined.
    explicit LateEmbed(std::function<QWidget*()> make, QWidget* parent = nullptr);
    ~LateEmbed() override;

    // The content, made now if it was not yet.
    QWidget* Content();
    bool HasContent() const { return content_ != nullptr; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::function<QWidget*()> make_;
    QPointer<QWidget> content_;
    bool embedded_ = false;
};
