/*
 * Checks how settings are read from and written to INI files, byte for byte. The reading tests
 * write a small file and ask ov::IniFile for a value with a default, which comes back when the key
 * is missing or its value does not parse. The writing tests cover ov::SetIniValue, which edits a
 * text in memory, and the IniFile writes, which must keep foreign lines, survive failure and
 * follow links. The last test runs two writer processes against one file. All tests share one
 * temporary folder but use different file names in it.
 */
#include "FileSizeLimit.h"

#include "settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <string>

using namespace Qt::StringLiterals;

namespace {

std::string Bytes(const QByteArray& a)
{
    return a.toStdString();
}

// Opening for writing only empties an existing file, so rows can reuse one name. The file is
// closed on return, which flushes it before the code under test opens the path.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void readString();
    void readingRules_data();
    void readingRules();
    void missingOrUnreadableFileGivesDefaults();
    void setValue_data();
    void setValue();
    void writeKeepsOtherSectionsAndKeys();
    void failedWriteLeavesFileAsItWas();
    void writeIntoMissingFolderFails();
    void writeThroughSymbolicLink();
    void twoProcessesKeepEachOthersKeys();

private:
    // Lives as long as the test object and is removed with it. Files from earlier tests remain in
    // it, so a new test needs a file name of its own, also one that the name filters below do not
    // catch.
    QTemporaryDir dir_;
};

void TestIniFile::readInteger_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("expected");
    // Wraps a bare value into a file with the one key that readInteger asks for. Rows that vary
    // the file itself are added without it. An expected 371 means the default was used, since
    // readInteger passes that number as the fallback.
    const auto row = [](const char* name, const QByteArray& value, int expected) {
        QTest::newRow(name) << "[Position]\r\nLeft=" + value + "\r\n" << expected;
    };
    row("decimal", "16", 16);
    row("hex after 0x", "0x10", 16);
    row("hex after 0X, mixed-case digits", "0X1f", 31);
    row("0x alone is no number", "0x", 371);
    row("letters", "abc", 371);
    row("empty value", "", 371);
    row("negative", "-20", -20);
    row("spaces around the value", "   42  ", 42);
    row("space inside the number", "4 2", 371);
    row("digits then letters", "12px", 371);
    row("plus sign", "+5", 5);
    row("two signs", "+-5", 371);
    row("sign alone", "-", 371);
    row("hex after $", "$1F", 31);
    row("$ alone is no number", "$", 371);
    // The sign goes before the prefix. After the prefix, as in 0x-1 below, it makes the value no
    // number.
    row("negative hex", "-0x10", -16);
    // Up to 32 bits, hex is taken as the bit pattern of an int, so a set top bit gives a negative
    // number. Decimal does not wrap this way: 2147483648 is refused below.
    row("8 hex digits, all set, are -1", "0xFFFFFFFF", -1);
    row("8 hex digits, top bit set", "$80000000", INT_MIN);
    // Significant digits count, not the written ones. These nine digits still mean 16, while
    // 0x100000000 needs 33 bits and gives the default.
    row("leading zeros before 8 hex digits", "0x000000010", 16);
    row("largest int", "2147483647", INT_MAX);
    row("smallest int", "-2147483648", INT_MIN);
    row("one past the largest int", "2147483648", 371);
    row("quoted number", "\"16\"", 16);
    row("beyond int", "99999999999", 371);
    row("9 hex digits", "0x100000000", 371);
    row("sign after 0x", "0x-1", 371);
    row("bytes 0x80-0xFF", "\xc0\xff", 371);
    QTest::newRow("missing key") << QByteArray("[Position]\r\nTop=5\r\n") << 371;
    QTest::newRow("key and section in other case") << QByteArray("[POSITION]\r\n  lEFT = 7\r\n") << 7;
    QTest::newRow("key before any section is ignored") << QByteArray("Left=5\r\n[Position]\r\nTop=1\r\n") << 371;
    QTest::newRow("key of another section is ignored") << QByteArray("[Other]\r\nLeft=5\r\n[Position]\r\n") << 371;
    QTest::newRow("duplicate keys: the first counts") << QByteArray("[Position]\r\nLeft=1\r\nLeft=2\r\n") << 1;
    QTest::newRow("LF line ends") << QByteArray("[Position]\nLeft=16\n") << 16;
    QTest::newRow("no line break at the end") << QByteArray("[Position]\r\nLeft=16") << 16;
    QTest::newRow("CR line ends") << QByteArray("[Position]\rTop=1\rLeft=16\r") << 16;
    // Lines that are neither header nor key are skipped without closing the section, even one that
    // has a value but no key name.
    QTest::newRow("garbage lines around the key")
        << QByteArray("junk\r\n[Position]\r\n@@@\r\n=5\r\nLeft=16\r\n\x80\xff\r\n") << 16;
}

