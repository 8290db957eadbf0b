/*
 * Copies values between a Settings object and the sections "Position" and "Settings" of an ini
 * file. LoadSettings hands each read the matching default as its fallback, so a missing file or
 * key needs no case of its own. SaveSettings writes under the same names, which must stay equal in
 * both functions for a value to be found again.
 */
#include "settings/Settings.h"

#include "settings/IniFile.h"
#include "text/Codepage.h"

namespace ov {

namespace {

// A larger stored size is a damaged file: one row would take most of a screen.
constexpr int MaxFontSize = 200;

// The file holds bytes, while the font name is UTF-16. The default name is encoded too, since
// LoadSettings decodes whatever ReadString returns.
std::string Cp1251(std::u16string_view text)
{
    std::string bytes;
    EncodeCp1251(text, bytes, '?');
    return bytes;
}

} // namespace

Settings LoadSettings(const IniFile& ini)
{
    const Settings defaults;
    Settings s;
    s.window = {ini.ReadInteger("Position", "Left", int(defaults.window.left)),
                ini.ReadInteger("Position", "Top", int(defaults.window.top)),
                ini.ReadInteger("Position", "Width", int(defaults.window.width)),
                ini.ReadInteger("Position", "Height", int(defaults.window.height))};
    // A switch whose text is no integer, such as "yes", takes its default.
    s.readOnly = ini.ReadBool("Settings", "Read_Only", defaults.readOnly);
    s.statusBar = ini.ReadBool("Settings", "StatusBar", defaults.statusBar);
    s.wordWrap = ini.ReadBool("Settings", "WordWrap", defaults.wordWrap);
    s.browser = ini.ReadBool("Settings", "Browser", defaults.browser);
    s.fontFamily = DecodeCp1251(ini.ReadString("Settings", "Font", Cp1251(defaults.fontFamily)));
    const int size = ini.ReadInteger("Settings", "Size", defaults.fontSize);
    // A size out of range takes the default, not the nearest limit: 200 stays, 0 and 201 give 10.
    s.fontSize = size >= 1 && size <= MaxFontSize ? size : defaults.fontSize;
    s.previewSplit = ini.ReadInteger("Settings", "PreviewSplit", defaults.previewSplit);
    s.preview = ini.ReadBool("Settings", "Preview", defaults.preview);
    s.spellCheck = ini.ReadBool("Settings", "SpellCheck", defaults.spellCheck);
    return s;
}

// Each call rewrites the file by itself, so a failure midway leaves new values beside old ones.
bool SaveSettings(const Settings& s, IniFile& ini)
{
    // && stops at the first key that cannot be written.
    return ini.WriteInteger("Position", "Left", int(s.window.left))
        && ini.WriteInteger("Position", "Width", int(s.window.width))
        && ini.WriteInteger("Position", "Top", int(s.window.top))
        && ini.WriteInteger("Position", "Height", int(s.window.height))
        && ini.WriteBool("Settings", "Read_Only", s.readOnly)
        && ini.WriteBool("Settings", "StatusBar", s.statusBar)
        && ini.WriteBool("Settings", "WordWrap", s.wordWrap)
        && ini.WriteBool("Settings", "Browser", s.browser)
        && ini.WriteString("Settings", "Font", Cp1251(s.fontFamily))
        && ini.WriteInteger("Settings", "Size", s.fontSize)
        && ini.WriteBool("Settings", "Preview", s.preview)
        && ini.WriteInteger("Settings", "PreviewSplit", s.previewSplit)
        && ini.WriteBool("Settings", "SpellCheck", s.spellCheck);
}

} // namespace ov
