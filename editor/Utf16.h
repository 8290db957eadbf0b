#pragma once
// Handing Qt text to the pure code, which works on UTF-16 code units.

#include <QStringView>

#include <string_view>

inline std::u16string_view Utf16(QStringView text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}
