#pragma once
// Answers every modal message box that opens while it lives and keeps "caption: text" of each,
// so tests can drive commands that report through message boxes.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

class MessageBoxCatcher : public QObject {
public:
    MessageBoxCatcher()
    {
        timer_.callOnTimeout(this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen << box->windowTitle() + QStringLiteral(": ") + box->text();
                defaults << box->standardButton(box->defaultButton());
                widths << box->width();
                Answer(box);
            }
        });
        timer_.start(5);
    }

    QStringList seen;
    // The default button of each box, NoButton when it has none.
    QList<QMessageBox::StandardButton> defaults;
    QList<int> widths; // of each box as shown
    // Buttons to press, one per box in turn; NoButton presses Enter, which takes the default
    // button. With none left a box is closed with Ok.
    QList<QMessageBox::StandardButton> answers;

private:
    void Answer(QMessageBox* box)
    {
        if (answers.isEmpty())
            box->done(QMessageBox::Ok);
        else if (const QMessageBox::StandardButton answer = answers.takeFirst(); answer == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Return);
        else
            box->button(answer)->click();
    }

    QTimer timer_;
};
