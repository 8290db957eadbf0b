#pragma once
// What screen readers see of a tab bar: one page tab per tab, named by its accessible tab name or
// else its caption, and a hidden tab marked invisible (Qt's own interface shows it as showing).
// The tabs keep the tab bar's indices, which Qt's focus and selection events refer to.

#include <QAccessibleWidget>

#include <map>

class QTabBar;

class TabBarAccessible final : public QAccessibleWidget {
public:
    explicit TabBarAccessible(QTabBar* bar);
    ~TabBarAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    QTabBar* Bar() const;

    mutable std::map<int, QAccessible::Id> tabs_;
};
