#pragma once
// Answers the next modal dialog of a kind as soon as it opens, as a user would.

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <functional>

template <class Dialog>
void AnswerModal(QObject* context, const std::function<void(Dialog*)>& answer)
{
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [timer, answer] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        answer(dialog);
    });
    timer->start(5);
}

// Picks `path` in the next file dialog.
inline void AnswerFileDialog(QObject* context, const QString& path)
{
    AnswerModal<QFileDialog>(context, [path](QFileDialog* dialog) {
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}
