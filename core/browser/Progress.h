#pragma once
// What the browser's progress event does to the main status bar and the toolbar's progress bar.

#include <string>

namespace ov {

struct ProgressUpdate {
    // "Прочитано %d Kбайт из %d" (UTF-8) for the main status bar's single text; empty when the
    // status bar keeps what it holds.
    std::string statusText;
    int barPosition = 1;
};

// `progress` and `maximum` are byte counts; the engine reports a finished load as progress -1.
// The bar shows progress as a percentage of the maximum and rests at 1 when there is none.
ProgressUpdate ProgressChange(int progress, int maximum);

} // namespace ov
