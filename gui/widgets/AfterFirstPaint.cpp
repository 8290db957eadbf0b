#include "widgets/AfterFirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// Watches the paint events of the widget it belongs to. After the first, a timer of no delay
// runs the work: such a timer fires once the events already waiting, the window system's among
// them, have all been handled.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget* painted, std::function<void()> work)
        : QObject(painted)
        , work_(std::move(work))
    {
        painted->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, parent(), std::move(work_));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> work_;
};

} // namespace

void AfterFirstPaint(QWidget* painted, std::function<void()> work)
{
    new FirstPaintWatch(painted, std::move(work));
}
