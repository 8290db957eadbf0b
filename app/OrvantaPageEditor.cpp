#include "app/Addresses.h"
#include "app/OVEditor.h"
#include "resources/Strings.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The web view needs OpenGL contexts shared, which must be asked for before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(Strings::ApplicationTitle());
    TForm1 form(QUrl(Addresses::StartPage()));
    form.show();
    return QApplication::exec();
}