void TestIniFile::readInteger()
{
    QFETCH(QByteArray, file);
    QFETCH(int, expected);
    const QString path = dir_.filePath(u"int.ini"_s);
    QVERIFY(WriteFile(path, file));
    // The path is read afresh in each row, as a new IniFile is built after the file has been
    // rewritten.
    QCOMPARE(ov::IniFile(path.toStdString()).ReadInteger("Position", "Left", 371), expected);
}

void TestIniFile::readBool_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<bool>("expected");
    QTest::newRow("1 is on") << QByteArray("1") << false << true;
    QTest::newRow("0 is off") << QByteArray("0") << true << false;
    QTest::newRow("any non-zero is on") << QByteArray("-3") << false << true;
    QTest::newRow("hex zero is off") << QByteArray("0x0") << true << false;
    // The two rows with yes differ only in the fallback, which shows that text that is no number
    // is not simply taken as off.
    QTest::newRow("no number gives the default, on") << QByteArray("yes") << true << true;
    QTest::newRow("no number gives the default, off") << QByteArray("yes") << false << false;
}

void TestIniFile::readBool()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, fallback);
    QFETCH(bool, expected);
    const QString path = dir_.filePath(u"bool.ini"_s);
    QVERIFY(WriteFile(path, "[Settings]\r\nBrowser=" + value + "\r\n"));
    QCOMPARE(ov::IniFile(path.toStdString()).ReadBool("Settings", "Browser", fallback), expected);
}

void TestIniFile::readString()
{
    const QString path = dir_.filePath(u"string.ini"_s);
    // Far longer than a value may be: the read below returns the first 2047 characters instead of
    // failing or giving the default.
    const QByteArray huge(100000, 'x');
    QVERIFY(WriteFile(path, "[Settings]\r\nFont=  Lucida \xc0\xff  \r\nHuge=" + huge + "\r\nEmpty=\r\n"));
    const ov::IniFile ini(path.toStdString());
    QCOMPARE(ini.ReadString("Settings", "Font", "d"), std::string("Lucida \xc0\xff"));
    QCOMPARE(ini.ReadString("Settings", "Huge", "d"), std::string(2047, 'x'));
    // A key that is present but empty gives an empty string. The default is for a key that is not
    // there, as in the next check.
    QCOMPARE(ini.ReadString("Settings", "Empty", "d"), std::string());
    QCOMPARE(ini.ReadString("Settings", "Missing", "d"), std::string("d"));
}

