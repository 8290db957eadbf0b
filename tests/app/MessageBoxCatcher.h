#pragma once
// Answers every modal message box that opens while it lives and keeps "caption: text" of each,
// so tests can drive commands that report through message boxes.

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

class MessageBoxCatcher : public QObject {
public:
    MessageBoxCatcher()
    {
        timer_.callOnTimeout(this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen << box->windowTitle() + QStringLiteral(": ") + box->text();
                box->done(QMessageBox::Ok);
            }
        });
        timer_.start(5);
    }

    QStringList seen;

private:
    QTimer timer_;
};
