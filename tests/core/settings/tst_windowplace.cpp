/*
 * Checks how a stored window place is mended before it is used. Each row gives a stored box, the
 * screens present and the box expected from ov::UsableWindowBounds, with the same defaults
 * throughout. The rows cover unusable sizes, places out of reach, screens that have gone or
 * shrunk, and extreme numbers. A stored place is changed only as far as needed, but one equal to
 * the defaults is moved wholly onto a screen.
 */
#include "settings/WindowPlace.h"

#include <QTest>

#include <climits>

Q_DECLARE_METATYPE(ov::Box)

namespace {

// The order in a box is left, top, width, height. The second screen begins at 1280, where the
// first one ends, so the two join without a gap.
const ov::Box Defaults{371, 328, 535, 368};
const ov::Box Screen{0, 0, 1280, 900};
const ov::Box RightScreen{1280, 0, 1024, 768};

} // namespace

class TestWindowPlace : public QObject {
    Q_OBJECT
private slots:
    void usableBounds_data();
    void usableBounds();
};

void TestWindowPlace::usableBounds_data()
{
    QTest::addColumn<ov::Box>("stored");
    QTest::addColumn<std::vector<ov::Box>>("screens");
    QTest::addColumn<ov::Box>("expected");
    const std::vector<ov::Box> one{Screen};
    const std::vector<ov::Box> two{Screen, RightScreen};
    QTest::newRow("defaults kept") << Defaults << one << Defaults;
    // The defaults would reach to 906 across and 696 down. To fit, left becomes 640 - 535 = 105
    // and top 450 - 368 = 82.
    const std::vector<ov::Box> scaled{{0, 0, 640, 450}};
    QTest::newRow("defaults on a screen scaled 2x: moved wholly onto it")
        << Defaults << scaled << ov::Box{105, 82, 535, 368};
    QTest::newRow("defaults on a screen smaller than them: cut to it and onto it")
        << Defaults << std::vector<ov::Box>{{0, 0, 500, 300}} << ov::Box{0, 0, 500, 300};
    // Left moves to the screen's edge at 1280. Top stays at 328, since 328 + 368 = 696 is still
    // within 768.
    QTest::newRow("defaults on the second screen only: wholly onto it")
        << Defaults << std::vector<ov::Box>{{1280, 0, 1024, 768}} << ov::Box{1280, 328, 535, 368};
    // With a height of 369 the box no longer equals the defaults, so it may reach past the screen:
    // enough of its title bar can still be grabbed.
    QTest::newRow("a stored place like the defaults but for one pixel: kept as stored")
        << ov::Box{371, 328, 535, 369} << scaled << ov::Box{371, 328, 535, 369};
    QTest::newRow("top edge of the screen kept") << ov::Box{0, 0, 535, 368} << one << ov::Box{0, 0, 535, 368};
    QTest::newRow("reaching past the right edge, title bar on screen, kept")
        << ov::Box{1000, 100, 535, 368} << one << ov::Box{1000, 100, 535, 368};
    QTest::newRow("smallest usable size kept") << ov::Box{10, 10, 100, 100} << one << ov::Box{10, 10, 100, 100};
    // Width and height are mended separately, so the good height of 300 survives a bad width. The
    // rows put the limit for the width between 99, which is replaced, and 100, which is kept.
    QTest::newRow("negative width: the default") << ov::Box{10, 10, -5, 300} << one << ov::Box{10, 10, 535, 300};
    QTest::newRow("zero height: the default") << ov::Box{10, 10, 600, 0} << one << ov::Box{10, 10, 600, 368};
    QTest::newRow("too narrow to use: the default") << ov::Box{10, 10, 99, 300} << one << ov::Box{10, 10, 535, 300};
    // Only the size is cut. Top stays at 10 although the window then reaches below the screen,
    // because its title bar is in reach.
    QTest::newRow("wider than the screen: cut to it")
        << ov::Box{0, 10, 99999999, 99999999} << one << ov::Box{0, 10, 1280, 900};
    // The limit is the span of all screens together, here 1280 + 1024 = 2304, and not the width of
    // the screen the window starts on.
    QTest::newRow("wider than one screen, not than two: kept")
        << ov::Box{0, 10, 2000, 700} << two << ov::Box{0, 10, 2000, 700};
    // Pulled back until it just fits the corner: 1280 - 535 = 745 and 900 - 368 = 532.
    QTest::newRow("far beyond the bottom right: onto the screen")
        << ov::Box{2147483000, 2147483000, 535, 368} << one << ov::Box{745, 532, 535, 368};
    QTest::newRow("far beyond the top left: onto the screen")
        << ov::Box{-32000, -32000, 535, 368} << one << ov::Box{0, 0, 535, 368};
    // Left plus width is far beyond an int here, so the edges cannot be computed in plain int
    // arithmetic.
    QTest::newRow("largest values of all") << ov::Box{INT_MAX, INT_MAX, INT_MAX, INT_MAX} << one << Screen;
    // Together with the next row this brackets the limit: with the top at -30 the title bar is out
    // of reach, with -10 enough of it shows.
    QTest::newRow("title bar above the screen: moved down")
        << ov::Box{300, -30, 535, 368} << one << ov::Box{300, 0, 535, 368};
    QTest::newRow("title bar half above the screen: kept")
        << ov::Box{300, -10, 535, 368} << one << ov::Box{300, -10, 535, 368};
    // From 1250 only 30 pixels of the title bar are on the screen, too few to grab. Top is fine
    // and stays.
    QTest::newRow("only a sliver of title bar on the screen: moved in")
        << ov::Box{1250, 100, 535, 368} << one << ov::Box{745, 100, 535, 368};
    QTest::newRow("on the second screen: kept")
        << ov::Box{1500, 100, 535, 368} << two << ov::Box{1500, 100, 535, 368};
    QTest::newRow("second screen removed: onto the nearest")
        << ov::Box{1500, 100, 535, 368} << one << ov::Box{745, 100, 535, 368};
    // The window is below the second screen, which is 768 high, so top becomes 768 - 368 = 400.
    // Left stays, as 1500 + 535 is within 2304.
    QTest::newRow("below the second screen: onto it")
        << ov::Box{1500, 850, 535, 368} << two << ov::Box{1500, 400, 535, 368};
    // Without screens there is nothing to move the window onto, so -9000 stays and only the zero
    // width gets its default.
    QTest::newRow("no screen known: sizes mended only")
        << ov::Box{-9000, 5, 0, 200} << std::vector<ov::Box>() << ov::Box{-9000, 5, 535, 200};
}

void TestWindowPlace::usableBounds()
{
    QFETCH(ov::Box, stored);
    QFETCH(std::vector<ov::Box>, screens);
    QFETCH(ov::Box, expected);
    const ov::Box place = ov::UsableWindowBounds(stored, Defaults, screens);
    // Boxes are compared as text, so a failed row prints both places in readable form, such as
    // 745,532 535x368.
    const auto text = [](const ov::Box& b) -> QByteArray {
        return QByteArray::number(b.left) + ',' + QByteArray::number(b.top) + ' ' + QByteArray::number(b.width)
            + 'x' + QByteArray::number(b.height);
    };
    QCOMPARE(text(place), text(expected));
}

QTEST_GUILESS_MAIN(TestWindowPlace)
#include "tst_windowplace.moc"
