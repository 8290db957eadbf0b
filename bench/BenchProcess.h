#pragma once
// How a benchmark with windows starts, and where it keeps its files.

#include "platform/HeapReuse.h"

#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

// The heap set up as the program sets it; drawn offscreen unless a platform is chosen. Call it
// first thing in main(), before the application is made.
inline void StartLikeTheProgram()
{
    ov::KeepFreedBlocksForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A folder of the run's own for settings, recovery files and documents: the user's are never
// touched.
class BenchFolder {
public:
    BenchFolder()
    {
        qputenv("XDG_CONFIG_HOME", Path(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", Path(QStringLiteral("data")).toLocal8Bit());
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};
