#include "editor/PanelStatusBar.h"

#include <QLabel>

using namespace Qt::StringLiterals;

PanelStatusBar::PanelStatusBar(const QVector<PanelSpec>& panels, QWidget* parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(true);
    for (const PanelSpec& entry : panels) {
        auto* label = new QLabel(this);
        label->setObjectName(u"Panel%1"_s.arg(panels_.size()));
        label->setTextFormat(Qt::PlainText); // a path holding "<b>" is shown as it is
        label->setFixedWidth(entry.width);
        label->setAlignment(entry.alignment | Qt::AlignVCenter);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        addWidget(label);
        panels_.append(label);
    }
}

QString PanelStatusBar::panelText(int index) const
{
    return panels_.at(index)->text();
}

void PanelStatusBar::setPanelText(int index, const QString& text)
{
    panels_.at(index)->setText(text);
}

void PanelStatusBar::setPanelToolTip(int index, const QString& text)
{
    panels_.at(index)->setToolTip(text);
}
