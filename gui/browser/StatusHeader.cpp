/*
 * Shows texts as the sections of a header view over a model without rows, which holds the texts,
 * and cuts a section back when it is resized past its maximum.
 */
#include "browser/StatusHeader.h"

#include <QStandardItemModel>

StatusHeader::StatusHeader(const QVector<SectionLayout>& sections, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
    , model_(new QStandardItemModel(0, int(sections.size()), this))
    , sections_(sections)
{
    // The sections come from the model's columns, so it must be set before any is resized.
    setModel(model_);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSectionsClickable(false);
    setStretchLastSection(false);
    for (int i = 0; i < sections.size(); ++i) {
        model_->setHeaderData(i, Qt::Horizontal, QString());
        resizeSection(i, sections.at(i).width);
    }
    // Connected after the starting widths are set, so those are not checked.
    connect(this, &QHeaderView::sectionResized, this, &StatusHeader::KeepWithinMaximum);
}

QString StatusHeader::sectionText(int index) const
{
    return model_->headerData(index, Qt::Horizontal).toString();
}

void StatusHeader::setSectionText(int index, const QString& text)
{
    model_->setHeaderData(index, Qt::Horizontal, text);
}

// Dragging a section with maximum 500 to 600 resizes it to 500; that signals again, but 500 is not
// above the maximum, so it stops there.
void StatusHeader::KeepWithinMaximum(int index, int, int newSize)
{
    const int maximum = sections_.at(index).maximumWidth;
    if (newSize > maximum)
        resizeSection(index, maximum);
}
