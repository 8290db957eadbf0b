#include "widgets/LateEmbed.h"

#include <QVBoxLayout>

LateEmbed::LateEmbed(QWidget* content, QWidget* parent)
    : QWidget(parent)
    , content_(content)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setFocusProxy(content);
}

LateEmbed::~LateEmbed()
{
    if (!embedded_)
        delete content_;
}

void LateEmbed::showEvent(QShowEvent* e)
{
    if (!embedded_ && content_) {
        embedded_ = true;
        layout()->addWidget(content_);
        content_->show();
    }
    QWidget::showEvent(e);
}
