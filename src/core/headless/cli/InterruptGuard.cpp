/*
 * Turns SIGINT and SIGTERM into a cancelled token while a guard lives. A signal handler gets no
 * object passed to it, so the token and the caught signal are kept in file-wide atomics, which is
 * why two guards cannot overlap. The former dispositions are saved at construction and put back by
 * the destructor or by endProcess.
 */
#include "headless/cli/InterruptGuard.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cassert>

namespace brinquell {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};

// Read by the handler: only lock-free atomics, so it stays async-signal-safe.
std::atomic<const CancelToken*> activeToken{nullptr};
std::atomic<int> caughtSignal{0};
struct sigaction formerActions[2];
bool installed[2] = {false, false};

static_assert(std::atomic<const CancelToken*>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

void onSignal(int signal) {
    int none = 0;
    // The exchange succeeds only while the value is 0, so a second signal does not replace the
    // first.
    caughtSignal.compare_exchange_strong(none, signal);
    if (const CancelToken* token = activeToken.load()) token->cancel();
}

void restore() {
    for (int i = 0; i < 2; ++i) {
        if (installed[i]) ::sigaction(kSignals[i], &formerActions[i], nullptr);
        // Clearing the mark makes a second call harmless.
        installed[i] = false;
    }
}

}  // namespace

InterruptGuard::InterruptGuard(const CancelToken& token) {
    assert(activeToken.load() == nullptr);
    caughtSignal.store(0);
    // The token is set before the handlers are installed, so a signal arriving in between finds
    // something to cancel.
    activeToken.store(&token);
    for (int i = 0; i < 2; ++i) {
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        if (::sigaction(kSignals[i], nullptr, &formerActions[i]) != 0) continue;
        if (!(formerActions[i].sa_flags & SA_SIGINFO) && formerActions[i].sa_handler == SIG_IGN) continue;
        installed[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

InterruptGuard::~InterruptGuard() {
    // Handlers go first: a signal after this line no longer reaches onSignal, so the token can be
    // cleared.
    restore();
    activeToken.store(nullptr);
}

int InterruptGuard::caught() const { return caughtSignal.load(); }

void InterruptGuard::endProcess() {
    const int signal = caughtSignal.load();
    restore();
    activeToken.store(nullptr);
    if (signal != 0) {
        // A blocked signal would stay pending after raise, so it is unblocked first. If SIGINT (2)
        // still does not end the process, the exit status is 130.
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal);
        ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
        ::raise(signal);
    }
    // The former disposition did not end the process (a handler of its own, or none caught).
    ::_exit(128 + signal);
}

}  // namespace brinquell
