#pragma once
// Background work that must never compete with typing.

namespace ov {

// Lets the calling thread give way to every other thread of the process, the interface's first:
// for work nobody waits for. A no-op where threads have no priority of their own.
void LowerThreadPriority();

} // namespace ov
