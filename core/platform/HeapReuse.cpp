#include "platform/HeapReuse.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace ov {

void KeepFreedBlocksForReuse()
{
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    constexpr int MiB = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, 128 * MiB);
    mallopt(M_TRIM_THRESHOLD, 256 * MiB);
#endif
}

void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace ov
