// What a screen reader finds: every control the keyboard reaches has a role and a name of its
// own, the hidden parts are hidden, and the Convert box's text reads through its text interface.

#include "convert/OneLineBox.h"
#include "editor/TMemo.h"
#include "FreshForm.h"
#include "markup/ColorButton.h"
#include "MenuItems.h"
#include "UserActions.h"
#include "widgets/PanelStatusBar.h"

#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString Describe(QAccessibleInterface* node)
{
    const QObject* object = node->object();
    return object ? QString::fromLatin1(object->metaObject()->className()) + u' ' + object->objectName()
                  : u"(no object)"_s;
}

// Every control under `node` that shows and takes the keyboard itself, and has no role, or has
// no name, or is named by its own value (a field named by what is typed in it) without a label
// tied to it, which is what screen readers on Linux read for such a field.
void CollectFaults(QAccessibleInterface* node, QStringList& faults)
{
    const QAccessible::State state = node->state();
    if (state.invisible)
        return;
    const auto* widget = qobject_cast<QWidget*>(node->object());
    if (state.focusable && !(widget && widget->focusProxy())) {
        const QString name = node->text(QAccessible::Name).trimmed();
        const bool labelled = !node->relations(QAccessible::Label).isEmpty();
        if (node->role() == QAccessible::NoRole || node->role() == QAccessible::Client)
            faults << Describe(node) + u": no role"_s;
        if (name.isEmpty())
            faults << Describe(node) + u": no name"_s;
        else if (name == node->text(QAccessible::Value) && !labelled)
            faults << Describe(node) + u": named by its value \""_s + name + u"\" and no label"_s;
    }
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* child = node->child(i))
            CollectFaults(child, faults);
}

QStringList FaultsIn(QWidget* window)
{
    QStringList faults;
    CollectFaults(QAccessible::queryAccessibleInterface(window), faults);
    return faults;
}

QAccessibleInterface* Accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void mainWindowControlsAreNamed();
    void hiddenTabAndKeywordListAreNotShown();
    void dialogControlsAreNamed_data();
    void dialogControlsAreNamed();
    void colourSwatchesAndButtonsSayTheirColour();
    void convertBoxReadsThroughItsTextInterface();
    void convertBoxFindsWordsInALongLine();
};

void TestAccessibility::mainWindowControlsAreNamed()
{
    FreshForm fresh;
    TForm1& form = *fresh.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QStringList faults = FaultsIn(&form);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
    QCOMPARE(Accessible(form.editor)->text(QAccessible::Name), u"Текст страницы"_s);

    // The web view's hidden render window, made as the browser page is first opened, is no
    // window of the program's.
    QTabBar* tabs = form.pages->tabBar();
    const auto clickTab = [&](QWidget* page) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(form.pages->indexOf(page)).center());
    };
    clickTab(form.browserPage);
    const auto renderWindowMade = [] {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        return std::any_of(windows.begin(), windows.end(), [](QWindow* w) { return w->inherits("QQuickWindow"); });
    };
    QTRY_VERIFY_WITH_TIMEOUT(renderWindowMade(), 10000);
    QAccessibleInterface* program = Accessible(qApp);
    QCOMPARE(program->childCount(), 1);
    QCOMPARE(program->child(0)->object(), &form);
    clickTab(form.editorPage);

    QTest::keyClicks(QApplication::focusWidget(), u"ab"_s);
    Press(Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), u"cd"_s);
    QStringList panels;
    for (auto* panel : form.statusPanels->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        panels << Accessible(panel)->text(QAccessible::Name);
    QCOMPARE(panels, QStringList({u"файл: Без имени.ov"_s, u"строка: 2"_s, u"столбец: 2"_s, u"ошибки разметки"_s}));
}

// The tab "Синтаксис" and its word list are kept but never shown; the tabs that show are named
// without the blanks their captions carry.
void TestAccessibility::hiddenTabAndKeywordListAreNotShown()
{
    FreshForm fresh;
    TForm1& form = *fresh.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QAccessibleInterface* tabs = Accessible(form.pages->tabBar());
    QStringList shown;
    for (int i = 0; i < tabs->childCount(); ++i)
        if (!tabs->child(i)->state().invisible)
            shown << tabs->child(i)->text(QAccessible::Name);
    QCOMPARE(shown, QStringList({u"Редактор"_s, u"Браузер"_s}));
    QVERIFY(Accessible(form.keywordList)->state().invisible);
    QVERIFY(Accessible(form.keywordPage)->state().invisible);
}

void TestAccessibility::dialogControlsAreNamed_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QKeySequence>("key"); // none: chosen from the menu
    QTest::addColumn<QString>("window"); // a dialog that stays open beside the window; none: modal
    QTest::newRow("Ссылка") << u"N1"_s << QKeySequence(Qt::CTRL | Qt::Key_L) << QString();
    QTest::newRow("Рисунок") << u"N4"_s << QKeySequence(Qt::CTRL | Qt::Key_I) << QString();
    QTest::newRow("Рисунок с размерами") << u"N6"_s << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I) << QString();
    QTest::newRow("Рисунок-ссылка") << u"N7"_s << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L) << QString();
    QTest::newRow("Бегущая строка") << u"N16"_s << QKeySequence() << QString();
    QTest::newRow("Преобразование") << u"N25"_s << QKeySequence(Qt::Key_F2) << QString();
    QTest::newRow("О программе") << u"about1"_s << QKeySequence(Qt::Key_F1) << QString();
    QTest::newRow("Найти") << u"find1"_s << QKeySequence(Qt::ALT | Qt::Key_F) << u"FindDialog"_s;
    QTest::newRow("Заменить") << u"replace1"_s << QKeySequence(Qt::ALT | Qt::Key_R) << u"ReplaceDialog"_s;
}

