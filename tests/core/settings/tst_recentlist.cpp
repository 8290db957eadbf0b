/*
 * Checks the list of recently used files, first as a plain list and then as stored in the settings
 * file. WithRecent takes a list and a path and returns the new list, newest first and without
 * repeats. The second test reads the list from an INI file, writes a shorter one and compares the
 * whole file, so that the other sections are shown to stay as they were.
 */
#include "settings/RecentList.h"

#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>

using namespace std::string_literals;
using Paths = std::vector<std::string>;

Q_DECLARE_METATYPE(Paths)

namespace {

std::string ReadFile(const std::string& path)
{
    std::ostringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
}

} // namespace

class TestRecentList : public QObject {
    Q_OBJECT
private slots:
    void withRecent_data();
    void withRecent();
    void keptInItsOwnSection();
};

void TestRecentList::withRecent_data()
{
    QTest::addColumn<Paths>("list");
    QTest::addColumn<std::string>("path");
    QTest::addColumn<Paths>("expected");
    const Paths eight = {"1", "2", "3", "4", "5", "6", "7", "8"};
    QTest::newRow("first file") << Paths{} << "/a.ov"s << Paths{"/a.ov"};
    QTest::newRow("new file goes first") << Paths{"/a.ov"} << "/b.ov"s << Paths{"/b.ov", "/a.ov"};
    QTest::newRow("known file moves to the front, once")
        << Paths{"/a.ov", "/b.ov", "/c.ov"} << "/c.ov"s << Paths{"/c.ov", "/a.ov", "/b.ov"};
    // The list holds eight paths at most. The newest goes in front, so the one that falls off the
    // end, 8, is the oldest.
    QTest::newRow("ninth file drops the oldest")
        << eight << "9"s << Paths{"9", "1", "2", "3", "4", "5", "6", "7"};
    // Reading cuts a string that is too long, so such a path would come back naming another file.
    // The list is returned unchanged instead.
    QTest::newRow("a path too long to read back is not kept")
        << Paths{"/a.ov"} << std::string(ov::IniFile::MaxStringLength + 1, 'x') << Paths{"/a.ov"};
}

void TestRecentList::withRecent()
{
    QFETCH(Paths, list);
    QFETCH(std::string, path);
    QFETCH(Paths, expected);
    QCOMPARE(ov::WithRecent(list, path), expected);
}

void TestRecentList::keptInItsOwnSection()
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("Settings.ini")).toStdString();
    // The unnamed stream is destroyed at the end of this statement, which closes the file, so its
    // bytes are on disk before the list is read.
    std::ofstream(path, std::ios::binary) << "[Position]\r\nLeft=0x10\r\n[RecentFiles]\r\nFile1=/old.ov\r\n"
                                             "File2=/older.ov\r\n[Settings]\r\nFont=Mono\r\n";
    ov::IniFile ini(path);
    QCOMPARE(ov::ReadRecentList(ini), (Paths{"/old.ov", "/older.ov"}));
    QVERIFY(ov::WriteRecentList(ini, {"/новый файл.ov"}));
    QCOMPARE(ov::ReadRecentList(ini), Paths{"/новый файл.ov"});
    // One path is written, yet all eight keys are set: the unused ones are emptied, or /older.ov
    // would come back as the second entry. Left keeps its hex spelling because its line is not
    // rewritten.
    QCOMPARE(ReadFile(path), "[Position]\r\nLeft=0x10\r\n[RecentFiles]\r\nFile1=/новый файл.ov\r\nFile2=\r\n"
                             "File3=\r\nFile4=\r\nFile5=\r\nFile6=\r\nFile7=\r\nFile8=\r\n[Settings]\r\nFont=Mono\r\n"s);
}

QTEST_APPLESS_MAIN(TestRecentList)
#include "tst_recentlist.moc"
