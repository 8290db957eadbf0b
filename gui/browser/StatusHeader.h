#pragma once
// A header strip of text sections docked under the browser view. Like a header control, it also
// holds a hint text that other code may set; tool tips are off for it, so the hint is never shown.

#include <QHeaderView>
#include <QString>
#include <QVector>

class QStandardItemModel;

struct SectionLayout {
    int width;
    int maximumWidth;
};

class StatusHeader final : public QHeaderView {
    Q_OBJECT
public:
    StatusHeader(const QVector<SectionLayout>& sections, QWidget* parent = nullptr);

    QString sectionText(int index) const;
    void setSectionText(int index, const QString& text);

    QString hint() const { return hint_; }
    void setHint(const QString& text) { hint_ = text; }

private:
    void KeepWithinMaximum(int index, int oldSize, int newSize);

    QStandardItemModel* model_;
    QVector<SectionLayout> sections_;
    QString hint_;
};
