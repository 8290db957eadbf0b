#pragma once
// The pages' tab icons, drawn from lines and fills at whatever size and pixel ratio the tab bar
// asks for, so they stay sharp on a scaled screen without an image plug-in.

#include <QIcon>

QIcon PageIcon();  // the editor's tab: a sheet of text
QIcon GlobeIcon(); // the browser's tab: a globe
