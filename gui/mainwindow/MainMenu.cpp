/*
 * Builds the menu bar and the popup menu from constant tables and hands back the actions for the
 * caller to connect. Each table row names, through a pointer to member, the field of MenuActions
 * that receives its action, so adding an item means adding a field and a row, with no further
 * code. A check at compile time compares the rows with the fields, and AddItems() then walks the
 * same tables at run time, going into submenus by calling itself.
 */
#include "mainwindow/MainMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <array>
#include <span>

namespace {

using Member = QAction* MenuActions::*;
// Declared ahead because the two entry types refer to each other: an item may point to a submenu,
// and a menu holds a span of items.
struct MenuEntry;

// None makes an ordinary item that can't be checked; Off and On both make a checkable one.
enum class Mark { None, Off, On }; // a switch of the Settings menu and its state at start

// One item: no caption makes a separator; `keys` may list several sequences ("A; B").
struct ItemEntry {
    const char* name; // in the original form design; kept as the objectName
    const char16_t* caption = nullptr;
    const char* keys = "";
    Member action = nullptr;
    Mark mark = Mark::None;
    const MenuEntry* submenu = nullptr; // in place of all the above
};

// The span only refers to its items, so they must live as long as the entry; the tables here are
// constants at namespace scope.
struct MenuEntry {
    const char* name;
    const char16_t* caption;
    Member action;
    std::span<const ItemEntry> items;
};

// Rows appear in the menu in this order, and a row with nothing but a name is a separator.
constexpr ItemEntry FileItems[] = {
    {"new1", u"Создать", "Ctrl+N", &MenuActions::newFile},
    {"open1", u"Открыть", "Ctrl+O", &MenuActions::open},
    {"recent1", u"Последние файлы", "", &MenuActions::recentFiles},
    {"save1", u"Сохранить", "Ctrl+S", &MenuActions::save},
    {"saveas1", u"Сохранить как...", "", &MenuActions::saveAs},
    {"N26"},
    {"N25", u"Преобразовать...", "F2", &MenuActions::convert},
    {"N19"},
    {"close1", u"Выход", "Alt+F4; Ctrl+Q", &MenuActions::exit},
};

constexpr ItemEntry EditItems[] = {
    {"undo1", u"Отменить", "Ctrl+Z", &MenuActions::undo},
    {"redo1", u"Повторить", "Ctrl+Y; Ctrl+Shift+Z", &MenuActions::redo},
    {"N12"},
    {"cut1", u"Вырезать", "Ctrl+X", &MenuActions::cut},
    {"copy1", u"Копировать", "Ctrl+C", &MenuActions::copy},
    {"paste1", u"Вставить", "Ctrl+V", &MenuActions::paste},
    {"delete1", u"Удалить", "Ctrl+D", &MenuActions::deleteSelection},
    {"N9"},
    {"find1", u"Найти...", "Alt+F", &MenuActions::find},
    {"findnext1", u"Найти далее", "F3", &MenuActions::findNext},
    {"replace1", u"Заменить...", "Alt+R", &MenuActions::replace},
    {"NextProblem1", u"Следующая ошибка разметки", "F8", &MenuActions::nextProblem},
    {"NextMisspelling1", u"Следующая ошибка в написании", "Shift+F7", &MenuActions::nextMisspelling},
    {"N15"},
    {"N5", u"Копировать весь текст в буфер", "", &MenuActions::copyAll},
    {"clear1", u"Очистить", "", &MenuActions::clear},
    {"selectall1", u"Выделить все", "Ctrl+A", &MenuActions::selectAll},
    {"N35"},
    {"N34", u"Обновить", "F4", &MenuActions::repaint},
};

constexpr ItemEntry InsertItems[] = {
    {"N1", u"Ссылка...", "Ctrl+L", &MenuActions::insertLink},
    {"N11", u"Ссылка на пользователя...", "Ctrl+U", &MenuActions::insertUserLink},
    {"N13", u"Ссылка на рубрику...", "Ctrl+R", &MenuActions::insertRubricLink},
    {"N14", u"Ссылка на файл...", "Ctrl+F", &MenuActions::insertFileLink},
    {"N8"},
    {"N4", u"Рисунок...", "Ctrl+I", &MenuActions::insertImage},
    {"N6", u"Рисунок с размерами...", "Ctrl+Alt+I", &MenuActions::insertSizedImage},
    {"N7", u"Рисунок-ссылка...", "Ctrl+Alt+L", &MenuActions::insertImageLink},
    {"N10"},
    {"N16", u"Бегущая строка...", "", &MenuActions::insertRunLine},
    {"N2", u"Обрыв строки", "Ctrl+Enter; Ctrl+Return", &MenuActions::insertLineBreak},
    {"N32", u"Цвет...", "", &MenuActions::insertColour},
    {"N36"},
    {"EditTag1", u"Изменить тег...", "Ctrl+E", &MenuActions::editTag},
};

constexpr ItemEntry SettingsItems[] = {
    {"N3", u"Шрифт...", "Alt+F", &MenuActions::font},
    {"WordWrap1", u"Перенос по словам", "", &MenuActions::wordWrap, Mark::On},
    {"readonly1", u"Только чтение", "", &MenuActions::readOnly, Mark::Off},
    {"N27"},
    {"browser1", u"Браузер", "", &MenuActions::browser, Mark::On},
    {"visstbar1", u"Строка состояния", "", &MenuActions::statusBar, Mark::On},
    {"preview1", u"Просмотр", "F5", &MenuActions::preview, Mark::Off},
    {"SpellCheck1", u"Проверка орфографии", "F7", &MenuActions::spellCheck, Mark::On},
};

constexpr ItemEntry HelpItems[] = {
    {"KestrinSoftWare1", u"Kestrin SoftWare", "", &MenuActions::makerSite},
    {"about1", u"О программе", "F1", &MenuActions::about},
};

constexpr MenuEntry MainMenus[] = {
    {"file1", u"Файл", &MenuActions::fileMenu, FileItems},
    {"edit1", u"Правка", &MenuActions::editMenu, EditItems},
    {"insert1", u"Вставка", &MenuActions::insertMenu, InsertItems},
    {"settings1", u"Установки", &MenuActions::settingsMenu, SettingsItems},
    {"help1", u"Помощь", &MenuActions::helpMenu, HelpItems},
};

constexpr ItemEntry UseAsItems[] = {
    {"N28", u"Как ссылку", "", &MenuActions::useAsLink},
    {"N30", u"Как текст бегущей строки", "", &MenuActions::useAsRunLine},
};

// Only the caption, action and items are read from here when the submenu is built; its objectName
// comes from the popup row that points to it.
constexpr MenuEntry UseAsMenu{"N31", u"Использовать", &MenuActions::useAsMenu, UseAsItems};

// These commands have fields of their own, such as popupCut beside cut, because a field holds one
// action and the check below refuses a field named twice.
constexpr ItemEntry PopupItems[] = {
    {"N17", u"Вырезать", "", &MenuActions::popupCut},
    {"N18", u"Копировать", "", &MenuActions::popupCopy},
    {"N20", u"Вставить", "", &MenuActions::popupPaste},
    {"N22"},
    {"N21", u"Найти...", "", &MenuActions::popupFind},
    {"N23"},
    {"N33", u"Обновить", "", &MenuActions::popupRepaint},
    {.name = "N31", .submenu = &UseAsMenu},
    {"EditTag2", u"Изменить тег...", "", &MenuActions::popupEditTag},
    {"N29"},
    {"N24", u"Отменить", "", &MenuActions::popupUndo},
    {"redo2", u"Повторить", "", &MenuActions::popupRedo},
};

// Every member of MenuActions is set by exactly one entry of the tables.
constexpr std::size_t ActionCount = sizeof(MenuActions) / sizeof(QAction*);

// Gathers, at compile time, the fields that the tables name, in table order and with repeats kept.
struct MemberList {
    std::array<Member, ActionCount + 1> members{}; // one spare, so that an extra entry is seen
    std::size_t count = 0;
    constexpr void Add(Member m)
    {
        // Past the end the entry is counted but not stored: with room for 4, a fifth entry leaves
        // 4 stored and a count of 5, which the comparison with ActionCount then rejects.
        if (count < members.size())
            members[count] = m;
        ++count;
    }
    constexpr void AddItems(std::span<const ItemEntry> items)
    {
        for (const ItemEntry& item : items) {
            // A submenu's field is named in its MenuEntry, not in the row that points to it.
            // Separators name no field and add nothing.
            if (item.submenu) {
                Add(item.submenu->action);
                AddItems(item.submenu->items);
            } else if (item.action) {
                Add(item.action);
            }
        }
    }
};

// The right count with no repeats means that no field is left out. For three fields a, b and c,
// the rows a, b, b have the right count but fail on the repeated b, which also shows that c is
// missing.
constexpr bool EveryActionOnce()
{
    MemberList list;
    for (const MenuEntry& menu : MainMenus) {
        list.Add(menu.action);
        list.AddItems(menu.items);
    }
    list.AddItems(PopupItems);
    // Passing this test also keeps the indices below within the stored members, since the array
    // has one place more than ActionCount.
    if (list.count != ActionCount)
        return false;
    for (std::size_t i = 0; i < list.count; ++i)
        for (std::size_t j = i + 1; j < list.count; ++j)
            if (list.members[i] == list.members[j])
                return false;
    return true;
}
static_assert(EveryActionOnce(), "each member of MenuActions needs exactly one entry in the menu tables");

QString Text(const char16_t* text)
{
    return QString::fromUtf16(text);
}

void AddItems(QMenu* menu, std::span<const ItemEntry> items, MenuActions& actions)
{
    for (const ItemEntry& item : items) {
        QAction* action = nullptr;
        // Tested before the caption, because a submenu row has no caption of its own and would
        // otherwise become a separator.
        if (item.submenu) {
            QMenu* sub = menu->addMenu(Text(item.submenu->caption));
            AddItems(sub, item.submenu->items, actions);
            // The submenu is represented in its parent by this action, so disabling or hiding it
            // affects the whole submenu.
            action = sub->menuAction();
            actions.*item.submenu->action = action;
        } else if (!item.caption) {
            action = menu->addSeparator();
        } else {
            action = menu->addAction(Text(item.caption));
            // "Alt+F4; Ctrl+Q" becomes two shortcuts for one action, and an empty string gives
            // none.
            action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(item.keys)));
            action->setCheckable(item.mark != Mark::None);
            // The starting state is set before the caller has the action, so handlers connected
            // later get no signal for it and the caller has to apply that state itself.
            action->setChecked(item.mark == Mark::On);
            actions.*item.action = action;
        }
        // Separators are named too, though no field of MenuActions refers to them.
        action->setObjectName(QString::fromLatin1(item.name));
    }
}

} // namespace

// The returned struct holds plain pointers: the actions belong to the menus and stay valid only as
// long as `bar` and `popup` do. Both must exist already; the popup's rows are added straight to
// it, without a title.
MenuActions BuildMenus(QMenuBar* bar, QMenu* popup)
{
    MenuActions actions;
    for (const MenuEntry& entry : MainMenus) {
        QMenu* menu = bar->addMenu(Text(entry.caption));
        menu->menuAction()->setObjectName(QString::fromLatin1(entry.name));
        actions.*entry.action = menu->menuAction();
        AddItems(menu, entry.items, actions);
    }
    AddItems(popup, PopupItems, actions);
    return actions;
}
