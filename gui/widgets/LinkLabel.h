#pragma once
// A label that reads as a link: blue and underlined with the hand cursor, red while the mouse is
// over it; a left click reports `clicked`.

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

private:
    void SetColour(Qt::GlobalColor colour);
};
