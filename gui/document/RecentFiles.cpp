#include "document/RecentFiles.h"

#include "document/DocumentCommands.h"
#include "settings/RecentList.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

std::string PathBytes(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

RecentFiles::RecentFiles(QWidget* window, QAction* item, QMenu* fileMenu, DocumentCommands* documents,
                         const QString& settingsPath)
    : QObject(window)
    , item_(item)
    , documents_(documents)
    , settingsPath_(settingsPath)
    , menu_(new QMenu(window))
{
    item->setMenu(menu_);
    connect(fileMenu, &QMenu::aboutToShow, this, &RecentFiles::Fill);
    connect(documents, &DocumentCommands::fileUsed, this, &RecentFiles::Add);
    Fill();
}

// A list that cannot be written is only a convenience lost; the settings written at the end of
// the run report a settings folder that cannot be written. A list that stays as it is, as when
// the file at its top is saved again, is not written: each of its keys is a whole write of the
// settings file, flushed to the disk.
void RecentFiles::Add(const QString& path)
{
    ov::IniFile ini(settingsPath_.toStdString());
    const std::vector<std::string> list = ov::ReadRecentList(ini);
    const std::vector<std::string> updated = ov::WithRecent(list, PathBytes(path));
    if (updated != list)
        ov::WriteRecentList(ini, updated);
}

void RecentFiles::Fill()
{
    menu_->clear();
    for (const std::string& bytes : ov::ReadRecentList(ov::IniFile(settingsPath_.toStdString()))) {
        const QString path = QFile::decodeName(QByteArray::fromStdString(bytes));
        QAction* action = menu_->addAction(QString(path).replace(u'&', u"&&"_s));
        connect(action, &QAction::triggered, this, [this, path] { Choose(path); });
    }
    item_->setEnabled(!menu_->isEmpty());
}

void RecentFiles::Choose(const QString& path)
{
    if (QFileInfo::exists(path)) {
        documents_->OpenFile(path);
        return;
    }
    documents_->Dialogs().ShowError(
        u"Файл \"%1\" не найден. Он убран из списка последних файлов."_s.arg(path));
    ov::IniFile ini(settingsPath_.toStdString());
    ov::WriteRecentList(ini, ov::WithoutRecent(ov::ReadRecentList(ini), PathBytes(path)));
}
