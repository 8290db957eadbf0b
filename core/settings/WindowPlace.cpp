#include "settings/WindowPlace.h"

#include <algorithm>
#include <cmath>

namespace ov {

namespace {

// The strip along the window's top that the title bar takes, and how much of it must lie on a
// screen for the user to take hold of it.
constexpr long long TitleBarHeight = 20;
constexpr long long GripWidth = 40;

long long Overlap(long long a, long long aLength, long long b, long long bLength)
{
    return std::max(0LL, std::min(a + aLength, b + bLength) - std::max(a, b));
}

bool ShowsTitleBar(const Box& window, const Box& screen)
{
    const long long wide = Overlap(window.left, window.width, screen.left, screen.width);
    const long long high = Overlap(window.top, TitleBarHeight, screen.top, screen.height);
    return high > 0 && wide >= std::min(GripWidth, window.width);
}

// How far the title bar lies from a screen; 0 when they touch.
double Distance(const Box& window, const Box& screen)
{
    const auto gap = [](long long a, long long aLength, long long b, long long bLength) {
        return double(std::max({0LL, b - (a + aLength), a - (b + bLength)}));
    };
    return std::hypot(gap(window.left, window.width, screen.left, screen.width),
                      gap(window.top, TitleBarHeight, screen.top, screen.height));
}

// Moves the window onto `screen` as far as it fits, its top left corner first.
void MoveOnto(Box& window, const Box& screen)
{
    window.left = std::max(screen.left, std::min(window.left, screen.left + screen.width - window.width));
    window.top = std::max(screen.top, std::min(window.top, screen.top + screen.height - window.height));
}

// Cut to `screen` where larger, and moved wholly onto it.
Box WhollyOn(Box window, const Box& screen)
{
    window.width = std::min(window.width, screen.width);
    window.height = std::min(window.height, screen.height);
    MoveOnto(window, screen);
    return window;
}

const Box& Nearest(const Box& window, const std::vector<Box>& screens)
{
    return *std::min_element(screens.begin(), screens.end(), [&](const Box& a, const Box& b) {
        return Distance(window, a) < Distance(window, b);
    });
}

Box Union(const std::vector<Box>& screens)
{
    long long left = screens.front().left, top = screens.front().top;
    long long right = left + screens.front().width, bottom = top + screens.front().height;
    for (const Box& s : screens) {
        left = std::min(left, s.left);
        top = std::min(top, s.top);
        right = std::max(right, s.left + s.width);
        bottom = std::max(bottom, s.top + s.height);
    }
    return {left, top, right - left, bottom - top};
}

} // namespace

Box UsableWindowBounds(Box stored, const Box& defaults, const std::vector<Box>& screens)
{
    if (!screens.empty() && stored == defaults)
        return WhollyOn(stored, Nearest(stored, screens));
    if (stored.width < MinWindowWidth)
        stored.width = defaults.width;
    if (stored.height < MinWindowHeight)
        stored.height = defaults.height;
    if (screens.empty())
        return stored;
    const Box all = Union(screens);
    stored.width = std::min(stored.width, std::max(all.width, MinWindowWidth));
    stored.height = std::min(stored.height, std::max(all.height, MinWindowHeight));
    if (std::any_of(screens.begin(), screens.end(), [&](const Box& s) { return ShowsTitleBar(stored, s); }))
        return stored;
    MoveOnto(stored, Nearest(stored, screens));
    return stored;
}

} // namespace ov
