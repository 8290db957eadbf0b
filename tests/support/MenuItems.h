#pragma once
// A menu item of the main window by its objectName, the name it has in the original form design;
// tests name the items as the design does, often from tables of cases. Null when there is none.

#include "mainwindow/OVEditor.h"

#include <QAction>

inline QAction* Item(const TForm1& form, const char* name)
{
    return form.findChild<QAction*>(QString::fromLatin1(name));
}
