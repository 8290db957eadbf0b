#pragma once
// File ▸ "Последние файлы": the last files opened or saved, newest first. The list lives in the
// settings file and is read each time the File menu opens, so copies running side by side share
// it; choosing a file that no longer exists says so and drops it from the list.

#include <QObject>
#include <QString>

class DocumentCommands;
class QAction;
class QMenu;
class QWidget;

class RecentFiles : public QObject {
    Q_OBJECT
public:
    // Gives `item` the list as its submenu, filled afresh whenever `fileMenu` opens; the list is
    // kept in the settings file `settingsPath`.
    RecentFiles(QWidget* window, QAction* item, QMenu* fileMenu, DocumentCommands* documents,
                const QString& settingsPath);

private:
    void Add(const QString& path);
    void Fill();
    void Choose(const QString& path);

    QAction* item_;
    DocumentCommands* documents_;
    QString settingsPath_;
    QMenu* menu_;
};
