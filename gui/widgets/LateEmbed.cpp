/*
 * View() or the first show, whichever comes first, makes the content through Content(). It joins
 * the layout only in showEvent. A failed load leaves a notice for good, with no second try.
 */
#include "widgets/LateEmbed.h"

#include "widgets/WebEngine.h"

#include <QLabel>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

QWidget* MissingNotice(const QString& error)
{
    auto* notice = new QLabel(u"Веб-движок не загружен: %1"_s.arg(error));
    notice->setObjectName(u"WebEngineMissing"_s);
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    notice->setMargin(12);
    return notice;
}

} // namespace

LateEmbed::LateEmbed(std::function<WebView*(WebEngine&)> make, const QString& name, QWidget* parent)
    : QWidget(parent)
    , make_(std::move(make))
    , name_(name)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

LateEmbed::~LateEmbed()
{
    // Content never shown is not in the layout yet, so it is deleted here explicitly.
    delete content_;
}

WebView* LateEmbed::View()
{
    Content();
    // Deleting the widget clears content_ but not view_, which would then dangle.
    return content_ ? view_ : nullptr;
}

QWidget* LateEmbed::Content()
{
    if (content_ || !make_)
        return content_;
    QString error;
    if (WebEngine* engine = WebEngine::Get(error)) {
        // Emptied before the call, so a nested Content() returns null instead of making a second
        // view.
        view_ = std::exchange(make_, nullptr)(*engine);
        content_ = view_->Widget();
        content_->setObjectName(name_);
    } else {
        make_ = nullptr;
        content_ = MissingNotice(error);
    }
    setFocusProxy(content_);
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