// Each dialog opened as the user opens it; a modal one is walked while it is open.
void TestAccessibility::dialogControlsAreNamed()
{
    QFETCH(QString, item);
    QFETCH(QKeySequence, key);
    QFETCH(QString, window);
    FreshForm fresh;
    TForm1& form = *fresh.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QStringList faults{u"not opened"_s};
    if (window.isEmpty()) {
        AnswerNextModal([&faults](QWidget* dialog) {
            if (!QTest::qWaitFor([dialog] { return dialog->isAncestorOf(QApplication::focusWidget()); }))
                return static_cast<void>(dialog->close());
            faults = FaultsIn(dialog);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
    }
    if (key.isEmpty())
        ChooseFromMenu(form, item.toLatin1().constData());
    else
        Press(key[0].key(), key[0].keyboardModifiers());
    if (!window.isEmpty()) {
        auto* dialog = form.findChild<QWidget*>(window);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        faults = FaultsIn(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
}

// Each swatch of the palette is named by its colour's name and code, and the button says the
// colour it shows.
void TestAccessibility::colourSwatchesAndButtonsSayTheirColour()
{
    ColorButton button(ov::Colour::FromRgb({255, 255, 255}), nullptr);
    QCOMPARE(Accessible(&button)->text(QAccessible::Description), u"Белый, #FFFFFF"_s);
    button.setColour(ov::Colour::FromRgb({0x12, 0x34, 0x56}));
    QCOMPARE(Accessible(&button)->text(QAccessible::Description), u"#123456"_s);

    const QRegularExpression named(u"^\\S.*, #[0-9A-F]{6}$"_s);
    QStringList swatches;
    for (auto* swatch : button.findChildren<QToolButton*>()) {
        const QString name = Accessible(swatch)->text(QAccessible::Name);
        QVERIFY2(named.match(name).hasMatch(), qPrintable(name));
        swatches << name;
    }
    QCOMPARE(swatches.size(), 40 + 16);
    QVERIFY(swatches.contains(u"Чёрный, #000000"_s));
    QVERIFY(swatches.contains(u"Небесно-голубой, #00CCFF"_s));
    QCOMPARE(swatches.removeDuplicates(), 0);
}

// After Convert, the box is an editable text named by its label; its text, caret and selection
// read through the text interface.
void TestAccessibility::convertBoxReadsThroughItsTextInterface()
{
    FreshForm fresh;
    TForm1& form = *fresh.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClicks(QApplication::focusWidget(), u"^br^"_s);
    Press(Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), u"Cat"_s);
    QString name, whole, caret, selection;
    QAccessible::Role role = QAccessible::NoRole;
    AnswerNextModal([&](QWidget* dialog) {
        if (!QTest::qWaitFor([dialog] { return dialog->isAncestorOf(QApplication::focusWidget()); }))
            return static_cast<void>(dialog->close());
        auto* box = dialog->findChild<OneLineBox*>();
        QAccessibleInterface* node = Accessible(box);
        QAccessibleTextInterface* text = node->textInterface();
        role = node->role();
        name = node->text(QAccessible::Name);
        if (!text)
            return static_cast<void>(dialog->close());
        whole = text->text(0, text->characterCount());
        caret = QString::number(text->cursorPosition());
        QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
        int start = -1, end = -1;
        text->selection(0, &start, &end);
        selection = u"%1 %2-%3"_s.arg(text->selectionCount()).arg(start).arg(end);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    Press(Qt::Key_F2);
    QCOMPARE(role, QAccessible::EditableText);
    QCOMPARE(name, u"Готовый текст"_s);
    QCOMPARE(whole, u"^br^Cat"_s);
    QCOMPARE(caret, u"7"_s);
    QCOMPARE(selection, u"1 6-7"_s);
}

// The words around any place of a line of megabytes, the first and the last included.
void TestAccessibility::convertBoxFindsWordsInALongLine()
{
    const QString filler(3'000'000, u'x');
    OneLineBox box;
    box.setText(u"first "_s + filler + u" middle "_s + filler + u" last"_s);
    QAccessibleTextInterface* text = Accessible(&box)->textInterface();
    QVERIFY(text);
    const int middle = int(box.text().indexOf(u"middle"_s));
    int start = -1, end = -1;
    QCOMPARE(text->textAtOffset(middle + 2, QAccessible::WordBoundary, &start, &end), u"middle"_s);
    QCOMPARE(start, middle);
    QCOMPARE(text->textAtOffset(0, QAccessible::WordBoundary, &start, &end), u"first"_s);
    QCOMPARE(text->textAtOffset(text->characterCount() - 1, QAccessible::WordBoundary, &start, &end), u"last"_s);
    QCOMPARE(text->textAfterOffset(middle, QAccessible::WordBoundary, &start, &end), u" "_s);
    QCOMPARE(text->textBeforeOffset(middle, QAccessible::WordBoundary, &start, &end), u" "_s);
    QCOMPARE(text->textAtOffset(middle, QAccessible::CharBoundary, &start, &end), u"m"_s);
    QCOMPARE(text->text(middle, middle + 6), u"middle"_s);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
