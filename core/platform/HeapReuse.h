#pragma once
// How the process keeps memory it frees. Laying out one long line makes and frees tens of
// megabytes at every keystroke; left to the C library's defaults, each such block is mapped
// afresh and every one of its pages faults in again, which costs more than the layout itself.

#include <cstddef>

namespace ov {

// Blocks of up to 128 MiB come from the heap, and the heap hands back its free top to the
// system only once that top passes 256 MiB, so large blocks freed are reused while still mapped.
// Call it first thing in main(), before anything is allocated; a no-op where the C library
// offers no such setting.
void KeepFreedBlocksForReuse();

// Hands the heap's free memory back to the system, once the buffers of a large operation (opening
// a file, Convert, Replace All) are freed and none of its kind follows at once. Takes up to a
// tenth of a second on a large heap, holding the heap's lock meanwhile, so it belongs on the
// interface thread after a command: called from a worker, it stops the interface thread's
// allocations for as long. A no-op where the C library offers no such call.
void ReturnFreedMemory();

// Hands the whole pages of a large block that its owner is done with back to the system, a
// megabyte at a time, before the block is freed: a freed block stays in the heap with its pages
// (see above), and the copy of a page made for a worker would hold tens of megabytes for as long
// as the program runs. The block reads as zeros afterwards. Safe on any thread: it takes no lock
// of the heap's, and the process's memory map only briefly for each megabyte.
void DropPages(const void* block, std::size_t bytes);

} // namespace ov
