// Builds the main window with a page of sample markup and a blank start page, and saves a
// picture of it to the file named on the command line (default docs/screenshot.png).

#include "editor/TMemo.h"
#include "mainwindow/OVEditor.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString SamplePage = uR"(^br^Добро пожаловать на мою страницу!^br^
Обо мне: люблю музыку, фото и своего кота. Мне 25 лет, живу в Москве с 2009 года.
^br^
Мои друзья: ^u:kestrin^ и ^u:anna_2009^
Разделы: ^r15^ (музыка) и ^f102^ (файлы)
^url^http://orvanta.mobi/forum^Форум сайта^
^url^mailto:me@orvanta.mobi^Написать мне^

^jpg15^Мой кот^ ^jpgo16^Он же, в полный рост^
^png7:64^Значок^
^url^http://orvanta.mobi/photo^gifo3^Фотоальбом^

^run:Scroll:FFFFFF:left:100:FF8000^Бегущая строка: всем привет!^
Ёлка, ещё ёлка: буква Ё делит слово, как знак препинания.
Длинная строка без переводов строки переносится по словам, и каждая её экранная строка раскрашивается сама по себе: ^url^http://orvanta.mobi^Orvanta^ 2009 ^br^)"_s;

} // namespace

int main(int argc, char* argv[])
{
    // The window reads and writes its settings file: keep the user's own out of the picture.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Orvanta Page Editor"_s);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"docs/screenshot.png"_s;

    TForm1 form(QUrl(u"about:blank"_s));
    form.resize(760, 560);
    form.editor->setPlainText(SamplePage);
    QTextCursor cursor = form.editor->textCursor();
    cursor.setPosition(int(SamplePage.indexOf(u"Форум сайта"_s)));
    cursor.setPosition(cursor.position() + 5, QTextCursor::KeepAnchor);
    form.editor->setTextCursor(cursor);
    form.show();
    // With the web view in the window, a focus request made before the window is on screen is lost.
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return 1;
    form.editor->setFocus();
    QTest::qWait(300);
    return form.grab().save(out) ? 0 : 1;
}
