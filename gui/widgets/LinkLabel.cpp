/*
 * Turns a plain label into something that can be pressed. A left-button release, the Space key and
 * a screen reader's press action all end in the one `clicked` signal, so a listener need not know
 * which was used. The link's colour lives in the widget's palette and is switched as the mouse
 * enters and leaves. The focus rectangle is drawn over the label's own painting.
 */
#include "widgets/LinkLabel.h"

#include "widgets/AccessibleFactory.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

using namespace Qt::StringLiterals;

namespace {

// Screen readers see a link named by its text that they can press.
class LinkAccessible final : public QAccessibleWidget {
public:
    explicit LinkAccessible(LinkLabel* link)
        : QAccessibleWidget(link, QAccessible::Link)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        // The label's text stands in only where the base class has no name to give, so an
        // accessible name set on the label wins.
        return t == QAccessible::Name && own.isEmpty() ? static_cast<QLabel*>(widget())->text() : own;
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            emit static_cast<LinkLabel*>(widget())->clicked();
        else
            QAccessibleWidget::doAction(action);
    }
};

} // namespace

LinkLabel::LinkLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    InstallAccessibleFor<LinkLabel, LinkAccessible>();
    QFont linkFont(u"Tahoma"_s, 9);
    linkFont.setUnderline(true);
    setFont(linkFont);
    setCursor(Qt::PointingHandCursor);
    // Tab alone brings the focus here; a mouse click leaves it in the field the user was in.
    setFocusPolicy(Qt::TabFocus);
    SetColour(Qt::blue);
    // Comes after the font is set, because the size is measured from the text in that font.
    adjustSize();
}

void LinkLabel::enterEvent(QEnterEvent* event)
{
    SetColour(Qt::red);
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event)
{
    SetColour(Qt::blue);
    QLabel::leaveEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget where the button went down, even when the mouse has left
    // it; dragging off the link before letting go therefore cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

// Space follows the link; Enter stays with the dialog's default button.
void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier)
        emit clicked();
    else
        QLabel::keyPressEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QStyleOptionFocusRect option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void LinkLabel::SetColour(Qt::GlobalColor colour)
{
    // A copy of the whole palette is changed and set back, so the other colour roles keep their
    // values.
    QPalette linkPalette = palette();
    linkPalette.setColor(QPalette::WindowText, colour);
    setPalette(linkPalette);
}
