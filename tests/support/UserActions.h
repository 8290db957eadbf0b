#pragma once
// What a user does to the main window, done the way the user does it: keys on whatever has the
// focus, menus opened and items clicked with the mouse, dialogs filled in and accepted.

#include "editor/TMemo.h"
#include "mainwindow/OVEditor.h"
#include "MenuItems.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// Runs `answer` on the next modal window as soon as it opens.
// The answer belongs to the window active when it is asked for: one whose modal never came goes
// with that window, instead of answering a later test's dialog.
inline void AnswerNextModal(const std::function<void(QWidget*)>& answer)
{
    QObject* owner = QApplication::activeWindow() ? static_cast<QObject*>(QApplication::activeWindow()) : qApp;
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, answer] {
        if (QWidget* window = QApplication::activeModalWidget()) {
            timer->deleteLater();
            timer->stop();
            answer(window);
        }
    });
    timer->start(5);
}

// Types a digit into every empty box of the dialog, which each dialog takes, then presses Enter
// where the dialog put the focus.
inline void FillAndAccept(QWidget* dialog)
{
    if (!QTest::qWaitFor([dialog] { return dialog->isAncestorOf(QApplication::focusWidget()); }))
        return;
    for (auto* box : dialog->findChildren<QLineEdit*>())
        if (box->isVisible() && box->text().isEmpty())
            QTest::keyClicks(box, QStringLiteral("7"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

inline void AcceptNextModal()
{
    AnswerNextModal(&FillAndAccept);
}

// Opens the main menu that holds `item` with the mouse and clicks the item.
inline void ChooseFromMenu(TForm1& form, const char* item)
{
    QAction* action = Item(form, item);
    for (QAction* top : form.menuBar()->actions()) {
        QMenu* menu = top->menu();
        if (!menu || !menu->actions().contains(action))
            continue;
        QTest::mouseClick(form.menuBar(), Qt::LeftButton, {}, form.menuBar()->actionGeometry(top).center());
        if (QTest::qWaitFor([menu] { return menu->isVisible(); }))
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        return;
    }
}

inline void DropText(TForm1& form, const QString& text)
{
    QMimeData data;
    data.setText(text);
    QWidget* target = form.editor->viewport();
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

inline void ReplaceAll(TForm1& form, const QString& what, const QString& with)
{
    Press(Qt::Key_R, Qt::AltModifier);
    auto* dialog = form.findChild<QDialog*>(QStringLiteral("ReplaceDialog"));
    if (!dialog || !QTest::qWaitFor([dialog] { return dialog->isVisible(); }))
        return;
    dialog->findChild<QLineEdit*>(QStringLiteral("FindText"))->setText(what);
    dialog->findChild<QLineEdit*>(QStringLiteral("ReplaceText"))->setText(with);
    AcceptNextModal(); // the count of replacements
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ReplaceAllButton")), Qt::LeftButton);
}
