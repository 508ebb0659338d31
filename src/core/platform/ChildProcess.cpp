#include "platform/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <mutex>
#include <system_error>

namespace brinquell {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int pollMillis = 50;

// Once per process: a write to a pipe whose reader is gone must fail with EPIPE, not end the
// program. A handler somebody installed on purpose is left alone.
void ignoreSigpipe() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
            !(current.sa_flags & SA_SIGINFO)) {
            std::signal(SIGPIPE, SIG_IGN);
        }
    });
}

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Reads what is there; returns false at the end of the stream. Throws on a read error.
bool readSome(int fd, std::string& into) {
    char buffer[65536];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<size_t>(n));
            return true;
        }
        if (n == 0) return false;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
        throw std::system_error(errno, std::generic_category(), "read");
    }
}

// Reads what standard error holds and keeps only its tail: a child that floods it must not
// grow our memory. The cut never starts inside a UTF-8 sequence.
bool readTail(int fd, std::string& into, std::size_t limit, bool* gotBytes = nullptr) {
    std::size_t before = into.size();
    bool open = readSome(fd, into);
    if (gotBytes) *gotBytes = into.size() != before;
    if (into.size() > limit) {
        std::size_t cut = into.size() - limit;
        while (cut < into.size() && (static_cast<unsigned char>(into[cut]) & 0xC0) == 0x80) ++cut;
        into.erase(0, cut);
    }
    return open;
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const std::filesystem::path& program,
                                                  const std::vector<std::string>& arguments,
                                                  const std::vector<std::string>& environment,
                                                  const std::filesystem::path& workingDirectory) {
    ignoreSigpipe();

    // The working folder is entered before the program is loaded: a relative program path is
    // meant from this process's folder, so it is made absolute first.
    std::filesystem::path executable = program;
    if (!executable.empty() && executable.is_relative()) {
        std::error_code ec;
        auto absolute = std::filesystem::absolute(executable, ec);
        if (!ec) executable = absolute;
    }

    std::vector<std::string> argStrings;
    argStrings.push_back(executable.string());
    argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = environment;
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);

    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    auto closeAll = [&] {
        for (int* p : {in, out, err}) {
            closeFd(p[0]);
            closeFd(p[1]);
        }
    };
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        int e = errno;
        closeAll();
        throw std::system_error(e, std::generic_category(), "pipe");
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::string cwd = workingDirectory.string();
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);  // SIGPIPE and the rest as a fresh program has them
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setpgroup(&attr, 0);         // its own group, so cancelling reaches its helpers
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, argStrings[0].c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    closeFd(in[0]);
    closeFd(out[1]);
    closeFd(err[1]);
    if (rc != 0) {
        closeAll();
        throw std::system_error(rc, std::generic_category(), program.string());
    }

    std::unique_ptr<ChildProcess> child(new ChildProcess());
    child->pid_ = pid;
    child->stdinFd_ = in[1];
    child->stdoutFd_ = out[0];
    child->stderrFd_ = err[0];
    ::fcntl(child->stderrFd_, F_SETFL, ::fcntl(child->stderrFd_, F_GETFL) | O_NONBLOCK);
    return child;
}

ChildProcess::~ChildProcess() {
    if (!reaped_ && pid_ > 0) {
        signalGroup(SIGKILL);
        wait();
    }
    stopWriter_->store(true);
    if (writer_.joinable()) writer_.join();
    closeFd(stdinFd_);
    closeFd(stdoutFd_);
    closeFd(stderrFd_);
}

void ChildProcess::writeInputInBackground(std::string bytes) {
    int fd = stdinFd_;
    stdinFd_ = -1;
    if (fd < 0) return;
    auto stop = stopWriter_;
    writer_ = std::thread([fd, stop, bytes = std::move(bytes)] {
        // A write to a child that has gone must give EPIPE here, whatever the process does.
        sigset_t pipeOnly;
        sigemptyset(&pipeOnly);
        sigaddset(&pipeOnly, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeOnly, nullptr);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        size_t done = 0;
        while (done < bytes.size() && !stop->load()) {
            pollfd p{fd, POLLOUT, 0};
            int r = ::poll(&p, 1, 100);
            if (r < 0 && errno != EINTR) break;
            if (r <= 0) continue;
            ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n > 0) done += static_cast<size_t>(n);
            else if (n < 0 && errno != EAGAIN && errno != EINTR) break;
        }
        ::close(fd);
        // Drop a SIGPIPE that the blocked mask left pending, so it never reaches anyone.
        struct timespec zero {0, 0};
        while (sigtimedwait(&pipeOnly, nullptr, &zero) == SIGPIPE) {}
    });
}

