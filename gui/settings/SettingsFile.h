#pragma once
// The product folders under the per-user configuration folder, and the settings file in them,
// Settings.ini; what it holds is ov::Settings.

#include "settings/Settings.h"

#include <QRect>
#include <QString>

// Makes `configFolder` when it is missing, then the maker, programs, product, settings and
// temporary folders under it, one level each, ignoring any that exists or cannot be made.
// Returns the settings folder.
QString PrepareProductFolders(const QString& configFolder);

// Settings.ini in `settingsFolder`; the recent list is kept in it too.
QString SettingsPath(const QString& settingsFolder);

// The settings in Settings.ini of `settingsFolder`.
ov::Settings ReadSettingsFile(const QString& settingsFolder);

// Writes every key to Settings.ini of `settingsFolder`, one at a time. When a key cannot be
// written, says so once and writes no more.
void WriteSettingsFile(const ov::Settings& settings, const QString& settingsFolder);

// Where a window stored with the outer bounds `stored` goes on the screens as they are now.
QRect PlaceOnScreens(const ov::Box& stored);
