#pragma once
// A place in a window for a web view that joins the window only when the place is first shown.
// A web view draws through OpenGL, and a window that holds one, even hidden, puts every repaint
// (each blink of the editor's caret) through OpenGL too; until the user opens the browser or the
// preview, the view stays outside the window, where it still loads pages and sends its signals.

#include <QPointer>
#include <QWidget>

class LateEmbed : public QWidget {
    Q_OBJECT
public:
    // `content` has no parent; this place deletes it if it never joined and is still there.
    explicit LateEmbed(QWidget* content, QWidget* parent = nullptr);
    ~LateEmbed() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QPointer<QWidget> content_;
    bool embedded_ = false;
};
