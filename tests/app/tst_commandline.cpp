// The program as it is started from a shell: its options and its file arguments.

#include "texts/Version.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString Program = QStringLiteral(PROGRAM);

// Its own settings and data folders, the web engine kept off the network, and no display at all
// unless `platform` names one.
QProcessEnvironment Environment(const QString& folder, const QString& platform = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    if (!platform.isEmpty())
        env.insert(u"QT_QPA_PLATFORM"_s, platform);
    env.insert(u"XDG_CONFIG_HOME"_s, folder + u"/config"_s);
    env.insert(u"XDG_DATA_HOME"_s, folder + u"/data"_s);
    env.insert(u"QTWEBENGINE_DISABLE_SANDBOX"_s, u"1"_s);
    env.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_s, u"--proxy-server=127.0.0.1:9"_s);
    return env;
}

qint64 ParentOf(const QString& pid)
{
    QFile stat(u"/proc/"_s + pid + u"/stat"_s);
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll(); // "pid (name) state ppid ..."
    return line.mid(line.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
}

// The processes running the program with exactly `arguments`. A child such a process has forked
// carries the same command line until it runs a program of its own; it is not another copy.
QList<qint64> Running(const QStringList& arguments)
{
    QMap<qint64, qint64> parents;
    const QByteArray wanted = (QStringList{Program} + arguments).join(QChar(0)).toLocal8Bit() + '\0';
    for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile cmdline(u"/proc/"_s + entry + u"/cmdline"_s);
        if (number && cmdline.open(QIODevice::ReadOnly) && cmdline.readAll() == wanted)
            parents.insert(pid, ParentOf(entry));
    }
    QList<qint64> found;
    for (auto it = parents.cbegin(); it != parents.cend(); ++it)
        if (!parents.contains(it.value()))
            found << it.key();
    return found;
}

QByteArray RecentFiles(const QString& folder)
{
    QFile file(folder + u"/config/Kestrin SoftWare/Programs/Orvanta Page Editor/Settings/Settings.ini"_s);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
    void furtherFilesOpenInCopiesOfTheirOwn();
    void sandboxIsLeftOnlyForRoot_data();
    void sandboxIsLeftOnlyForRoot();
};

void TestCommandLine::answersWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("shown"); // the whole output, or for help pieces of it
    const QStringList version{u"Orvanta Page Editor "_s + QStringView(ProgramVersion).toString() + u'\n'};
    const QStringList help{Program, u"[FILE...]"_s, u"--version"_s, u"--help"_s};
    QTest::newRow("--version") << QStringList{u"--version"_s} << version;
    QTest::newRow("-v, after a file") << QStringList{u"page.ov"_s, u"-v"_s} << version;
    QTest::newRow("--help") << QStringList{u"--help"_s} << help;
    QTest::newRow("-h") << QStringList{u"-h"_s} << help;
}

void TestCommandLine::answersWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, shown);
    QTemporaryDir folder;
    QProcess program;
    program.setProcessEnvironment(Environment(folder.path()));
    program.start(Program, arguments);
    QVERIFY(program.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(program.readAllStandardOutput());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    if (shown.size() == 1)
        QCOMPARE(output, shown[0]);
    for (const QString& piece : shown)
        QVERIFY2(output.contains(piece), qPrintable(output));
}

// The first file opens in the program started; each one after it in a copy of its own.
void TestCommandLine::furtherFilesOpenInCopiesOfTheirOwn()
{
    QTemporaryDir folder;
    QStringList files;
    for (const char* name : {"a.ov", "b.ov", "-c.ov"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        files << file.fileName();
    }
    QProcess program;
    program.setProcessEnvironment(Environment(folder.path(), u"offscreen"_s));
    program.start(Program, QStringList{files[0], files[1], u"--"_s, files[2]});
    QVERIFY(program.waitForStarted());
    const auto copies = [&] { return Running({u"--"_s, files[1]}) + Running({u"--"_s, files[2]}); };
    const auto stopAll = qScopeGuard([&] {
        for (const qint64 pid : copies())
            kill(pid_t(pid), SIGTERM);
        program.terminate();
        program.waitForFinished();
    });
    QTRY_VERIFY_WITH_TIMEOUT(RecentFiles(folder.path()).contains(files[0].toLocal8Bit()), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(copies().size(), 2, 10000);
    const QList<qint64> started = copies();
    QTest::qWait(1000);
    QCOMPARE(copies(), started); // both keep running
    QCOMPARE(program.state(), QProcess::Running);
}

void TestCommandLine::sandboxIsLeftOnlyForRoot_data()
{
    QTest::addColumn<bool>("alreadySet");
    QTest::addColumn<bool>("told");
    const bool root = geteuid() == 0;
    QTest::newRow(root ? "root, nothing set: told on standard error" : "not root: the sandbox stays")
        << false << root;
    QTest::newRow("the sandbox setting made already: left alone, nothing told") << true << false;
}

// Run as root, the program starts the web engine without its sandbox and says so; the variable
// that says it is left as the user set it.
void TestCommandLine::sandboxIsLeftOnlyForRoot()
{
    QFETCH(bool, alreadySet);
    QFETCH(bool, told);
    QTemporaryDir folder;
    QProcessEnvironment env = Environment(folder.path(), u"offscreen"_s);
    if (!alreadySet)
        env.remove(u"QTWEBENGINE_DISABLE_SANDBOX"_s);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(Program, QStringList());
    QVERIFY(program.waitForStarted());
    const QString settings = folder.path() + u"/config/Kestrin SoftWare/Programs/Orvanta Page Editor/Settings"_s;
    QTRY_VERIFY_WITH_TIMEOUT(QDir(settings).exists(), 30000);
    program.terminate();
    QVERIFY(program.waitForFinished());
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(errors.contains(u"без песочницы"_s), told);
}

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
