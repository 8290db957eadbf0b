#pragma once
// Qt strings and the core's UTF-16 text, each seen as the other without a second spelling of the
// cast in every test.

#include <QString>

#include <string_view>

inline std::u16string_view View(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

inline QString Q(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}
