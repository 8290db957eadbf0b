#pragma once
// Gives widgets of one class an accessible interface of our own.

#include <QAccessible>

// Makes Qt build an `Interface` (constructed from the widget) for every `Widget`; once is enough.
template <class Widget, class Interface>
void InstallAccessibleFor()
{
    static const bool installed = [] {
        QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
            auto* widget = qobject_cast<Widget*>(object);
            return widget ? new Interface(widget) : nullptr;
        });
        return true;
    }();
    Q_UNUSED(installed);
}
