#pragma once
// What the settings file keeps between runs: the window's outer bounds, the four Settings switches,
// the editor font's face and size, the preview switch with the editor's share of the split page,
// and the spelling check's switch.

#include "settings/WindowPlace.h"

#include <string>

namespace ov {

class IniFile;

struct Settings {
    static constexpr Box DefaultWindow{371, 328, 535, 368};

    Box window = DefaultWindow; // frame included
    bool readOnly = false;
    bool statusBar = true;
    bool wordWrap = true;
    bool browser = true;
    std::u16string fontFamily = u"Lucida Console";
    int fontSize = 10;
    bool preview = false;
    int previewSplit = 50; // the editor's share of the width, in percent
    bool spellCheck = true;
};

// The settings `ini` holds; what is missing or unusable takes its default.
Settings LoadSettings(const IniFile& ini);

// Writes every key to `ini`, one at a time; false at the first key that cannot be written, and no
// more are written.
bool SaveSettings(const Settings& settings, IniFile& ini);

} // namespace ov
