/*
 * Answers Qt's accessibility query for one window class, matched by its exact name, with an
 * interface that is invalid and invisible; for other classes it returns null, so Qt asks the next
 * factory.
 */
#include "widgets/OffscreenWindowAccessible.h"

namespace {

QAccessibleInterface* Factory(const QString& className, QObject*)
{
    return className == QLatin1String("QQuickWidgetOffscreenWindow") ? new OffscreenWindowAccessible : nullptr;
}

} // namespace

// Qt asks the factory installed last first.
void OffscreenWindowAccessible::Register()
{
    // Taken out first so that a repeated call puts the factory in last place again.
    QAccessible::removeFactory(Factory);
    QAccessible::installFactory(Factory);
}

QAccessible::State OffscreenWindowAccessible::state() const
{
    QAccessible::State state;
    state.invisible = true;
    return state;
}
