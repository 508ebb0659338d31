/*
 * Gives tests temporary files, an environment, session lines and child processes to work with.
 * TempDir, OwnFileLimit and FileModesHold tie a change to the life of an object and undo it or
 * reset it in the destructor. isolateEnvironment() instead changes this process for good, and
 * runProcess() passes those variables on, because environmentWith() starts from the current
 * environment and lays the caller's entries over it.
 */
#include "TestSupport.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>

#include "foundation/Files.h"

extern char** environ;

namespace brinquell::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "brinquell-test-XXXXXX").string();
    // mkdtemp() writes the chosen name over the XXXXXX in place, so the pattern must be a writable
    // string and is the real path only after the call.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have taken the rights off the folder, and without them it could not be emptied.
    // Errors go into `ec` because a destructor must not throw.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const fs::path& file, const std::string& bytes) {
    if (file.has_parent_path()) fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

fs::path corpusDir() { return fs::path(BRINQUELL_CORPUS_DIR); }

bool hasCorpus() {
    std::error_code ec;
    return fs::is_directory(corpusDir() / "claude-code" / "projects", ec);
}

std::vector<fs::path> corpusSessionFiles() {
    std::vector<fs::path> files;
    if (!hasCorpus()) return files;
    for (auto& e : fs::recursive_directory_iterator(corpusDir() / "claude-code" / "projects")) {
        if (e.is_regular_file() && e.path().extension() == ".jsonl") files.push_back(e.path());
    }
    // Directory iteration has no fixed order; sorting gives the same order on each run.
    std::sort(files.begin(), files.end());
    return files;
}

void isolateEnvironment(const fs::path& base) {
    fs::create_directories(base / "data");
    fs::create_directories(base / "config");
    fs::create_directories(base / "home");
    // The variables stay set after the return, so `base` has to outlive the code that reads them.
    setenv("BRINQUELL_DATA_DIR", (base / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (base / "xdg-data").c_str(), 1);
    setenv("HOME", (base / "home").c_str(), 1);
}

std::string sessionUserLine(const std::string& uuid, const std::string& text) {
    return sessionUserLine(uuid, text, "2026-03-01T10:00:00Z");
}

// The values go into the JSON as they stand, so a quote or line break in `text` must already be
// escaped by the caller.
std::string sessionUserLine(const std::string& uuid, const std::string& text, const std::string& timestamp) {
    return R"({"parentUuid":null,"uuid":")" + uuid + R"(","type":"user","timestamp":")" +
           timestamp + R"(","message":{"role":"user","content":")" + text + "\"}}\n";
}

// The fixed time is five seconds after the default one of sessionUserLine(), so a prompt and its
// answer come in order.
std::string sessionAssistantLine(const std::string& uuid, const std::string& text) {
    return R"({"parentUuid":null,"uuid":")" + uuid + R"(","type":"assistant",)"
           R"("timestamp":"2026-03-01T10:00:05Z","message":{"role":"assistant","model":"m",)"
           R"("content":[{"type":"text","text":")" + text + "\"}]}}\n";
}

namespace {

// The two capabilities that let root past a file's mode bits.
constexpr unsigned kOverrideBits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// Version 3 of the call carries the capabilities in two 32-bit words, hence the array of two; both
// override bits lie in the first.
bool capabilities(__user_cap_data_struct (&data)[2], bool set) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};  // 0: this thread
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

}  // namespace

OwnFileLimit::OwnFileLimit(std::size_t bytes) { files::setOwnFileLimit(bytes); }
// Sets 0 whatever the limit was before, so an inner object also ends the limit of an outer one.
OwnFileLimit::~OwnFileLimit() { files::setOwnFileLimit(0); }

// For an ordinary user the mode bits already count, so nothing is changed. For root the override
// bits leave the effective set of this thread only; the permitted set keeps them, which is what
// lets the destructor raise them again. If either call fails, active_ is not set here.
FileModesHold::FileModesHold() {
    if (::geteuid() != 0) {
        active_ = true;
        return;
    }
    __user_cap_data_struct data[2]{};
    if (!capabilities(data, false)) return;
    saved_[0] = data[0].effective;
    saved_[1] = data[1].effective;
    data[0].effective &= ~kOverrideBits;
    if (!capabilities(data, true)) return;
    dropped_ = active_ = true;
}

