/*
 * Presents a tab bar to screen readers as a list with one child per tab. A child is made when it
 * is first asked for, registered with Qt, and its id kept in `tabs_` under the tab's index, so
 * later requests get the same interface. The children hold only the bar and an index, and read
 * name, place and state from the bar at each query. Nothing therefore has to be refreshed when a
 * caption or the current tab changes.
 */
#include "widgets/TabBarAccessible.h"

#include <QTabBar>

namespace {

// Stands for a position in the bar, not for a particular tab: once tabs are moved, it describes
// the one now at its index. Check `isValid` before the other queries, which use the bar and index
// as they are.
class TabAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TabAccessible(QTabBar* bar, int index)
        : bar_(bar)
        , index_(index)
    {
    }

    bool isValid() const override { return bar_ && index_ < bar_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return bar_->window()->windowHandle(); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    void setText(QAccessible::Text, const QString&) override {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The press action is reached through this cast; without it Qt would see a tab that cannot
        // be operated.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Description)
            return bar_->tabToolTip(index_);
        if (type != QAccessible::Name)
            return {};
        const QString name = bar_->accessibleTabName(index_);
        // The caption's mnemonic mark is not part of the spoken name: "&Page " is read as "Page".
        return name.isEmpty() ? bar_->tabText(index_).remove(u'&').trimmed() : name;
    }

    QRect rect() const override
    {
        const QRect tab = bar_->tabRect(index_);
        // tabRect is relative to the bar, while accessibility clients expect screen coordinates.
        return QRect(bar_->mapToGlobal(tab.topLeft()), tab.size());
    }

    QAccessible::State state() const override
    {
        // Starts from the bar's own state, so a tab in a hidden bar is invisible too. Focus is
        // then cleared, or each tab of a focused bar would claim it.
        QAccessible::State state = parent()->state();
        state.focused = false;
        state.selectable = true;
        state.selected = index_ == bar_->currentIndex();
        state.disabled = !bar_->isTabEnabled(index_);
        state.invisible = state.invisible || !bar_->isTabVisible(index_);
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            bar_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> bar_;
    int index_;
};

} // namespace

TabBarAccessible::TabBarAccessible(QTabBar* bar)
    : QAccessibleWidget(bar, QAccessible::PageTabList)
{
}

TabBarAccessible::~TabBarAccessible()
{
    // The children were registered with Qt by id, so they are released by id as well.
    for (const auto& [index, id] : tabs_)
        QAccessible::deleteAccessibleInterface(id);
}

QTabBar* TabBarAccessible::Bar() const
{
    return static_cast<QTabBar*>(widget());
}

int TabBarAccessible::childCount() const
{
    return Bar()->count();
}

QAccessibleInterface* TabBarAccessible::child(int index) const
{
    if (index < 0 || index >= Bar()->count())
        return nullptr;
    // The cache is mutable because this const query fills it.
    auto found = tabs_.find(index);
    if (found == tabs_.end())
        found = tabs_.emplace(index, QAccessible::registerAccessibleInterface(new TabAccessible(Bar(), index))).first;
    return QAccessible::accessibleInterface(found->second);
}

int TabBarAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // An interface that `child` did not hand out is not in the cache and gives -1.
    for (const auto& [index, id] : tabs_)
        if (QAccessible::accessibleInterface(id) == child)
            return index;
    return -1;
}
