#include "browser/Progress.h"

namespace ov {

ProgressUpdate ProgressChange(int progress, int maximum)
{
    ProgressUpdate update;
    if (progress > 0)
        update.statusText = "Прочитано " + std::to_string(progress / 1024) + " Kбайт из "
                            + std::to_string(maximum / 1024);
    // Widened so that byte counts near the int limit do not overflow when scaled by 100.
    if (progress >= 1 && maximum >= 2)
        update.barPosition = int(static_cast<long long>(progress) * 100 / maximum);
    return update;
}

} // namespace ov
