#pragma once
// Test documents for the benchmarks: Windows-1251 bytes of page markup, Cyrillic and Latin, in
// lines of about 70 characters separated by CR LF.

#include <string>

inline std::string MakeDocumentBytes(std::size_t size)
{
    // "Привет, " in Windows-1251, then markup.
    const std::string line = "\xCF\xF0\xE8\xE2\xE5\xF2, ^url^http://a.b^Text^ ^br^ \xEC\xE8\xF0 ^jpg15^Cat^ 12345 end\r\n";
    std::string bytes;
    bytes.reserve(size + line.size());
    while (bytes.size() < size)
        bytes += line;
    return bytes;
}