void TestIniFile::readingRules_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("fallback");
    QTest::addColumn<QByteArray>("expected");
    // The fallback is dflt, a text that no file here contains, so getting it back proves that the
    // key was not found.
    const auto row = [](const char* name, const QByteArray& file, const QByteArray& expected) {
        QTest::newRow(name) << file << QByteArray("dflt") << expected;
    };
    row("double quotes dropped", "[Settings]\r\nFont=\"Courier New\"\r\n", "Courier New");
    row("single quotes dropped", "[Settings]\r\nFont='Courier New'\r\n", "Courier New");
    // Blanks are trimmed first, then one pair of quotes is removed, and nothing is trimmed after
    // that. This is how a value can keep blanks at its ends.
    row("quotes dropped after the blanks, blanks inside kept", "[Settings]\r\nFont= \" a b \" \r\n", " a b ");
    row("unmatched quotes kept", "[Settings]\r\nFont=\"Courier'\r\n", "\"Courier'");
    row("a lone quote kept", "[Settings]\r\nFont=\"\r\n", "\"");
    row("quotes inside kept", "[Settings]\r\nFont=a \"b\" c\r\n", "a \"b\" c");
    row("LF line ends", "[Settings]\nSize=9\nFont=Mono\n", "Mono");
    row("CR line ends", "[Settings]\rSize=9\rFont=Mono\r", "Mono");
    // A lone CR, a lone LF and a CRLF each end a line, even within one file.
    row("mixed line ends", "[Other]\rFont=x\n[Settings]\r\nFont=Mono", "Mono");
    row("text after the header's ] ignored", "[Settings] ; note\r\nFont=Mono\r\n", "Mono");
    // The name here is everything up to the second ], that is Settings] ; [x, so the section asked
    // for does not exist.
    row("header runs to its last ]", "[Settings] ; [x]\r\nFont=no\r\n", "dflt");
    row("a line without ] is no header", "[Settings\r\nFont=no\r\n", "dflt");
    // The line without ] is skipped like garbage, so Font still belongs to Settings.
    row("a broken header leaves the section open", "[Settings]\r\n[Other\r\nFont=Mono\r\n", "Mono");
    row("blanks around the header name", "[ \tSettings\t ]\r\nFont=Mono\r\n", "Mono");
    row("tabs around key and value", "[Settings]\r\n\tFont\t=\tMono\t\r\n", "Mono");
    row("DOS end-of-file byte around the value", "[Settings]\r\nFont=Mono\x1a\r\n\x1a", "Mono");
    // The literal is split because F is a hex digit: in one piece, the escape would swallow it and
    // run on as \x1aF.
    row("DOS end-of-file byte before the key", "[Settings]\r\n\x1a" "Font=Mono\r\n", "Mono");
    // This row gives its own default: the leading blank stays and the trailing ones go.
    QTest::newRow("a default loses its trailing blanks")
        << QByteArray("[Settings]\r\n") << QByteArray(" Lucida  ") << QByteArray(" Lucida");
}

void TestIniFile::readingRules()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, fallback);
    QFETCH(QByteArray, expected);
    const QString path = dir_.filePath(u"rules.ini"_s);
    QVERIFY(WriteFile(path, file));
    const ov::IniFile ini(path.toStdString());
    QCOMPARE(QByteArray::fromStdString(ini.ReadString("Settings", "Font", Bytes(fallback))), expected);
}

void TestIniFile::missingOrUnreadableFileGivesDefaults()
{
    const ov::IniFile missing(dir_.filePath(u"none.ini"_s).toStdString());
    QCOMPARE(missing.ReadInteger("Position", "Left", 371), 371);
    QCOMPARE(missing.ReadString("Settings", "Font", "Lucida Console"), std::string("Lucida Console"));

    const QString folder = dir_.filePath(u"folder.ini"_s);
    // A folder at the path exists but cannot be read or written as a file. Reading falls back to
    // the default, and writing has to report failure.
    QVERIFY(QDir().mkpath(folder));
    ov::IniFile unreadable(folder.toStdString());
    QCOMPARE(unreadable.ReadBool("Settings", "Browser", true), true);
    QVERIFY(!unreadable.WriteInteger("Position", "Left", 1));
}

