/*
 * Makes the content at most once through the stored maker, and hands it to this widget's layout on
 * the first show, from when Qt's parent-child tree owns it.
 */
#include "widgets/LateEmbed.h"

#include <QVBoxLayout>

#include <utility>

LateEmbed::LateEmbed(std::function<QWidget*()> make, QWidget* parent)
    : QWidget(parent)
    , make_(std::move(make))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

LateEmbed::~LateEmbed()
{
    // content_ is a QPointer, so content destroyed elsewhere reads as null and the delete does
    // nothing.
    if (!embedded_)
        delete content_;
}

QWidget* LateEmbed::Content()
{
    if (!content_ && make_) {
        // make_ is emptied before it runs, so a maker that returns null is not tried again.
        content_ = std::exchange(make_, nullptr)();
        setFocusProxy(content_);
    }
    return content_;
}

void LateEmbed::showEvent(QShowEvent* e)
{
    if (!embedded_ && Content()) {
        embedded_ = true;
        layout()->addWidget(content_);
        content_->show();
    }
    QWidget::showEvent(e);
}
