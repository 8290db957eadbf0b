/*
 * Collects printable keys for a very long line and inserts them as one edit. A zero-interval
 * timer, restarted by each Add(), calls `finish` once the event loop comes round to it.
 */
#include "editor/TypingBatch.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <algorithm>
#include <utility>

namespace {

// A line this long takes milliseconds to lay out again, which a typist's keys can outrun.
constexpr int LongLine = 50000;

} // namespace

TypingBatch::TypingBatch(QPlainTextEdit& editor, std::function<void()> finish)
    : editor_(editor)
{
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, &editor, std::move(finish));
}

bool TypingBatch::Takes(const QKeyEvent* e) const
{
    const QString text = e->text();
    if (text.isEmpty() || editor_.isReadOnly() || editor_.overwriteMode() || editor_.textCursor().hasSelection()
        || (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    if (!std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }))
        return false;
    // Once a key waits, later ones that pass the tests above join it whatever the line's length;
    // typed directly, they would get in ahead of it.
    return !typed_.isEmpty() || editor_.textCursor().block().length() > LongLine;
}

void TypingBatch::Add(const QString& text)
{
    if (typed_.isEmpty())
        typedAt_ = editor_.textCursor();
    typed_ += text;
    timer_.start();
}

void TypingBatch::Finish()
{
    timer_.stop();
    if (typed_.isEmpty())
        return;
    const bool caretThere = editor_.textCursor() == typedAt_;
    // Both members are emptied before the insertion takes place, so a Finish() called from within
    // that edit finds nothing waiting.
    QTextCursor at = std::exchange(typedAt_, {});
    at.insertText(std::exchange(typed_, {}));
    if (caretThere)
        editor_.ensureCursorVisible();
}
