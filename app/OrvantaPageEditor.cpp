#include "app/OVEditor.h"
#include "resources/Strings.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(Strings::ApplicationTitle());
    const QUrl startPage(QStringLiteral("http://orvanta.mobi/"));
    TForm1 form(startPage);
    form.show();
    return QApplication::exec();
}
