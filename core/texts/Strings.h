#pragma once
// Fixed texts of the program that more than one unit shows.

#include <string_view>

namespace Strings {
inline constexpr std::u16string_view ApplicationTitle = u"Orvanta Page Editor";
inline constexpr std::u16string_view UntitledName = u"Без имени.ov";
} // namespace Strings
