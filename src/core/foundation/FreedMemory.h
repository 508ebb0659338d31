#pragma once

namespace brinquell::FreedMemory {

// Hands the memory the process has freed back to the system. The allocator keeps what a worker
// thread freed in that thread's own pool for later use; after a large value (a long
// conversation replaced by its grown copy) is let go, that would keep the process as large as
// if both were still held. Takes a few milliseconds after a large release: call it on a worker
// thread, after the release.
void giveBack();

}  // namespace brinquell::FreedMemory
