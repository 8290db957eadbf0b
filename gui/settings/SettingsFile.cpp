/*
 * Makes the per-user folders and carries ov::Settings to and from the ini file in them.
 * PrepareProductFolders returns the settings folder that the reading and writing functions take;
 * WriteSettingsFile makes no folder itself. Both find the file through SettingsPath.
 * PlaceOnScreens stands apart and fits stored window bounds to the screens.
 */
#include "settings/SettingsFile.h"

#include "settings/IniFile.h"
#include "texts/Strings.h"
#include "widgets/Utf16.h"

#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The screens' areas that windows may take, without panels and docks.
std::vector<ov::Box> ScreenAreas()
{
    std::vector<ov::Box> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Coordinates are those of the whole desktop, so a 1920-wide screen left of the primary
        // one can give x = -1920.
        const QRect area = screen->availableGeometry();
        areas.push_back({area.x(), area.y(), area.width(), area.height()});
    }
    return areas;
}

} // namespace

QString SettingsPath(const QString& settingsFolder)
{
    return QDir(settingsFolder).filePath(u"Settings.ini"_s);
}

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
    // Parents come before children: mkdir, unlike mkpath, makes one level only and fails where the
    // parent is missing.
    for (const QString& folder : {maker, programs, product, settings, temp})
        QDir().mkdir(folder);
    return settings;
}

ov::Settings ReadSettingsFile(const QString& settingsFolder)
{
    return ov::LoadSettings(ov::IniFile(SettingsPath(settingsFolder).toStdString()));
}

void WriteSettingsFile(const ov::Settings& settings, const QString& settingsFolder)
{
    const QString path = SettingsPath(settingsFolder);
    ov::IniFile ini(path.toStdString());
    // The caller gets no result: a failed write is told only here, and the function then returns
    // normally.
    if (!ov::SaveSettings(settings, ini))
        QMessageBox::critical(nullptr, QtText(Strings::ApplicationTitle),
                              u"Unable to write to %1"_s.arg(QDir::toNativeSeparators(path)));
}

QRect PlaceOnScreens(const ov::Box& stored)
{
    const ov::Box place = ov::UsableWindowBounds(stored, ov::Settings::DefaultWindow, ScreenAreas());
    return QRect(int(place.left), int(place.top), int(place.width), int(place.height));
}
