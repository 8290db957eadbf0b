#pragma once
// File ▸ "Последние файлы": the last files opened or saved, newest first. The list lives in the
// settings file and is read each time the File menu opens, so copies running side by side share
// it; choosing a file that no longer exists says so and drops it from the list.

#include <QObject>
#include <QString>

class QMenu;
class TForm1;

class RecentFiles : public QObject {
    Q_OBJECT
public:
    RecentFiles(TForm1& form, const QString& settingsFolder);

private:
    void Add(const QString& path);
    void Fill();
    void Choose(const QString& path);

    TForm1& form_;
    QString settingsPath_;
    QMenu* menu_;
};
