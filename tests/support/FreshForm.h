#pragma once
// A shown main window on a settings folder of its own, so that every test starts from the default
// settings and what one test switches never reaches the next. Also the short pauses for a window
// whose background work a test waits for.

#include "mainwindow/OVEditor.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The window's background work after a few milliseconds, instead of after a real pause.
inline constexpr WindowDelays ShortDelays{40, 20};

class FreshForm {
    QTemporaryDir config_; // declared first so it outlives the window, which writes its settings when it goes

public:
    explicit FreshForm(const WindowDelays& delays = WindowDelays::Standard())
    {
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
        form = std::make_unique<TForm1>(QUrl(QStringLiteral("about:blank")), delays);
        form->show();
        exposed = QTest::qWaitForWindowExposed(form.get());
    }

    std::unique_ptr<TForm1> form;
    bool exposed = false;
};
