/*
 * Lets the user pick a colour from a palette that drops down from a tool button. The palette keeps
 * its buttons in rows, which both the keyboard movement and the search for the current colour walk
 * through. A click on an entry is announced either as a colour or as a wish for another one; the
 * button then closes its menu and takes the colour, or opens the colour dialog. Colours may be
 * symbolic, such as a role of the desktop palette, and are turned into RGB only where they are
 * shown or written as a code, so the button refreshes when the palette changes.
 */
#include "markup/ColorButton.h"

#include <QApplication>
#include <QColorDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int SwatchColumns = 8;

struct NamedColour {
    unsigned code;
    const char16_t* name;
};

// The order is that of the swatches on screen, eight to a row, so the 40 entries fill five rows.
// The first entry also gets the focus when the current colour is not in the palette.
constexpr std::array<NamedColour, 40> CommonColours{{
    {0x000000, u"Чёрный"}, {0x993300, u"Коричневый"}, {0x333300, u"Оливковый"},
    {0x003300, u"Тёмно-зелёный"}, {0x003366, u"Тёмно-сизый"}, {0x000080, u"Тёмно-синий"},
    {0x333399, u"Индиго"}, {0x333333, u"Серый 80%"}, {0x800000, u"Тёмно-красный"},
    {0xFF6600, u"Оранжевый"}, {0x808000, u"Тёмно-жёлтый"}, {0x008000, u"Зелёный"},
    {0x008080, u"Сине-зелёный"}, {0x0000FF, u"Синий"}, {0x666699, u"Сизый"}, {0x808080, u"Серый 50%"},
    {0xFF0000, u"Красный"}, {0xFF9900, u"Светло-оранжевый"}, {0x99CC00, u"Лайм"},
    {0x339966, u"Цвет морской волны"}, {0x33CCCC, u"Аквамарин"}, {0x3366FF, u"Светло-синий"},
    {0x800080, u"Фиолетовый"}, {0x969696, u"Серый 40%"}, {0xFF00FF, u"Розовый"},
    {0xFFCC00, u"Золотистый"}, {0xFFFF00, u"Жёлтый"}, {0x00FF00, u"Ярко-зелёный"},
    {0x00FFFF, u"Бирюзовый"}, {0x00CCFF, u"Небесно-голубой"}, {0x993366, u"Сливовый"},
    {0xC0C0C0, u"Серый 25%"}, {0xFF99CC, u"Светло-розовый"}, {0xFFCC99, u"Бежевый"},
    {0xFFFF99, u"Светло-жёлтый"}, {0xCCFFCC, u"Светло-зелёный"}, {0xCCFFFF, u"Светло-бирюзовый"},
    {0x99CCFF, u"Бледно-голубой"}, {0xCC99FF, u"Лавандовый"}, {0xFFFFFF, u"Белый"},
}};

const std::array<std::pair<QPalette::ColorRole, const char16_t*>, 16> SchemeColours{{
    {QPalette::WindowText, u"Текст окна"}, {QPalette::Window, u"Фон окна"},
    {QPalette::Text, u"Текст поля ввода"}, {QPalette::Base, u"Фон поля ввода"},
    {QPalette::ButtonText, u"Текст кнопки"}, {QPalette::Button, u"Кнопка"},
    {QPalette::HighlightedText, u"Выделенный текст"}, {QPalette::Highlight, u"Выделение"},
    {QPalette::Light, u"Светлая кромка"}, {QPalette::Midlight, u"Полусветлая кромка"},
    {QPalette::Mid, u"Средняя тень"}, {QPalette::Dark, u"Тёмная тень"},
    {QPalette::Shadow, u"Тень"}, {QPalette::ToolTipText, u"Текст подсказки"},
    {QPalette::ToolTipBase, u"Фон подсказки"}, {QPalette::Link, u"Ссылка"},
}};

ov::Rgb RgbOf(const QColor& colour)
{
    return {std::uint8_t(colour.red()), std::uint8_t(colour.green()), std::uint8_t(colour.blue())};
}