void TestIniFile::setValue_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("empty file gets the section and the key")
        << QByteArray() << QByteArray("Left") << QByteArray("[Position]\r\nLeft=5\r\n");
    // The line is written anew as key, equals sign and value, so the blanks around the old equals
    // sign go, while its line end and the lines after it stay.
    QTest::newRow("existing key rewritten in place, line end kept")
        << QByteArray("[Position]\r\nLeft = 1\r\nTop=2\r\n") << QByteArray("Left")
        << QByteArray("[Position]\r\nLeft=5\r\nTop=2\r\n");
    QTest::newRow("key in other case rewritten, its spelling kept")
        << QByteArray("[position]\nLEFT=1\n") << QByteArray("Left") << QByteArray("[position]\nLEFT=5\n");
    QTest::newRow("CR line ends kept")
        << QByteArray("[Position]\rLeft=1\rTop=2\r") << QByteArray("Left") << QByteArray("[Position]\rLeft=5\rTop=2\r");
    QTest::newRow("only the first of duplicate keys changes")
        << QByteArray("[Position]\r\nLeft=1\r\nLeft=2\r\n") << QByteArray("Left")
        << QByteArray("[Position]\r\nLeft=5\r\nLeft=2\r\n");
    // The key goes after the last line that is not blank, so the empty line keeps separating the
    // two sections.
    QTest::newRow("new key after the section's last line, before blank lines and the next section")
        << QByteArray("[Position]\r\nTop=2\r\n\r\n[Settings]\r\nSize=9\r\n") << QByteArray("Left")
        << QByteArray("[Position]\r\nTop=2\r\nLeft=5\r\n\r\n[Settings]\r\nSize=9\r\n");
    // The LF used for the new lines comes from the existing text. An empty text, as in the first
    // row, gets CRLF.
    QTest::newRow("new section appended with the file's LF line ends")
        << QByteArray("; note\n[Other]\na=b\n") << QByteArray("Left")
        << QByteArray("; note\n[Other]\na=b\n[Position]\nLeft=5\n");
    // The last line has to get its missing break first, or the new key would be glued to it as
    // Top=2Left=5.
    QTest::newRow("last line without a line break")
        << QByteArray("[Position]\r\nTop=2") << QByteArray("Left")
        << QByteArray("[Position]\r\nTop=2\r\nLeft=5\r\n");
    QTest::newRow("garbage and high bytes kept")
        << QByteArray("junk\xff\r\n[Position]\r\n\x80@@\r\nLeft=x\r\n") << QByteArray("Left")
        << QByteArray("junk\xff\r\n[Position]\r\n\x80@@\r\nLeft=5\r\n");
}

void TestIniFile::setValue()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, after);
    // SetIniValue works on the text alone, so no file is needed. Section and value are the same
    // for all rows.
    QCOMPARE(QByteArray::fromStdString(ov::SetIniValue(Bytes(before), "Position", Bytes(key), "5")), after);
}

void TestIniFile::writeKeepsOtherSectionsAndKeys()
{
    const QString path = dir_.filePath(u"keep.ini"_s);
    QVERIFY(WriteFile(path, "; mine\r\n[Mine]\r\nKey=value\r\n[Position]\r\nLeft=1\r\n"));
    ov::IniFile ini(path.toStdString());
    QVERIFY(ini.WriteInteger("Position", "Left", -40));
    // Settings does not exist yet, so this write appends the section, and the Font write then
    // finds it and adds its key there.
    QVERIFY(ini.WriteBool("Settings", "Browser", false));
    QVERIFY(ini.WriteString("Settings", "Font", "Liberation Mono"));
    QCOMPARE(ReadFile(path), QByteArray("; mine\r\n[Mine]\r\nKey=value\r\n[Position]\r\nLeft=-40\r\n"
                                        "[Settings]\r\nBrowser=0\r\nFont=Liberation Mono\r\n"));
    QCOMPARE(ini.ReadInteger("Position", "Left", 0), -40);
    QCOMPARE(ini.ReadBool("Settings", "Browser", true), false);
    // The folder may hold no second file with this name in it, hidden ones included, so a write
    // must not leave a helper file behind.
    QCOMPARE(QDir(dir_.path()).entryList({u"*keep*"_s}, QDir::Files | QDir::Hidden), QStringList{u"keep.ini"_s});
}

