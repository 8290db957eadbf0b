// Builds the main window with a page of sample markup and a blank start page, and saves a
// picture of it to the file named on the command line (default docs/screenshot.png). With
// "spelling" after the file, the page has misspelt words and a broken tag, and the picture is
// taken once the spelling check and the markup check have marked them.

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

const QString SpellingPage = uR"(^br^Привет всем, кто зашёл на мою страницу!^br^
Здесь я пишу о своих путешествиях. Прошлым летом мы ездили на море, и погода была ^br^
просто замечательная. Вечером гуляли по набережной и ели мороженое.^br^
^url^http://orvanta.mobi/forum^Наш форум о путешествиях^ и ^jpg15^Закат на море^^br^
^jpg^Пляж^ ^run:Scroll:FFFFFF:left:100:FF8000^Всем превет из Крыма!^^br^
В следующий раз обезательно возьму фотоапарат получше. See you soon, frends!^br^
Пишите мне: ^u:kestrin_2009^ или на почту kestrin@orvanta.mobi)"_s;

// Waits until both checks have marked the page and nothing has changed for a while.
bool WaitForMarks(const TMemo& memo)
{
    qsizetype marks = -1;
    for (int stable = 0, waited = 0; waited < 20000; waited += 100) {
        QTest::qWait(100);
        const qsizetype now = memo.SpellingMarks().size() + memo.ProblemMarks().size();
        stable = now == marks && !memo.SpellingMarks().isEmpty() && !memo.ProblemMarks().isEmpty() ? stable + 1 : 0;
        marks = now;
        if (stable == 5)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    // The window reads and writes its settings file: keep the user's own out of the picture.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Orvanta Page Editor"_s);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"docs/screenshot.png"_s;
    const bool spelling = argc > 2 && QByteArray(argv[2]) == "spelling";
    const QString page = spelling ? SpellingPage : SamplePage;

    TForm1 form(QUrl(u"about:blank"_s));
    form.resize(760, spelling ? 300 : 560);
    form.editor->setPlainText(page);
    QTextCursor cursor = form.editor->textCursor();
    cursor.setPosition(int(page.indexOf(spelling ? u"Наш форум"_s : u"Форум сайта"_s)));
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
    if (spelling && !WaitForMarks(*form.editor))
        return 1;
    return form.grab().save(out) ? 0 : 1;
}
