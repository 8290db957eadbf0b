#pragma once
// A shown main window on a settings folder of its own, so that every test starts from the default
// settings and what one test switches never reaches the next.

#include "mainwindow/OVEditor.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

class FreshForm {
    QTemporaryDir config_; // declared first so it outlives the window, which writes its settings when it goes

public:
    FreshForm()
    {
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
        form = std::make_unique<TForm1>(QUrl(QStringLiteral("about:blank")));
        form->show();
        exposed = QTest::qWaitForWindowExposed(form.get());
    }

    std::unique_ptr<TForm1> form;
    bool exposed = false;
};
