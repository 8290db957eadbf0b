#pragma once
// The web engine's own view behind a page's web view, for the tests that look into what it shows
// (they link Qt's web engine themselves).

#include "widgets/WebEngine.h"

#include <QWebEngineView>

inline QWebEngineView* EngineView(WebView* view)
{
    return view ? qobject_cast<QWebEngineView*>(view->Widget()) : nullptr;
}
