/*
 * Adjusts how the C library's heap holds and returns memory, with each body compiled where the
 * needed names are defined. DropPages bypasses the heap and tells the kernel directly.
 */
#include "platform/HeapReuse.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>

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

void DropPages(const void* block, std::size_t bytes)
{
#if defined(MADV_DONTNEED)
    constexpr std::uintptr_t Step = std::uintptr_t(1) << 20;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t end = (start + bytes) / page * page;
    // Rounding inwards spares the edge pages, which may hold other blocks' data: with 4096-byte
    // pages, 10000 bytes at 5000 drop just 8192 to 12288.
    for (std::uintptr_t from = (start + page - 1) / page * page; from < end; from += Step)
        madvise(reinterpret_cast<void*>(from), std::min(Step, end - from), MADV_DONTNEED);
#else
    (void)block;
    (void)bytes;
#endif
}

} // namespace ov
