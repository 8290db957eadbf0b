// The windows under the desktop's look: a dark theme, a large font, a scaled screen.

#include "FreshForm.h"
#include "editor/TMemo.h"
#include "UserActions.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

double Luminance(const QColor& colour)
{
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// The lighter colour goes on top, so the order of the arguments does not matter and the result is
// never below 1. The 0.05 on both sides keeps black from dividing by zero: white against black is
// 1.05 / 0.05 = 21.
double Contrast(const QColor& a, const QColor& b)
{
    const double one = Luminance(a);
    const double other = Luminance(b);
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

// A dark scheme as desktop themes give Fusion one.
QPalette DarkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(42, 42, 42));
    dark.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    return dark;
}

// A caption cut off: a label or box smaller than its text needs, or a push button narrower than
// its text (a push button asks for more room than its text alone takes).
bool Clipped(const QWidget* part)
{
    // A button's size hint includes padding it can lose without cutting letters, so its text is
    // measured directly, with 6 pixels kept back. A text 70 pixels wide fits a button of 76 and
    // counts as cut off at 75.
    if (const auto* button = qobject_cast<const QPushButton*>(part)) {
        const QFontMetrics metrics = button->fontMetrics();
        return metrics.horizontalAdvance(button->text()) > button->width() - 6 || metrics.height() > button->height();
    }
    const QSize needed = part->sizeHint();
    return needed.width() > part->width() || needed.height() > part->height();
}

// Looks for one pixel near `colour`, since smoothed letters may hold few pixels of the exact
// shade. The three channel differences together must stay below 60: for blue, (20, 20, 255)
// matches with 40, while (30, 30, 255) does not.
bool Shows(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor seen = image.pixelColor(x, y);
            if (std::abs(seen.red() - colour.red()) + std::abs(seen.green() - colour.green())
                    + std::abs(seen.blue() - colour.blue()) < 60)
                return true;
        }
    return false;
}

} // namespace

// Qt Test runs each test once for each row its _data slot adds. Palette and font belong to the
// whole application, so the tests that change them put the old value back before their final
// checks.
class TestThemes : public QObject {
    Q_OBJECT
private slots:
    void markupReadsUnderADarkTheme_data();
    void markupReadsUnderADarkTheme();
    void dialogsFitTheirTextsAtALargeFont_data();
    void dialogsFitTheirTextsAtALargeFont();
    void tabIconsAreSharpOnScaledScreens_data();
    void tabIconsAreSharpOnScaledScreens();
};

// Each fixed colour of the markup against the background the editor really paints under a dark
// theme. The carets keep their red, which reads at 4:1 on the white it was chosen for.
void TestThemes::markupReadsUnderADarkTheme_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<double>("least");
    // 4.5 cannot be reached on the palette's own Base of (42, 42, 42): black gets about 1.5 there,
    // blue 1.7 and green 2.8. On white they get 21, 8.6 and 5.1, so these rows need a light
    // background.
    QTest::newRow("black words") << QColor(0, 0, 0) << 4.5;
    QTest::newRow("blue tag words") << QColor(0, 0, 255) << 4.5;
    QTest::newRow("green numbers") << QColor(0, 128, 0) << 4.5;
    QTest::newRow("red carets") << QColor(255, 0, 0) << 3.0;
}

void TestThemes::markupReadsUnderADarkTheme()
{
    QFETCH(QColor, colour);
    QFETCH(double, least);
    QStyle* style = QStyleFactory::create(u"Fusion"_s);
    QApplication::setStyle(style);
    const QPalette before = QApplication::palette();
    // Set before the form is built, so its widgets start under the dark palette.
    QApplication::setPalette(DarkPalette());
    FreshForm fresh;
    TForm1& form = *fresh.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClicks(QApplication::focusWidget(), u"^url^http://a.b^Text^ 15"_s);
    const QImage painted = form.editor->viewport()->grab().toImage();
    // The typed text is one short line at the top, so a pixel near the bottom right corner shows
    // bare background.
    const QColor background = painted.pixelColor(painted.width() - 2, painted.height() - 2);
    // A failing QVERIFY2 returns from the function at once, so the palette goes back before the
    // checks and not after them.
    QApplication::setPalette(before);

    QVERIFY2(Shows(painted, colour), "the colour is painted");
    QVERIFY2(Contrast(colour, background) >= least,
             qPrintable(u"%1:1 on %2"_s.arg(Contrast(colour, background), 0, 'f', 1).arg(background.name())));
}

