#pragma once
// What the preview's tests share: a window to type into, F5 and the wait for the drawing, and the
// preview's text and values as its engine reads them out.

#include "editor/TMemo.h"
#include "FreshForm.h"
#include "mainwindow/OVEditor.h"
#include "preview/PreviewPane.h"
#include "WebViews.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <initializer_list>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

inline constexpr int LoadTimeout = 15000;

// The text the preview shows, as the engine reads it out.
inline QString ShownText(const TForm1& form)
{
    QString text;
    bool done = false;
    EngineView(form.preview->View())->page()->toPlainText([&](const QString& result) {
        text = result;
        done = true;
    });
    for (int waited = 0; !done && waited < LoadTimeout; waited += 10)
        QTest::qWait(10);
    return text;
}

// What `script` (the test's own, run beside the page's disabled ones) gives back.
inline QVariant Evaluate(const TForm1& form, const QString& script)
{
    QVariant value;
    bool done = false;
    EngineView(form.preview->View())->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& result) {
        value = result;
        done = true;
    });
    for (int waited = 0; !done && waited < LoadTimeout; waited += 10)
        QTest::qWait(10);
    return value;
}

// A page of `bytes` characters or a little more, numbered lines of `line` each, between "начало" and
// "конец N", N being the last line's number.
inline QString NumberedPage(const QString& line, qsizetype bytes)
{
    QString page = u"начало "_s;
    int number = 0;
    while (page.size() < bytes)
        page += line.arg(++number);
    return page + u"конец %1"_s.arg(number);
}

// Where the page stands scrolled, once the engine has done laying it out.
inline double SettledScroll(const TForm1& form)
{
    const QString script = u"window.scrollY"_s;
    double before = -1;
    double now = Evaluate(form, script).toDouble();
    while (now != before) {
        before = now;
        QTest::qWait(200);
        now = Evaluate(form, script).toDouble();
    }
    return now;
}

// Each key pressed so many times, then the characters of `typed`.
inline QTestEventList Keys(std::initializer_list<std::pair<QKeyCombination, int>> keys, const QString& typed = {})
{
    QTestEventList events;
    for (const auto& [key, times] : keys)
        for (int time = 0; time < times; ++time)
            events.addKeyClick(key.key(), key.keyboardModifiers());
    if (!typed.isEmpty())
        events.addKeyClicks(typed);
    return events;
}

// The widget that has the keyboard: keys go where a user's keys would.
inline QWidget* Focused()
{
    return QApplication::focusWidget();
}

// A fresh window whose editor has been clicked, as a user starts typing.
inline std::unique_ptr<FreshForm> StartTyping()
{
    auto fresh = std::make_unique<FreshForm>();
    QTest::mouseClick(fresh->form->editor->viewport(), Qt::LeftButton);
    return fresh;
}

// F5, and when it turned the preview on, the wait until the page is drawn.
inline void PressF5AndWait(TForm1& form, int timeout = LoadTimeout)
{
    QSignalSpy redrawn(form.preview, &PreviewSplitter::redrawn);
    QTest::keyClick(Focused(), Qt::Key_F5);
    if (form.preview->IsPreviewOn())
        QTRY_VERIFY_WITH_TIMEOUT(!redrawn.isEmpty(), timeout);
}
