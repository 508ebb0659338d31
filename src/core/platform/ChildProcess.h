#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace brinquell {

// A child program with its standard input, output and error on pipes (posix_spawn, every
// descriptor close-on-exec, so two children started at once never hold each other's pipes).
// The input is written from a thread of its own; output and error are both drained while the
// child runs, so neither a chatty child nor a large input can block the other side. SIGPIPE is
// ignored process-wide from the first start on (a child that exits before reading its input
// must not end this process); the child itself starts with the default disposition.
class ChildProcess {
public:
    struct Exit {
        bool signaled = false;  // ended by a signal
        int code = 0;           // exit status, or the signal number
        bool success() const { return !signaled && code == 0; }
    };

    // Starts `program` (no shell, no search; a relative path is taken from this process's folder)
    // with argv[0] = that path and then `arguments`, the whole environment `environment`
    // ("NAME=value") and the working folder `workingDirectory`,
    // in a process group of its own. Throws std::system_error when it cannot be started.
    static std::unique_ptr<ChildProcess> start(const std::filesystem::path& program,
                                               const std::vector<std::string>& arguments,
                                               const std::vector<std::string>& environment,
                                               const std::filesystem::path& workingDirectory);

    // Kills the child's process group when it still runs, reaps it and stops the input thread.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    // Writes `bytes` to the child's standard input on a new thread, then closes it. Write
    // errors (a child that stopped reading) end the writing quietly.
    void writeInputInBackground(std::string bytes);

    // Reads standard output until the child closes it, calling `onLine` for every line (without
    // its line break; a last line without one counts too) while standard error is collected.
    // `cancelled` is asked about every 50 ms; once it says yes, the child's group gets SIGTERM,
    // and SIGKILL when the child has not ended after `grace`. Throws std::system_error when
    // reading fails; exceptions of `onLine` pass through (the destructor then ends the child).
    void readOutput(const std::function<void(std::string_view)>& onLine,
                    const std::function<bool()>& cancelled,
                    std::chrono::milliseconds grace = std::chrono::seconds(3));

    // Waits until the child has ended (once; later calls give the same result).
    Exit wait();

    // The last bytes (at most standardErrorLimit) the child wrote to standard error so far,
    // starting at a character boundary.
    const std::string& standardError() const { return stderr_; }
    static constexpr std::size_t standardErrorLimit = 64 * 1024;

    // True once readOutput() saw a cancellation.
    bool wasCancelled() const { return cancelled_; }

private:
    ChildProcess() = default;
    void signalGroup(int signal);
    bool reapIfExited();  // non-blocking

    pid_t pid_ = -1;
    int stdinFd_ = -1;
    int stdoutFd_ = -1;
    int stderrFd_ = -1;
    bool reaped_ = false;
    Exit exit_;
    bool cancelled_ = false;
    std::string stderr_;
    std::thread writer_;
    std::shared_ptr<std::atomic<bool>> stopWriter_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace brinquell
