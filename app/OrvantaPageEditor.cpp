#include "app/Addresses.h"
#include "app/HeapReuse.h"
#include "app/OVEditor.h"
#include "resources/Strings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    ov::KeepFreedBlocksForReuse();
    // The web view needs OpenGL contexts shared, which must be asked for before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(Strings::ApplicationTitle());
    // Qt's own dialogs and buttons (file and colour dialogs, OK/Cancel) speak Russian like the rest.
    QTranslator qtRussian;
    if (qtRussian.load(QLocale(QLocale::Russian), u"qtbase"_s, u"_"_s,
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtRussian);
    // The desktop entry and the icon installed with the program carry this name.
    const QString desktopName = u"mobi.orvanta.kestrin.OrvantaPageEditor"_s;
    QGuiApplication::setDesktopFileName(desktopName);
    QApplication::setWindowIcon(QIcon::fromTheme(desktopName, QIcon(u":/icons/Orvanta32.png"_s)));
    QCommandLineParser arguments;
    arguments.addHelpOption();
    arguments.addPositionalArgument(u"FILE"_s, u"Документ .ov, который открыть."_s, u"[FILE]"_s);
    arguments.process(app);
    TForm1 form(QUrl(Addresses::StartPage()));
    form.show();
    form.OpenAtStart(arguments.positionalArguments().value(0));
    return QApplication::exec();
}
