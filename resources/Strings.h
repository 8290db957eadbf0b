#pragma once
// Fixed texts of the program that more than one unit shows.

#include <QString>

namespace Strings {
inline QString ApplicationTitle() { return QStringLiteral("Orvanta Page Editor"); }
inline QString UntitledName() { return QStringLiteral("Без имени.ov"); }
} // namespace Strings