// The callback that turns a scheme colour into RGB. The role is the QPalette::ColorRole number the
// colour was made with, and the application's palette is read at each call, so the result follows
// a change of theme.
ov::Rgb SchemeRgb(int role)
{
    return RgbOf(QGuiApplication::palette().color(QPalette::ColorRole(role)));
}

QColor ToQColor(const ov::Colour& colour)
{
    const ov::Rgb rgb = ov::Resolve(colour, SchemeRgb);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// Takes a code written as 0xRRGGBB; each cast keeps the lowest eight bits. For 0x993300 the shifts
// give 0x99, 0x9933 and 0x993300, which are cut to 0x99, 0x33 and 0x00.
ov::Colour FromCode(unsigned code)
{
    return ov::Colour::FromRgb({std::uint8_t(code >> 16), std::uint8_t(code >> 8), std::uint8_t(code)});
}

// A small picture of the colour; no colour is white crossed out.
QIcon SwatchIcon(const ov::Colour& colour, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(ToQColor(colour));
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    // A one pixel pen draws the right and bottom edges at x + width and y + height, so the
    // rectangle is one smaller: for 14 pixels the frame runs from 0 to 13 and stays inside the
    // picture.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    if (colour.kind() == ov::Colour::Kind::None)
        painter.drawLine(pixmap.rect().bottomLeft(), pixmap.rect().topRight());
    return QIcon(pixmap);
}

// Flat entries show no focus frame of their own; the entry that has the keyboard stands out as a
// raised button instead.
void ShowRaised(QAbstractButton* entry, bool raised)
{
    if (auto* tool = qobject_cast<QToolButton*>(entry))
        tool->setAutoRaise(!raised);
    else if (auto* push = qobject_cast<QPushButton*>(entry))
        push->setFlat(!raised);
}

} // namespace

// Any transparency is dropped, since only red, green and blue are carried over.
ov::Colour FromQColor(const QColor& colour)
{
    return ov::Colour::FromRgb(RgbOf(colour));
}

QString ColourCode(const ov::Colour& colour)
{
    return QString::fromStdU16String(ov::HtmlColorCode(colour, SchemeRgb));
}

// Gives the name from the tables followed by the code, as in "Оранжевый, #FF6600". A plain colour
// or a role that is in neither table leaves the switch and is described by its code alone.
QString ColourName(const ov::Colour& colour)
{
    const QString code = ToQColor(colour).name(QColor::HexRgb).toUpper();
    switch (colour.kind()) {
    case ov::Colour::Kind::None: return u"Без цвета"_s;
    case ov::Colour::Kind::Automatic: return u"Автоматически, "_s + code;
    case ov::Colour::Kind::Scheme:
        for (const auto& [role, name] : SchemeColours)
            if (colour == ov::Colour::FromScheme(role))
                return QString::fromUtf16(name) + u", "_s + code;
        break;
    case ov::Colour::Kind::Plain:
        for (const NamedColour& named : CommonColours)
            if (colour == FromCode(named.code))
                return QString::fromUtf16(named.name) + u", "_s + code;
    }
    return code;
}

// Builds the entries from top to bottom. Add puts a button in the last row, so each row must be
// opened before its buttons are made. The result is ten rows: 0 for no colour, 1 for automatic, 2
// to 6 for the common colours, 7 and 8 for the scheme colours and 9 for other colours. FocusOn
// counts on row 2 being the first common one.
ColourPalette::ColourPalette(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    rows_.emplace_back();
    layout->addWidget(TextEntry(u"Без цвета"_s, u"Без цвета"_s, ov::Colour::NoColour()));
    rows_.emplace_back();
    layout->addWidget(TextEntry(u"Автоматически"_s, u"Автоматически"_s, ov::Colour::Automatic()));
    auto* common = new QGridLayout;
    common->setSpacing(2);
    for (int i = 0; i < int(CommonColours.size()); ++i) {
        // Keeps rows_ in step with the grid: i = 8 opens a new row, and its swatch goes to grid
        // row 1, column 0.
        if (i % SwatchColumns == 0)
            rows_.emplace_back();
        const ov::Colour colour = FromCode(CommonColours[i].code);
        common->addWidget(Swatch(colour, ColourCode(colour)), i / SwatchColumns, i % SwatchColumns);
    }
    auto* scheme = new QGridLayout;
    scheme->setSpacing(2);
    for (int i = 0; i < int(SchemeColours.size()); ++i) {
        if (i % SwatchColumns == 0)
            rows_.emplace_back();
        const auto& [role, name] = SchemeColours[i];
        scheme->addWidget(Swatch(ov::Colour::FromScheme(role), QString::fromUtf16(name)), i / SwatchColumns,
                          i % SwatchColumns);
    }
    layout->addLayout(common);
    layout->addLayout(scheme);
    rows_.emplace_back();
    // An entry without a colour asks for the colour dialog instead of picking.
    layout->addWidget(TextEntry(u"Другие цвета..."_s, u"Другие цвета"_s, std::nullopt));
}