void ChildProcess::signalGroup(int signal) {
    if (pid_ <= 0 || reaped_) return;
    if (::kill(-pid_, signal) != 0) ::kill(pid_, signal);
}

bool ChildProcess::reapIfExited() {
    if (reaped_) return true;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r != pid_) return false;
    reaped_ = true;
    exit_.signaled = WIFSIGNALED(status);
    exit_.code = exit_.signaled ? WTERMSIG(status) : WEXITSTATUS(status);
    return true;
}

void ChildProcess::readOutput(const std::function<void(std::string_view)>& onLine,
                              const std::function<bool()>& cancelled, std::chrono::milliseconds grace) {
    std::string pending;
    bool outOpen = stdoutFd_ >= 0;
    bool errOpen = stderrFd_ >= 0;
    std::optional<Clock::time_point> killAt;
    std::optional<Clock::time_point> reapedAt;

    auto deliverLines = [&] {
        size_t start = 0;
        while (true) {
            size_t nl = pending.find('\n', start);
            if (nl == std::string::npos) break;
            onLine(std::string_view(pending).substr(start, nl - start));
            start = nl + 1;
        }
        pending.erase(0, start);
    };

    // Until standard output ends; then until standard error ends or the child is gone, so a
    // child that keeps writing errors after closing its output cannot stall.
    while (outOpen || (errOpen && !reapIfExited())) {
        if (!cancelled_ && cancelled && cancelled()) {
            cancelled_ = true;
            signalGroup(SIGTERM);
            killAt = Clock::now() + grace;
        }
        if (cancelled_) {
            if (reapIfExited()) {
                if (!reapedAt) reapedAt = Clock::now();
                // A helper outside the group that keeps the output open cannot hold the call.
                if (Clock::now() - *reapedAt > grace) break;
            } else if (killAt && Clock::now() >= *killAt) {
                signalGroup(SIGKILL);
                killAt.reset();
            }
        }

        pollfd fds[2];
        int n = 0, outIdx = -1, errIdx = -1;
        if (outOpen) { fds[n] = {stdoutFd_, POLLIN, 0}; outIdx = n++; }
        if (errOpen) { fds[n] = {stderrFd_, POLLIN, 0}; errIdx = n++; }
        int r = ::poll(fds, static_cast<nfds_t>(n), pollMillis);
        if (r < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "poll");
        }
        if (errIdx >= 0 && fds[errIdx].revents) errOpen = readTail(stderrFd_, stderr_, standardErrorLimit);
        if (outIdx >= 0 && fds[outIdx].revents) {
            outOpen = readSome(stdoutFd_, pending);
            deliverLines();
            if (!outOpen && !pending.empty()) {
                onLine(pending);
                pending.clear();
            }
        }
    }
}

ChildProcess::Exit ChildProcess::wait() {
    if (!reaped_ && pid_ > 0) {
        int status = 0;
        pid_t r;
        do {
            r = ::waitpid(pid_, &status, 0);
        } while (r < 0 && errno == EINTR);
        reaped_ = true;
        if (r == pid_) {
            exit_.signaled = WIFSIGNALED(status);
            exit_.code = exit_.signaled ? WTERMSIG(status) : WEXITSTATUS(status);
        }
    }
    // What is left on standard error, without waiting for a helper that still holds it.
    if (stderrFd_ >= 0) {
        try {
            while (true) {
                bool gotBytes = false;
                if (!readTail(stderrFd_, stderr_, standardErrorLimit, &gotBytes) || !gotBytes) break;
            }
        } catch (const std::system_error&) {
        }
    }
    return exit_;
}

}  // namespace brinquell