// Has to run in the thread that ran the constructor, since capabilities belong to a thread.
FileModesHold::~FileModesHold() {
    if (!dropped_) return;
    __user_cap_data_struct data[2]{};
    if (!capabilities(data, false)) return;
    data[0].effective = saved_[0];
    data[1].effective = saved_[1];
    capabilities(data, true);
}

fs::path brinquellExe() { return fs::path(BRINQUELL_EXE); }

std::vector<std::string> environmentWith(const std::vector<std::string>& env) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        auto eq = kv.find('=');
        if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    // Later entries win: "A=1", "A=2" and "B" leave A as 2 and no B, while "B=" would keep B with
    // an empty value.
    for (const auto& kv : env) {
        auto eq = kv.find('=');
        if (eq == std::string::npos) vars.erase(kv);  // "NAME" alone removes a variable
        else vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    std::vector<std::string> envStrings;
    for (auto& [k, v] : vars) envStrings.push_back(k + "=" + v);
    return envStrings;
}

ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const std::string& input, const fs::path& workingDir) {
    std::vector<std::string> envStrings = environmentWith(env);
    std::vector<char*> envp;
    // The pointers lead into envStrings, which must not change until the child is started.
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (auto& s : args) argp.push_back(s.data());
    argp.push_back(nullptr);

    int inPipe[2], outPipe[2], errPipe[2];
    // O_CLOEXEC keeps the pipe ends out of the child except for the copies made as 0, 1 and 2. If
    // the child inherited the write end of its own input, it would never see that input end.
    if (pipe2(inPipe, O_CLOEXEC) || pipe2(outPipe, O_CLOEXEC) || pipe2(errPipe, O_CLOEXEC))
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    std::string cwd = workingDir.string();
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = 0;
    // posix_spawn() does not search PATH, so argv[0] must be a path; a relative one is looked up
    // after the change of folder.
    int rc = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the child's ends open, the reads below would never report the end of
    // the output.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc != 0) {
        close(inPipe[1]);
        close(outPipe[0]);
        close(errPipe[0]);
        throw std::runtime_error(std::string("spawn failed: ") + std::strerror(rc));
    }
    // With a blocking write, a large input could stall both sides: this one on a full pipe, the
    // child on output that nobody reads.
    fcntl(inPipe[1], F_SETFL, O_NONBLOCK);
    ProcessResult result;
    size_t written = 0;
    int inFd = inPipe[1];
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    }
    bool outOpen = true, errOpen = true;
    char buf[65536];
    // Goes on until both outputs are closed, not until the child exits, so a grandchild that keeps
    // one open keeps the loop going.
    while (outOpen || errOpen) {
        pollfd fds[3];
        int n = 0;
        int outIdx = -1, errIdx = -1, inIdx = -1;
        if (outOpen) { fds[n] = {outPipe[0], POLLIN, 0}; outIdx = n++; }
        if (errOpen) { fds[n] = {errPipe[0], POLLIN, 0}; errIdx = n++; }
        if (inFd >= 0) { fds[n] = {inFd, POLLOUT, 0}; inIdx = n++; }
        if (poll(fds, n, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Any event counts, not just POLLIN: a hang-up may come alone, and the read that then
        // returns 0 closes this side.
        if (outIdx >= 0 && fds[outIdx].revents) {
            ssize_t r = read(outPipe[0], buf, sizeof buf);
            if (r > 0) result.out.append(buf, r); else outOpen = false;
        }
        if (errIdx >= 0 && fds[errIdx].revents) {
            ssize_t r = read(errPipe[0], buf, sizeof buf);
            if (r > 0) result.err.append(buf, r); else errOpen = false;
        }
        if (inIdx >= 0 && fds[inIdx].revents) {
            ssize_t w = write(inFd, input.data() + written, input.size() - written);
            if (w > 0) written += w;
            // A full pipe is tried again later; any other error gives up the rest of the input.
            if (w < 0 && errno != EAGAIN) written = input.size();
            if (written >= input.size()) { close(inFd); inFd = -1; }
        }
    }
    if (inFd >= 0) close(inFd);
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // A child ended by a signal gives -1, which no exit code from 0 to 255 can be mistaken for.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace brinquell::test
