#pragma once
// Answers the next modal dialog of a kind as soon as it opens, as a user would.

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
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

// Picks `path` in the next file dialog. selectFile goes to the file's folder but leaves the name
// box alone once the box has the keyboard, and the dialog then has no file to accept and stays
// open; so the name is also put in the box, as a user types it.
inline void AnswerFileDialog(QObject* context, const QString& path)
{
    AnswerModal<QFileDialog>(context, [path](QFileDialog* dialog) {
        dialog->selectFile(path);
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(QFileInfo(path).fileName());
        QMetaObject::invokeMethod(dialog, "accept");
    });
}