void TestIniFile::failedWriteLeavesFileAsItWas()
{
    const QString path = dir_.filePath(u"stuck.ini"_s);
    const QByteArray before("[Position]\r\nLeft=1\r\n");
    QVERIFY(WriteFile(path, before));
    {
        // The whole file would take 20 bytes, over the limit of 8. The inner block ends the
        // guard's life before the checks below and before later tests write their files.
        const FileSizeLimit limit(8); // the new bytes do not fit
        QVERIFY(limit.active);
        QVERIFY(!ov::IniFile(path.toStdString()).WriteInteger("Position", "Left", 2));
    }
    // The old bytes have to be complete, so a write may not empty or overwrite the file before the
    // new content is known to fit.
    QCOMPARE(ReadFile(path), before);
    QCOMPARE(QDir(dir_.path()).entryList({u"*stuck*"_s}, QDir::Files | QDir::Hidden), QStringList{u"stuck.ini"_s});
}

void TestIniFile::writeIntoMissingFolderFails()
{
    const QString path = dir_.filePath(u"no/such/folder/Settings.ini"_s);
    QVERIFY(!ov::IniFile(path.toStdString()).WriteString("Settings", "Font", "x"));
    // The missing folders are not created on the way: the write fails and nothing appears at the
    // path.
    QVERIFY(!QFile::exists(path));
}

// A settings file kept elsewhere and linked into the settings folder stays linked.
void TestIniFile::writeThroughSymbolicLink()
{
    const QString target = dir_.filePath(u"elsewhere.ini"_s);
    const QString link = dir_.filePath(u"linked.ini"_s);
    QVERIFY(WriteFile(target, "[Settings]\r\nFont=x\r\n"));
    QVERIFY(QFile::link(target, link));
    QVERIFY(ov::IniFile(link.toStdString()).WriteInteger("Settings", "Size", 12));
    // Replacing the path itself with a new file would turn the link into a plain file and leave
    // the target old, so both the link and the target's bytes are checked.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(ReadFile(target), "[Settings]\r\nFont=x\r\nSize=12\r\n"_ba);
}

// Two copies of the program write the same file at once, each key read, changed and written
// back: no key of either may be lost, and no line torn.
void TestIniFile::twoProcessesKeepEachOthersKeys()
{
    constexpr int Keys = 200;
    const QString path = dir_.filePath(u"shared.ini"_s);
    QProcess first;
    QProcess second;
    // Both writers start without a file, so creating it is part of the race. The different
    // prefixes keep their keys apart, and any missing key is therefore a lost update.
    first.start(QString::fromLocal8Bit(INI_WRITER), {path, u"A"_s, QString::number(Keys)});
    second.start(QString::fromLocal8Bit(INI_WRITER), {path, u"B"_s, QString::number(Keys)});
    for (QProcess* writer : {&first, &second}) {
        QVERIFY(writer->waitForFinished(60000));
        // The writer exits with 1 on a failed write, so a write refused because the other process
        // is busy fails the test too.
        QCOMPARE(writer->exitCode(), 0);
    }
    const QList<QByteArray> lines = ReadFile(path).split('\n');
    // That makes 402 pieces: one header, 400 keys and the empty piece after the last break. A
    // doubled section or a torn line would change the count.
    QCOMPARE(lines.size(), 2 * Keys + 2); // the section, every key, and nothing after the last break
    const ov::IniFile ini(path.toStdString());
    // Each key holds its own index, so A5 must read 5. The fallback -1 is never written and marks
    // a lost key.
    for (const char* prefix : {"A", "B"}) {
        for (int i = 0; i < Keys; ++i)
            QCOMPARE(ini.ReadInteger("Keys", prefix + std::to_string(i), -1), i);
    }
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
