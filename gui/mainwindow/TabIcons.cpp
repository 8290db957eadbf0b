/*
 * Paints the two tab icons with code instead of loading pictures. An icon engine holds a drawing
 * function, maps its 16 by 16 units onto the rectangle asked for and runs it; a request for a
 * pixmap goes through the same painting. The two public functions each pair the engine with one
 * drawing and give it to a QIcon, which then owns it.
 */
#include "mainwindow/TabIcons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <utility>

namespace {

constexpr qreal Grid = 16; // the drawings' own units, scaled to the size asked for

class DrawnIcon final : public QIconEngine {
public:
    explicit DrawnIcon(std::function<void(QPainter&)> draw)
        : draw_(std::move(draw))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        // Grid is a qreal, so the division keeps fractions: 24 pixels give a scale of 1.5. Pen
        // widths scale as well.
        painter->scale(rect.width() / Grid, rect.height() / Grid);
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.4);
        draw_(*painter);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // A new pixmap's contents are undefined, so it is cleared before the drawing, which leaves
        // the corners uncovered.
        QPixmap picture(size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        paint(&painter, picture.rect(), mode, state);
        return picture;
    }

    QIconEngine* clone() const override { return new DrawnIcon(draw_); }

private:
    std::function<void(QPainter&)> draw_;
};

void DrawPage(QPainter& painter)
{
    QPainterPath sheet;
    sheet.moveTo(3, 1);
    sheet.lineTo(10, 1);
    sheet.lineTo(13, 4);
    sheet.lineTo(13, 15);
    sheet.lineTo(3, 15);
    sheet.closeSubpath();
    painter.setPen(QPen(QColor(80, 80, 80), 1));
    painter.setBrush(Qt::white);
    painter.drawPath(sheet);
    painter.drawPolyline(QPolygonF({{10, 1}, {10, 4}, {13, 4}}));
    painter.setPen(QPen(QColor(40, 90, 170), 1));
    painter.drawLine(QPointF(5, 7), QPointF(11, 7));
    painter.drawLine(QPointF(5, 9.5), QPointF(11, 9.5));
    painter.drawLine(QPointF(5, 12), QPointF(9, 12));
}

void DrawGlobe(QPainter& painter)
{
    const QPointF centre(8, 8);
    painter.setPen(QPen(QColor(28, 79, 140), 1));
    painter.setBrush(QColor(156, 200, 240));
    painter.drawEllipse(centre, 6.5, 6.5);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, 3, 6.5);
    painter.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    // The ends lie on the outline: 3.5 from the centre, a circle of radius 6.5 is about 5.5 wide
    // each way, from 2.5 to 13.5.
    painter.drawLine(QPointF(2.5, 4.5), QPointF(13.5, 4.5));
    painter.drawLine(QPointF(2.5, 11.5), QPointF(13.5, 11.5));
}

} // namespace

QIcon PageIcon()
{
    return QIcon(new DrawnIcon(DrawPage));
}

QIcon GlobeIcon()
{
    return QIcon(new DrawnIcon(DrawGlobe));
}
