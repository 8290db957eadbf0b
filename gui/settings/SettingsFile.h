#pragma once
// The product folders under the per-user configuration folder, and the settings file in them:
// the window's position and size, the four Settings switches, the editor font's face and size,
// and the preview switch with the editor's share of the split page.

#include <QString>

class SettingsCommands;
class TForm1;

// Makes `configFolder` when it is missing, then the maker, programs, product, settings and
// temporary folders under it, one level each, ignoring any that exists or cannot be made.
// Returns the settings folder.
QString PrepareProductFolders(const QString& configFolder);

// Applies Settings.ini of `settingsFolder`; what is missing or unusable takes its default.
void ReadSettings(TForm1& form, SettingsCommands& commands, const QString& settingsFolder);

// Writes every key to Settings.ini of `settingsFolder`, one at a time. When a key cannot be
// written, says so once and writes no more.
void WriteSettings(const TForm1& form, const QString& settingsFolder);
