#pragma once
// Reading and writing the bytes of files that tests set up and check.

#include <QDateTime>
#include <QFile>
#include <QTest>

// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Writes `bytes` to `path`, dated `time` when one is given.
inline void WriteFile(const QString& path, const QByteArray& bytes, const QDateTime& time = {})
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.flush(); // a later flush would set the time afresh
    if (time.isValid())
        QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// Every byte but NUL, with the line-break bytes only as CR LF pairs: a file that must come back
// from open-then-save byte for byte.
inline QByteArray EveryByte()
{
    QByteArray bytes;
    for (int b = 1; b < 256; ++b) {
        if (b != '\n' && b != '\r')
            bytes += char(b);
    }
    return bytes + "\r\n" + bytes;
}
