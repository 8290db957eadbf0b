#pragma once
// Helpers of the benchmarks that need widgets; GuiBenchMain.cpp gives them a QApplication.

#include "BenchDocument.h"
#include "files/DocumentFile.h"

#include <QString>

#include <chrono>

using BenchClock = std::chrono::steady_clock;

inline double SecondsSince(BenchClock::time_point start)
{
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

// The editor text of a benchmark document of `size` bytes.
inline QString MakeDocumentText(std::size_t size)
{
    const std::string bytes = MakeDocumentBytes(size);
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    text.truncate(qsizetype(*ov::DecodeDocument(bytes, reinterpret_cast<char16_t*>(text.data()))));
    return text;
}
