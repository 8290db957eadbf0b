#include "widgets/PanelStatusBar.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
constexpr int FirstPanelMinimum = 60;

// The width that shows all of a panel's text with half an "x" of room on either side. The
// label's own size hint cannot tell: it is never less than the width the panel has now.
int WholeTextWidth(const QLabel& panel)
{
    const QFontMetrics metrics = panel.fontMetrics();
    const QMargins frame = panel.contentsMargins();
    return metrics.horizontalAdvance(panel.text()) + metrics.horizontalAdvance(u'x') + frame.left() + frame.right()
        + 2 * panel.margin();
}
} // namespace

PanelStatusBar::PanelStatusBar(const QVector<PanelLayout>& panels, QWidget* parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(true);
    for (const PanelLayout& entry : panels) {
        ownWidths_.append(entry.width);
        names_.append(entry.name);
        auto* label = new QLabel(this);
        label->setAccessibleName(entry.name);
        label->setObjectName(u"Panel%1"_s.arg(panels_.size()));
        label->setTextFormat(Qt::PlainText); // a path holding "<b>" is shown as it is
        label->setFixedWidth(entry.width);
        label->setAlignment(entry.alignment | Qt::AlignVCenter);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        AddPanel(label);
    }
    // Takes the room right of the last panel, so the panels stay side by side from the left.
    addPermanentWidget(new QWidget(this), 1);
}

// A message shown in the bar takes the place of the first panel, which keeps its room meanwhile;
// the panels after it (the caret's row and column among them) stay in view.
void PanelStatusBar::AddPanel(QLabel* label)
{
    if (panels_.isEmpty()) {
        QSizePolicy policy = label->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        label->setSizePolicy(policy);
        addWidget(label);
    } else {
        addPermanentWidget(label);
    }
    panels_.append(label);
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

// The layout has just taken the panels' new widths: the bar is laid out anew.
bool PanelStatusBar::event(QEvent* e)
{
    const bool handled = QStatusBar::event(e);
    if (e->type() == QEvent::LayoutRequest)
        FitFirstPanel();
    return handled;
}

void PanelStatusBar::FitFirstPanel()
{
    if (panels_.isEmpty())
        return;
    QLabel* first = panels_.first();
    const int rest = layout()->minimumSize().width() - first->minimumWidth();
    const int width = std::clamp(this->width() - rest, FirstPanelNarrowest(), ownWidths_.first());
    if (width != first->minimumWidth()) {
        first->setFixedWidth(width);
        layout()->activate(); // the others move at once, not a pass of the event loop later
    }
}

int PanelStatusBar::FirstPanelNarrowest() const
{
    return std::min(ownWidths_.first(), FirstPanelMinimum);
}

QString PanelStatusBar::panelText(int index) const
{
    return panels_.at(index)->text();
}

// A panel after the first widens to show the whole of its text (a row number of six digits, a
// count of many problems) and narrows back to its own width.
void PanelStatusBar::setPanelText(int index, const QString& text)
{
    QLabel* panel = panels_.at(index);
    panel->setText(text);
    if (const QString& name = names_.at(index); !name.isEmpty())
        panel->setAccessibleName(text.isEmpty() ? name : name + u": "_s + text);
    if (index == 0)
        return;
    const int width = std::max(ownWidths_.at(index), WholeTextWidth(*panel));
    if (width != panel->minimumWidth())
        panel->setFixedWidth(width); // the first panel is fitted once the bar is laid out anew
}

void PanelStatusBar::setPanelToolTip(int index, const QString& text)
{
    panels_.at(index)->setToolTip(text);
}
