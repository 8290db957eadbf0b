#include "texts/Addresses.h"
#include "mainwindow/OVEditor.h"
#include "platform/HeapReuse.h"
#include "texts/Strings.h"
#include "texts/Version.h"
#include "widgets/Utf16.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTranslator>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Qt's own texts (file and colour dialogs, OK/Cancel, the command-line help) speak Russian like the rest.
void SpeakRussian(QTranslator& translator)
{
    if (translator.load(QLocale(QLocale::Russian), u"qtbase"_s, u"_"_s,
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
}

// Help and the version need no window system, so they are answered before there is one: this
// works with no display at all. Anything else is left to the parse after QApplication has taken
// its own options (-platform, -style...) out of the arguments.
void AnswerHelpOrVersion(QCommandLineParser& arguments, int argc, char* argv[])
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    arguments.parse(list);
    if (!arguments.isSet(u"help"_s) && !arguments.isSet(u"help-all"_s) && !arguments.isSet(u"version"_s))
        return;
    QCoreApplication app(argc, argv);
    QTranslator qtRussian;
    SpeakRussian(qtRussian);
    arguments.process(app); // prints the help or the version and ends the program
}

// Every document after the first opens in a copy of the program of its own. "--" keeps a name
// that starts with a dash a file name.
void OpenInCopies(const QStringList& files, QWidget* window)
{
    for (const QString& file : files) {
        if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), {u"--"_s, file}))
            QMessageBox::warning(window, QtText(Strings::ApplicationTitle),
                                 u"Не удалось запустить ещё одну копию программы, чтобы открыть \"%1\"."_s.arg(file));
    }
}

// The web engine's sandbox refuses to run for root, and the browser tab and the preview would stay
// blank; root alone goes without it, and is told so. A sandbox setting already made is left alone.
void AllowWebEngineForRoot()
{
    if (geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    std::fputs("OrvantaPageEditor: запущен от имени root, веб-движок работает без песочницы.\n", stderr);
}

} // namespace

int main(int argc, char* argv[])
{
    ov::KeepFreedBlocksForReuse();
    QCoreApplication::setApplicationName(QtText(Strings::ApplicationTitle));
    QCoreApplication::setApplicationVersion(QtText(ProgramVersion));
    QCommandLineParser arguments;
    arguments.addHelpOption();
    arguments.addVersionOption();
    arguments.addPositionalArgument(u"FILE"_s, u"Документы .ov, которые открыть: первый в этом окне, "
                                                "каждый следующий в новой копии программы."_s,
                                    u"[FILE...]"_s);
    AnswerHelpOrVersion(arguments, argc, argv);
    AllowWebEngineForRoot();
    QApplication app(argc, argv);
    QTranslator qtRussian;
    SpeakRussian(qtRussian);
    // The desktop entry and the icon installed with the program carry this name.
    const QString desktopName = u"mobi.orvanta.kestrin.OrvantaPageEditor"_s;
    QGuiApplication::setDesktopFileName(desktopName);
    QApplication::setWindowIcon(QIcon::fromTheme(desktopName, QIcon(u":/icons/Orvanta32.png"_s)));
    arguments.process(app);
    const QStringList files = arguments.positionalArguments();
    TForm1 form(QUrl(QtText(Addresses::StartPage)));
    form.show();
    OpenInCopies(files.mid(1), &form);
    form.OpenAtStart(files.value(0));
    return QApplication::exec();
}
