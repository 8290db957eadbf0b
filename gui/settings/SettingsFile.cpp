#include "settings/SettingsFile.h"

#include "editor/TMemo.h"
#include "mainwindow/OVEditor.h"
#include "preview/PreviewPane.h"
#include "settings/IniFile.h"
#include "settings/SettingsCommands.h"
#include "settings/WindowPlace.h"
#include "text/Codepage.h"
#include "texts/Strings.h"
#include "widgets/Utf16.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A larger stored size is a damaged file: one row would take most of a screen.
constexpr int MaxFontSize = 200;

// The screens' areas that windows may take, without panels and docks.
std::vector<ov::Box> ScreenAreas()
{
    std::vector<ov::Box> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        areas.push_back({area.x(), area.y(), area.width(), area.height()});
    }
    return areas;
}

QString SettingsPath(const QString& settingsFolder)
{
    return QDir(settingsFolder).filePath(u"Settings.ini"_s);
}

std::string ToBytes(const QString& text)
{
    std::string bytes;
    ov::EncodeCp1251(Utf16(text), bytes, '?');
    return bytes;
}

} // namespace

QString PrepareProductFolders(const QString& configFolder)
{
    const QString maker = configFolder + u"/Kestrin SoftWare"_s;
    const QString programs = maker + u"/Programs"_s;
    const QString product = programs + u"/Orvanta Page Editor"_s;
    const QString settings = product + u"/Settings"_s;
    const QString temp = product + u"/Temp"_s;
    // The configuration folder stands in for a system folder that always exists; a fresh account
    // may not have it yet.
    QDir().mkpath(configFolder);
    for (const QString& folder : {maker, programs, product, settings, temp})
        QDir().mkdir(folder);
    return settings;
}

void ReadSettings(TForm1& form, SettingsCommands& commands, const QString& settingsFolder)
{
    const ov::IniFile ini(SettingsPath(settingsFolder).toStdString());
    const ov::Box stored{ini.ReadInteger("Position", "Left", 371), ini.ReadInteger("Position", "Top", 328),
                         ini.ReadInteger("Position", "Width", 535), ini.ReadInteger("Position", "Height", 368)};
    const ov::Box place = ov::UsableWindowBounds(stored, {371, 328, 535, 368}, ScreenAreas());
    // Any usable size is taken, as narrow as it may be; the status bar panels are then cut off at
    // the right instead of the window growing past the stored width.
    form.setMinimumSize(1, 1);
    form.SetOuterBounds(QRect(int(place.left), int(place.top), int(place.width), int(place.height)));

    commands.SetReadOnly(ini.ReadBool("Settings", "Read_Only", false));
    commands.SetStatusBar(ini.ReadBool("Settings", "StatusBar", true));
    commands.SetWordWrap(ini.ReadBool("Settings", "WordWrap", true));
    commands.SetBrowser(ini.ReadBool("Settings", "Browser", true));

    QFont font = form.Memo1->font();
    font.setFamily(QString::fromStdU16String(ov::DecodeCp1251(ini.ReadString("Settings", "Font", "Lucida Console"))));
    const int size = ini.ReadInteger("Settings", "Size", 10);
    font.setPointSize(size >= 1 && size <= MaxFontSize ? size : 10);
    form.Memo1->setFont(font);

    form.Preview->SetEditorShare(ini.ReadInteger("Settings", "PreviewSplit", 50));
    commands.SetPreview(ini.ReadBool("Settings", "Preview", false));
}

void WriteSettings(const TForm1& form, const QString& settingsFolder)
{
    const QString path = SettingsPath(settingsFolder);
    ov::IniFile ini(path.toStdString());
    const QRect bounds = form.frameGeometry();
    const auto mark = [&](const char* item) { return form.Item(item)->isChecked(); };
    // && stops at the first key that cannot be written.
    const bool written = ini.WriteInteger("Position", "Left", bounds.x())
        && ini.WriteInteger("Position", "Width", bounds.width())
        && ini.WriteInteger("Position", "Top", bounds.y())
        && ini.WriteInteger("Position", "Height", bounds.height())
        && ini.WriteBool("Settings", "Read_Only", mark("readonly1"))
        && ini.WriteBool("Settings", "StatusBar", mark("visstbar1"))
        && ini.WriteBool("Settings", "WordWrap", mark("WordWrap1"))
        && ini.WriteBool("Settings", "Browser", mark("browser1"))
        && ini.WriteString("Settings", "Font", ToBytes(form.Memo1->font().family()))
        && ini.WriteInteger("Settings", "Size", form.Memo1->font().pointSize())
        && ini.WriteBool("Settings", "Preview", mark("preview1"))
        && ini.WriteInteger("Settings", "PreviewSplit", form.Preview->EditorShare());
    if (!written)
        QMessageBox::critical(nullptr, QtText(Strings::ApplicationTitle),
                              u"Unable to write to %1"_s.arg(QDir::toNativeSeparators(path)));
}
