#include "markup/MarkupCheck.h"

#include "editor/TMemo.h"
#include "texts/Strings.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/Utf16.h"

#include <QAction>
#include <QMessageBox>
#include <QTextDocument>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int CountPanel = 3;

// The messages are literals that live as long as the program, so they are shown without a copy:
// a long page may have tens of thousands of problems, each marked with its message.
QString Message(const ov::Problem& problem)
{
    const std::u16string_view text = ov::ProblemMessage(problem);
    return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}
} // namespace

void SelectSpan(TMemo& memo, ov::Span span)
{
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(int(span.begin));
    cursor.setPosition(int(span.end), QTextCursor::KeepAnchor);
    memo.setTextCursor(cursor);
}

MarkupCheck::MarkupCheck(QWidget* window, TMemo* memo, PanelStatusBar* bar, QAction* nextProblem, int pauseMs)
    : QObject(window)
    , window_(window)
    , memo_(memo)
    , bar_(bar)
{
    pause_.setSingleShot(true);
    pause_.setInterval(pauseMs);
    pause_.callOnTimeout(this, &MarkupCheck::Check);
    slice_.setSingleShot(true);
    slice_.setInterval(0);
    slice_.callOnTimeout(this, &MarkupCheck::ReadSlice);
    connect(memo_->document(), &QTextDocument::contentsChange, this, [this](int from, int removed, int added) {
        chain_.Edit(std::size_t(from), std::size_t(removed), std::size_t(added));
        current_ = false;
        pause_.start();
    });
    connect(nextProblem, &QAction::triggered, this, &MarkupCheck::OnNextProblem);
    Check();
}

// The editor's copy of the text has U+2029 between lines, a line break to the reader like any
// other, and offsets there are offsets in the document. Only what the edits since the last check
// can have changed is read again, in slices, so that neither a key nor a newly opened page of any
// size waits for the whole text to be read.
void MarkupCheck::Check()
{
    pause_.stop();
    ReadSlice();
}

void MarkupCheck::ReadSlice()
{
    const std::optional<std::u16string_view> text = memo_->RawTextSoon();
    if (text && chain_.Read(*text, SliceCharacters))
        Publish();
    else
        slice_.start();
}

void MarkupCheck::Publish()
{
    problems_ = chain_.Problems();
    QList<ProblemMark> marks;
    marks.reserve(qsizetype(problems_.size()));
    for (const ov::Problem& problem : problems_)
        marks.append({int(problem.span.begin), int(problem.span.end), Message(problem)});
    memo_->SetProblemMarks(std::move(marks));
    ShowCount(problems_.size());
    current_ = true;
}

void MarkupCheck::OnNextProblem()
{
    if (!current_) {
        pause_.stop();
        slice_.stop();
        chain_.Read(memo_->RawText(), std::size_t(-1));
        Publish();
    }
    if (problems_.empty()) {
        QMessageBox::information(window_, QtText(Strings::ApplicationTitle), u"Ошибок разметки нет"_s);
        return;
    }
    lastShown_ = NextIndex();
    SelectSpan(*memo_, problems_[lastShown_].span);
    memo_->UpdateCaretStatus();
    ShowMessage(Message(problems_[lastShown_]));
}

// The problem selected by the last move gives way to the one after it in the list (problems of
// one tag may share a span); otherwise the first that starts at or after the caret; after the
// last, the first.
std::size_t MarkupCheck::NextIndex() const
{
    const QTextCursor cursor = memo_->textCursor();
    const ov::Span selected{std::size_t(cursor.selectionStart()), std::size_t(cursor.selectionEnd())};
    if (lastShown_ < problems_.size() && problems_[lastShown_].span == selected)
        return (lastShown_ + 1) % problems_.size();
    const auto next = std::find_if(problems_.begin(), problems_.end(),
                                   [&](const ov::Problem& p) { return p.span.begin >= selected.begin; });
    return next == problems_.end() ? 0 : std::size_t(next - problems_.begin());
}

// Short enough for the narrow panel; its tool tip says it in full.
void MarkupCheck::ShowCount(std::size_t count)
{
    const QString number = QString::number(count);
    bar_->setPanelText(CountPanel, count == 0 ? QString() : number + u" ош."_s);
    bar_->setPanelToolTip(CountPanel, count == 0 ? QString() : u"Ошибок разметки: "_s + number);
}

// In the status bar for a while; in a message box when the status bar is hidden.
void MarkupCheck::ShowMessage(const QString& message)
{
    if (bar_->isVisible())
        bar_->showMessage(message, PanelStatusBar::MessageShownMs);
    else
        QMessageBox::information(window_, QtText(Strings::ApplicationTitle), message);
}
