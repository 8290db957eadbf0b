#include "widgets/CaptionRoom.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

using namespace Qt::StringLiterals;

namespace {
// Icon, minimise, maximise and close, with a little room between them: line heights of the font.
constexpr int TitleButtonRoom = 7;
const char* const RoomGiven = "ovCaptionRoom";
} // namespace

CaptionRoom::CaptionRoom(QObject* parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
}

int CaptionRoom::Needed(const QMessageBox& box)
{
    QFont title = box.font();
    title.setBold(true);
    const QFontMetrics metrics(title);
    return metrics.horizontalAdvance(box.windowTitle()) + TitleButtonRoom * metrics.height();
}

// The box fixes its own size when it is shown, from the least width of its layout; a row as wide
// as the caption needs, across the whole layout, is added just before.
bool CaptionRoom::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::Show)
        return false;
    auto* box = qobject_cast<QMessageBox*>(watched);
    auto* grid = box ? qobject_cast<QGridLayout*>(box->layout()) : nullptr;
    if (!grid || box->property(RoomGiven).toBool())
        return false;
    box->setProperty(RoomGiven, true);
    grid->addItem(new QSpacerItem(Needed(*box), 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0,
                  1, grid->columnCount());
    return false;
}
