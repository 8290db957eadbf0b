/*
 * Checks the two things that recovery stores and compares: the recovery file, which holds a name,
 * a stamp and a text, and the file stamp, which tells one version of a document from another.
 * Recovery data is encoded and decoded in memory, whole or damaged on purpose; a damaged one must
 * give no result at all, not a partial one. Stamps are taken from real files in a temporary
 * folder, before and after a change, and are also turned into text and back.
 */
#include "files/FileStamp.h"
#include "files/RecoveryFile.h"

#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

using namespace std::string_literals;

Q_DECLARE_METATYPE(std::string)

namespace {

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

class TestRecoveryFile : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void damagedFileIsRefused_data();
    void damagedFileIsRefused();
    void stampTellsVersionsApart_data();
    void stampTellsVersionsApart();
    void stampText();
};

void TestRecoveryFile::roundTrip_data()
{
    QTest::addColumn<std::string>("name");
    QTest::addColumn<std::string>("stamp");
    QTest::addColumn<std::string>("text");
    QTest::newRow("untitled, empty text") << "Без имени.ov"s << ""s << ""s;
    // The fields hold line breaks and digits that look like the header's own length lines, so
    // decoding has to go by the lengths and not search for separators. The s suffix keeps the NUL
    // bytes in the strings.
    QTest::newRow("lines, digits and NUL bytes in every field")
        << "/tmp/a\n12\nb.ov"s << "1 2 3 4"s << "12\n\0x\r\nПривет\u00A0мир"s;
}

void TestRecoveryFile::roundTrip()
{
    QFETCH(std::string, name);
    QFETCH(std::string, stamp);
    QFETCH(std::string, text);
    const auto back = ov::DecodeRecovery(ov::EncodeRecovery({name, stamp, text}));
    QVERIFY(back);
    QCOMPARE(back->name, name);
    QCOMPARE(back->stamp, stamp);
    QCOMPARE(back->text, text);
}

void TestRecoveryFile::damagedFileIsRefused_data()
{
    const std::string whole = ov::EncodeRecovery({"/home/a.ov", "1 2 3 4", "some text"});
    QTest::addColumn<std::string>("bytes");
    QTest::newRow("empty file") << ""s;
    QTest::newRow("cut short inside the text") << whole.substr(0, whole.size() - 1);
    // Only the first line is left, with none of the three lengths after it.
    QTest::newRow("cut short after the header") << whole.substr(0, whole.find('\n') + 1);
    QTest::newRow("bytes after the text") << whole + "x";
    QTest::newRow("another format") << "Orvanta Page Editor recovery 2\n0\n0\n0\n"s;
    QTest::newRow("length is no number") << "Orvanta Page Editor recovery 1\nx\n0\n0\n"s;
    QTest::newRow("length missing") << "Orvanta Page Editor recovery 1\n\n0\n0\n"s;
    // The header promises 99 bytes of text but three follow; decoding must compare the two before
    // it takes any.
    QTest::newRow("length past the end") << "Orvanta Page Editor recovery 1\n0\n0\n99\nabc"s;
    // 23 digits do not fit in 64 bits, so the number must be refused and not wrap round to a small
    // length.
    QTest::newRow("length too big for any number") << "Orvanta Page Editor recovery 1\n99999999999999999999999\n"s;
}

void TestRecoveryFile::damagedFileIsRefused()
{
    QFETCH(std::string, bytes);
    QVERIFY(!ov::DecodeRecovery(bytes));
}

void TestRecoveryFile::stampTellsVersionsApart_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("rewritten in place, same size, other time") << "rewrite";
    QTest::newRow("replaced by another file of the same size and time") << "replace";
    QTest::newRow("grown") << "grow";
    QTest::newRow("removed") << "remove";
}

void TestRecoveryFile::stampTellsVersionsApart()
{
    QFETCH(QString, change);
    namespace fs = std::filesystem;
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("a.ov")).toStdString();
    WriteFile(path, "one");
    const ov::FileStamp before = ov::StampOf(path);
    QVERIFY(before.exists);
    // An untouched file must give the same stamp twice, or every document would look changed.
    QCOMPARE(ov::StampOf(path), before);
    const auto time = fs::last_write_time(path);
    if (change == QLatin1String("rewrite")) {
        WriteFile(path, "two");
        // The time is moved by hand, because two writes in quick succession could get the same
        // one.
        fs::last_write_time(path, time + std::chrono::seconds(1));
    } else if (change == QLatin1String("replace")) {
        // Both files exist side by side before the rename, so they are different files to the
        // system even though size, time and content agree.
        WriteFile(path + ".new", "one");
        fs::last_write_time(path + ".new", time);
        fs::rename(path + ".new", path);
    } else if (change == QLatin1String("grow")) {
        WriteFile(path, "one more");
        // Puts the old time back, so the change does not show in the modification time.
        fs::last_write_time(path, time);
    } else {
        fs::remove(path);
    }
    QVERIFY(ov::StampOf(path) != before);
    QCOMPARE(ov::StampOf(path).exists, change != QLatin1String("remove"));
}

void TestRecoveryFile::stampText()
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("a.ov")).toStdString();
    WriteFile(path, "one");
    const ov::FileStamp stamp = ov::StampOf(path);
    QCOMPARE(ov::ParseStamp(ov::StampText(stamp)), stamp);
    // An empty text is valid and gives the stamp of no file, unlike the damaged ones below, which
    // give no stamp: too few or too many numbers, letters, or a letter after the last digit.
    QCOMPARE(ov::ParseStamp(""), ov::FileStamp{});
    for (const char* damaged : {"1 2 3", "1 2 3 4 5", "a b c d", "1 2 3 4x"})
        QVERIFY2(!ov::ParseStamp(damaged), damaged);
}

QTEST_APPLESS_MAIN(TestRecoveryFile)
#include "tst_recoveryfile.moc"
