#pragma once
// A label that reads as a link: blue and underlined with the hand cursor, red while the mouse is
// over it; a left click, or Space while Tab has brought the keyboard to it, reports `clicked`.

#include <QLabel>

class LinkLabel final : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& text, QWidget* parent);

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetColour(Qt::GlobalColor colour);
};