void TestThemes::dialogsFitTheirTextsAtALargeFont_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::newRow("Преобразование") << QKeySequence(Qt::Key_F2);
    QTest::newRow("Ссылка") << QKeySequence(Qt::CTRL | Qt::Key_L);
    QTest::newRow("Рисунок с размерами") << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I);
    QTest::newRow("О программе") << QKeySequence(Qt::Key_F1);
}

// At the desktop font of 14 points every caption shows whole, inside its dialog.
void TestThemes::dialogsFitTheirTextsAtALargeFont()
{
    QFETCH(QKeySequence, key);
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSize(14);
    QApplication::setFont(large);
    FreshForm fresh;
    TForm1& form = *fresh.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The list starts non-empty and is cleared only once the dialog has the focus. A dialog that
    // never opens therefore fails the final check under the words "not opened".
    QStringList clipped{u"not opened"_s};
    AnswerNextModal([&clipped](QWidget* dialog) {
        if (!QTest::qWaitFor([dialog] { return dialog->isAncestorOf(QApplication::focusWidget()); }))
            return static_cast<void>(dialog->close());
        clipped.clear();
        for (QWidget* part : dialog->findChildren<QWidget*>()) {
            const bool captioned = qobject_cast<QLabel*>(part) || qobject_cast<QAbstractButton*>(part);
            if (!captioned || !part->isVisible())
                continue;
            // A part's position is relative to its parent, which may be a box inside the dialog,
            // so it is mapped to the dialog before the two rectangles are compared.
            const QRect inDialog(part->mapTo(dialog, QPoint(0, 0)), part->size());
            if (Clipped(part) || !dialog->rect().contains(inDialog))
                clipped << part->objectName() + u' ' + part->property("text").toString();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    Press(key[0].key(), key[0].keyboardModifiers());
    QApplication::setFont(before);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u"; "_s)));
}

// The icons are drawn for the pixels they take, not a small picture blown up.
void TestThemes::tabIconsAreSharpOnScaledScreens_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("Редактор at 2x") << 1 << 2.0;
    QTest::newRow("Браузер at 2x") << 2 << 2.0;
    QTest::newRow("Редактор at 3x") << 1 << 3.0;
}

void TestThemes::tabIconsAreSharpOnScaledScreens()
{
    QFETCH(int, tab);
    QFETCH(qreal, ratio);
    FreshForm fresh;
    const QIcon icon = fresh.form->pages->tabIcon(tab);
    QCOMPARE(icon.availableSizes(), QList<QSize>()); // no bitmaps of fixed sizes behind it
    const QPixmap sharp = icon.pixmap(QSize(16, 16), ratio);
    const int side = qRound(16 * ratio);
    QCOMPARE(sharp.size(), QSize(side, side));
    QCOMPARE(sharp.devicePixelRatio(), ratio);
    // This is what an enlarged small picture would look like: the 16 pixel drawing stretched to
    // `side`, which is 32 at 2x and 48 at 3x.
    const QImage blownUp = icon.pixmap(QSize(16, 16), 1.0).toImage().scaled(side, side);
    // QImage's comparison also looks at the format, so both are brought to one format first; a
    // difference then comes from the pixels.
    QImage drawn = sharp.toImage().convertToFormat(blownUp.format());
    drawn.setDevicePixelRatio(blownUp.devicePixelRatio());
    QVERIFY(drawn != blownUp);
}

QTEST_MAIN(TestThemes)
#include "tst_themes.moc"
