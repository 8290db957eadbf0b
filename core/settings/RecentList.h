#pragma once
// The list of files last opened or saved, newest first, kept in the settings file's section
// "RecentFiles" as File1 to File8; a key with an empty value holds no file. Paths are the file
// system's own bytes.

#include "settings/IniFile.h"

#include <string>
#include <vector>

namespace ov {

inline constexpr std::size_t RecentLimit = 8;

// `list` with `path` first and any earlier mention of it gone, cut to RecentLimit. A path too
// long to be read back whole from the settings file is not kept.
std::vector<std::string> WithRecent(std::vector<std::string> list, const std::string& path);
std::vector<std::string> WithoutRecent(std::vector<std::string> list, const std::string& path);

std::vector<std::string> ReadRecentList(const IniFile& ini);
// Writes all eight keys; false when the file could not be written.
bool WriteRecentList(IniFile& ini, const std::vector<std::string>& list);

} // namespace ov
