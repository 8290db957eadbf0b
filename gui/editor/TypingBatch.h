#pragma once
// Keys typed on a long line, held back until the keys that came together are in and then typed
// as one edit: there each edit lays the whole line out again, which takes milliseconds that a
// typist's keys can outrun. They go in where they were typed, at a place that moves with edits
// made meanwhile, wherever the caret is by then.

#include <QString>
#include <QTextCursor>
#include <QTimer>

#include <functional>

class QKeyEvent;
class QPlainTextEdit;

class TypingBatch {
public:
    // `finish` is called once the keys that came together are in; it is to call Finish().
    TypingBatch(QPlainTextEdit& editor, std::function<void()> finish);

    // Whether `e` waits here: a printable key with no selection to replace, typed into a long
    // line or after keys still waiting. What such keys do together is what each would do in turn.
    bool Takes(const QKeyEvent* e) const;
    void Add(const QString& text);
    // Types the waiting keys in, if there are any.
    void Finish();

private:
    QPlainTextEdit& editor_;
    QString typed_;
    QTextCursor typedAt_; // where typed_ goes: it moves with edits made meanwhile
    QTimer timer_;
};