// Every entry passes through here, which gives the palette its key and focus events. At least one
// row must exist already.
QAbstractButton* ColourPalette::Add(QAbstractButton* button, std::optional<ov::Colour> colour)
{
    button->installEventFilter(this);
    rows_.back().push_back({button, colour});
    return button;
}

QAbstractButton* ColourPalette::Swatch(const ov::Colour& colour, const QString& hint)
{
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setIconSize({14, 14});
    button->setIcon(SwatchIcon(colour, {14, 14}));
    button->setToolTip(hint);
    button->setAccessibleName(ColourName(colour));
    // The colour is captured by value, because the parameter is gone by the time of the click.
    connect(button, &QToolButton::clicked, this, [this, colour] { emit picked(colour); });
    return Add(button, colour);
}

QAbstractButton* ColourPalette::TextEntry(const QString& caption, const QString& hint,
                                          std::optional<ov::Colour> colour)
{
    auto* button = new QPushButton(caption, this);
    button->setFlat(true);
    button->setToolTip(hint);
    connect(button, &QPushButton::clicked, this, [this, colour] {
        if (colour)
            emit picked(*colour);
        else
            emit otherRequested();
    });
    return Add(button, colour);
}

// An entry without a colour never equals the one sought, so the entry for other colours is not
// chosen here.
void ColourPalette::FocusOn(const ov::Colour& colour)
{
    QAbstractButton* target = rows_[2].front().button; // the first common colour
    for (const auto& row : rows_)
        for (const Entry& entry : row)
            if (entry.colour == colour)
                target = entry.button;
    target->setFocus(Qt::PopupFocusReason);
}

// Moves the focus by columns and rows, stopping at the edges. The column is fitted to the new row
// and not remembered: up from the eighth swatch of row 2 lands on the only entry of row 1, and
// down again on the first swatch.
void ColourPalette::Move(int dx, int dy)
{
    for (int y = 0; y < int(rows_.size()); ++y)
        for (int x = 0; x < int(rows_[y].size()); ++x) {
            if (!rows_[y][x].button->hasFocus())
                continue;
            const auto& row = rows_[std::clamp(y + dy, 0, int(rows_.size()) - 1)];
            row[std::clamp(x + dx, 0, int(row.size()) - 1)].button->setFocus(Qt::OtherFocusReason);
            // Leaving at once matters: going on, the loops could meet the newly focused button and
            // move the focus a second time.
            return;
        }
}

// Goes through all entries in reading order and wraps round at both ends.
void ColourPalette::Step(int by)
{
    std::vector<QAbstractButton*> order;
    for (const auto& row : rows_)
        for (const Entry& entry : row)
            order.push_back(entry.button);
    const auto focused = std::find_if(order.begin(), order.end(), [](auto* b) { return b->hasFocus(); });
    if (focused == order.end())
        return;
    const auto count = std::ptrdiff_t(order.size());
    // Adding count keeps the left side of % from going negative. With 59 entries, a step back from
    // the first gives (0 - 1 + 59) % 59 = 58, the last.
    order[((focused - order.begin()) + by + count) % count]->setFocus(Qt::TabFocusReason);
}

