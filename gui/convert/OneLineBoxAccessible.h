#pragma once
// What screen readers see of a OneLineBox: an editable text, named like any field, whose text,
// caret and selection they read through the text interface, a piece at a time, and whose changes
// are announced. Nothing here lays out more of the text than the box shows.

#include <QAccessibleWidget>

class OneLineBox;

class OneLineBoxAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit OneLineBoxAccessible(OneLineBox* box);

    // Tell the screen reader what an edit did, and where the caret and the selection went.
    static void AnnounceEdit(OneLineBox* box, qsizetype at, const QString& removed, const QString& inserted);
    static void AnnounceCaret(OneLineBox* box);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;

    void selection(int index, int* start, int* end) const override;
    int selectionCount() const override;
    void addSelection(int start, int end) override;
    void removeSelection(int index) override;
    void setSelection(int index, int start, int end) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int start, int end) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int start, int end) override;
    QString attributes(int offset, int* start, int* end) const override;

private:
    OneLineBox* Box() const;
};
