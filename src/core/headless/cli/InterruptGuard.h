#pragma once

#include "foundation/ThreadPool.h"

namespace brinquell {

// While alive, SIGINT and SIGTERM no longer end the process at once: they cancel `token`, so
// that a running `claude` child (and its process group) is ended and reaped before the process
// goes. The owner then calls endProcess(). A signal the process was started with ignored stays
// ignored. One guard at a time; the token must outlive the guard.
class InterruptGuard {
public:
    explicit InterruptGuard(const CancelToken& token);
    // Puts the former handlers back.
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    // The signal that arrived first, 0 when none did.
    int caught() const;

    // Puts the former handlers back and ends the process the way the caught signal would have:
    // raised again with its former disposition, else exit status 128 + its number.
    [[noreturn]] void endProcess();
};

}  // namespace brinquell