// Returns true for a key it has used, which keeps that key from the button itself; other keys go
// on to the button as usual. Shift+Tab arrives as Backtab.
bool ColourPalette::Navigate(int key, QAbstractButton* focused)
{
    switch (key) {
    case Qt::Key_Left: Move(-1, 0); return true;
    case Qt::Key_Right: Move(1, 0); return true;
    case Qt::Key_Up: Move(0, -1); return true;
    case Qt::Key_Down: Move(0, 1); return true;
    case Qt::Key_Tab: Step(1); return true;
    case Qt::Key_Backtab: Step(-1); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: focused->click(); return true;
    default: return false;
    }
}

bool ColourPalette::eventFilter(QObject* watched, QEvent* e)
{
    // The cast relies on this filter being installed on the entries' buttons, as Add does.
    auto* entry = static_cast<QAbstractButton*>(watched);
    switch (e->type()) {
    case QEvent::KeyPress: return Navigate(static_cast<QKeyEvent*>(e)->key(), entry);
    case QEvent::FocusIn:
    // Focus events are only observed and still reach the button.
    case QEvent::FocusOut: ShowRaised(entry, e->type() == QEvent::FocusIn); break;
    default: break;
    }
    return QWidget::eventFilter(watched, e);
}

ColorButton::ColorButton(const ov::Colour& colour, QWidget* parent)
    : QToolButton(parent)
    , colour_(colour)
    , menu_(new QMenu(this))
{
    menu_->setTearOffEnabled(false); // the palette only ever drops down; it has no drag bar
    auto* palette = new ColourPalette(menu_);
    auto* action = new QWidgetAction(menu_);
    action->setDefaultWidget(palette);
    menu_->addAction(action);
    connect(palette, &ColourPalette::picked, this, [this](const ov::Colour& picked) {
        // A click on a widget inside a menu does not close the menu, so it is hidden by hand.
        menu_->hide();
        setColour(picked);
    });
    // Runs at each opening, so the keyboard starts from the colour the button has at that moment.
    connect(menu_, &QMenu::aboutToShow, palette, [this, palette] { palette->FocusOn(colour_); });
    connect(palette, &ColourPalette::otherRequested, this, [this] {
        menu_->hide();
        // Queued so that the click and the closing of the menu are finished first; the dialog runs
        // its own event loop and would otherwise do so inside the click handler.
        QMetaObject::invokeMethod(this, &ColorButton::PickOtherColour, Qt::QueuedConnection);
    });
    setMenu(menu_);
    setPopupMode(QToolButton::InstantPopup);
    // Must come before ShowColour, which draws the swatch at the icon size.
    setIconSize({40, 12});
    ShowColour();
}

// Setting the colour it already has sends no signal, so a listener may set the same colour back
// without starting a loop. The new colour is stored and shown before listeners hear of it.
void ColorButton::setColour(const ov::Colour& colour)
{
    if (colour == colour_)
        return;
    colour_ = colour;
    ShowColour();
    emit colourChanged(colour_);
}

// A scheme colour stays the same value while the RGB behind it changes. setColour would see no
// difference and return early, so the picture is redrawn and the signal sent directly.
void ColorButton::changeEvent(QEvent* e)
{
    QToolButton::changeEvent(e);
    if (e->type() == QEvent::PaletteChange && colour_.kind() == ov::Colour::Kind::Scheme) {
        ShowColour();
        emit colourChanged(colour_);
    }
}

// The colour shows as a picture; its name and code are the button's description, for the hint and
// for screen readers.
void ColorButton::ShowColour()
{
    setIcon(SwatchIcon(colour_, iconSize()));
    setToolTip(ColourName(colour_));
    setAccessibleDescription(ColourName(colour_));
}

void ColorButton::PickOtherColour()
{
    // The dialog starts from the RGB the current colour stands for now. Cancelling it returns an
    // invalid colour, and the button then keeps what it had.
    const QColor chosen = QColorDialog::getColor(ToQColor(colour_), this);
    if (chosen.isValid())
        setColour(FromQColor(chosen));
}
