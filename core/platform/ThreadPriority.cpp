#include "platform/ThreadPriority.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace ov {

// On Linux each thread has a nice value of its own, set through its thread id.
void LowerThreadPriority()
{
#if defined(__linux__)
    constexpr int Lowest = 19;
    setpriority(PRIO_PROCESS, id_t(gettid()), Lowest);
#endif
}

} // namespace ov
