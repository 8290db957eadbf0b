#include "editor/PanelStatusBar.h"

#include <QLabel>
#include <QLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
constexpr int FirstPanelMinimum = 60;
}

PanelStatusBar::PanelStatusBar(const QVector<PanelSpec>& panels, QWidget* parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(true);
    if (!panels.isEmpty())
        firstWidth_ = panels.first().width;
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

// The first panel gives up width in a bar too narrow for all of them, so the others stay whole
// and in view; it never grows past its own width. The bar asks the window for no more room than
// the first panel needs at its narrowest.
QSize PanelStatusBar::minimumSizeHint() const
{
    QSize size = QStatusBar::minimumSizeHint();
    if (!panels_.isEmpty())
        size.rwidth() -= panels_.first()->minimumWidth() - FirstPanelNarrowest();
    return size;
}

void PanelStatusBar::resizeEvent(QResizeEvent* e)
{
    QStatusBar::resizeEvent(e);
    FitFirstPanel();
}

// Showing the bar may show its size grip, which takes room of its own.
void PanelStatusBar::showEvent(QShowEvent* e)
{
    QStatusBar::showEvent(e);
    FitFirstPanel();
}

void PanelStatusBar::FitFirstPanel()
{
    if (panels_.isEmpty())
        return;
    QLabel* first = panels_.first();
    const int rest = layout()->minimumSize().width() - first->minimumWidth();
    const int width = std::clamp(this->width() - rest, FirstPanelNarrowest(), firstWidth_);
    if (width != first->minimumWidth())
        first->setFixedWidth(width);
}

int PanelStatusBar::FirstPanelNarrowest() const
{
    return std::min(firstWidth_, FirstPanelMinimum);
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
