#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace brinquell::test {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, const std::string& bytes);

// The read-only corpus of real files written by others; empty when it is absent.
std::filesystem::path corpusDir();
bool hasCorpus();

// Every ".jsonl" session file under the corpus's claude-code projects folder, sorted.
std::vector<std::filesystem::path> corpusSessionFiles();

struct ProcessResult {
    int status = -1;  // exit status, or -1 when killed by a signal
    std::string out;
    std::string err;
};

// This process's environment with `env` applied: "KEY=value" sets a variable, a bare "KEY"
// removes it.
std::vector<std::string> environmentWith(const std::vector<std::string>& env);

// Runs a program with the given arguments and extra environment ("KEY=value"), feeding `input`
// on standard input; waits for it to end.
ProcessResult runProcess(const std::vector<std::string>& argv,
                         const std::vector<std::string>& env = {}, const std::string& input = {},
                         const std::filesystem::path& workingDir = {});

// Points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and BRINQUELL_DATA_DIR at fresh folders below
// `base`; call it before anything reads them.
void isolateEnvironment(const std::filesystem::path& base);

// One user or assistant line of a Claude Code session file (with its line feed), for tests
// that write sessions by hand; `text` must not need JSON escaping. The lines name no session
// ("sessionId"), so they fit a file of any name.
std::string sessionUserLine(const std::string& uuid, const std::string& text);
// The same at a given ISO 8601 time.
std::string sessionUserLine(const std::string& uuid, const std::string& text, const std::string& timestamp);
std::string sessionAssistantLine(const std::string& uuid, const std::string& text);

// While it lives, the program's own list files and archive manifests may hold at most `bytes`,
// so that a test shows a file beyond the limit without writing hundreds of megabytes.
class OwnFileLimit {
public:
    explicit OwnFileLimit(std::size_t bytes);
    ~OwnFileLimit();
    OwnFileLimit(const OwnFileLimit&) = delete;
    OwnFileLimit& operator=(const OwnFileLimit&) = delete;
};

// While it lives, file permissions hold for this thread even when the tests run as root: the
// thread's effective capabilities to override them are dropped (and given back at the end).
// active() is false when they could not be dropped.
class FileModesHold {
public:
    FileModesHold();
    ~FileModesHold();
    FileModesHold(const FileModesHold&) = delete;
    FileModesHold& operator=(const FileModesHold&) = delete;
    bool active() const { return active_; }

private:
    bool active_ = false;
    bool dropped_ = false;
    unsigned saved_[2] = {0, 0};
};

// The path of the built `brinquell` executable.
std::filesystem::path brinquellExe();

}  // namespace brinquell::test
