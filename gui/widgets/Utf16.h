#pragma once
// Text between Qt and the pure code, which works on UTF-16 code units.

#include <QString>
#include <QStringView>

#include <string_view>

inline std::u16string_view Utf16(QStringView text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

inline QString QtText(std::u16string_view text)
{
    return QStringView(text).toString();
}
