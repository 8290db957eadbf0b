#pragma once
// Where the main window goes at start-up: its outer bounds as the settings file holds them, made
// usable on the screens at hand. Plain arithmetic on 64-bit numbers, so no stored value overflows.

#include <vector>

namespace ov {

struct Box {
    long long left = 0;
    long long top = 0;
    long long width = 0;
    long long height = 0;
    bool operator==(const Box&) const = default;
};

// Smaller than this the window is no use: too small to find and take hold of.
constexpr long long MinWindowWidth = 100;
constexpr long long MinWindowHeight = 100;

// `stored` as read, made usable: a width or height below the minimum takes the default's, one
// beyond all `screens` together (their available areas) is cut to them, and a window whose title
// bar would lie on no screen moves onto the nearest one. Whatever is usable is kept as read. The
// defaults themselves, where nothing was stored, go wholly onto the nearest screen, cut to it
// where they are larger: a first start on a small or scaled screen shows the whole window.
Box UsableWindowBounds(Box stored, const Box& defaults, const std::vector<Box>& screens);

} // namespace ov
