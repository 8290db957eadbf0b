#pragma once
// Qt's quick widgets, which draw the web views, render into a window of their own that never
// shows; screen readers would list it beside the main window as a top-level window "Offscreen".
// Its interface here stands for no object, which keeps it out of the application's windows.

#include <QAccessibleInterface>

class OffscreenWindowAccessible final : public QAccessibleInterface {
public:
    // Makes Qt ask this class first for the interface of those windows. Qt Quick puts its own
    // question first when it makes its first window, so this is called again after that.
    static void Register();

    bool isValid() const override { return false; }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text) const override { return {}; }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::NoRole; }
    QAccessible::State state() const override;
};
