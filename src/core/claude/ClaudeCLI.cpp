/*
 * Runs one prompt through a local `claude` process and turns its line-by-line JSON output into a
 * single answer. run() prepares a private working folder and a filtered environment, starts the
 * child, and feeds each output line to readLine(), which collects everything in one ReadState.
 * Only after the output is read and the child has been waited for does run() weigh reported error,
 * final text, exit status and standard error to choose between returning and throwing. detect() is
 * independent of this and only finds a program path.
 */
#include "claude/ClaudeCLI.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "claude/ClaudeServiceError.h"
#include "foundation/Files.h"
#include "foundation/JsonRead.h"
#include "foundation/Localization.h"
#include "foundation/Text.h"
#include "platform/ChildProcess.h"

extern char** environ;

namespace brinquell::ClaudeCLI {

namespace fs = std::filesystem;

namespace {

// stat() follows links, so a linked install counts. The regular-file test is needed because a
// directory named "claude" can pass X_OK as well.
bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Makes `dir` (its parent must exist) and checks that it is this user's own directory, not a
// link, and closed to others. Returns an errno value, 0 when the folder is fine.
int makePrivateFolder(const fs::path& dir) {
    // An existing entry is no failure yet, as it is usually the folder of an earlier call. What it
    // really is gets checked below through the open descriptor, so that the checks and fchmod()
    // act on the same object even if the path is changed meanwhile.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ELOOP ? EACCES : errno;
    struct stat st {};
    int result = 0;
    if (::fstat(fd, &st) != 0) result = errno;
    else if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) result = EACCES;
    else if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) result = errno;
    ::close(fd);
    return result;
}

// What the output lines have told so far. `accumulated` grows with each text piece, while `result`
// and `error` come from the closing "result" line. `sawResultLine` is kept separately because that
// line may carry no text, and run() must still know that the child finished its report.
struct ReadState {
    std::string accumulated;
    std::optional<std::string> result;
    std::optional<std::string> error;
    bool sawResultLine = false;
};

// Treats each line as a complete JSON document. Lines that do not parse, are not objects or have
// another type are skipped without an error, so extra output does not end the call.
void readLine(std::string_view line, ReadState& state, const std::function<void(const std::string&)>& onText) {
    json::element doc;
    if (json::parse(json::threadParser(), line, doc) != simdjson::SUCCESS) return;
    if (!doc.is_object()) return;
    auto type = json::getString(doc, "type");
    if (!type) return;
    if (*type == "stream_event") {
        auto event = json::get(doc, "event");
        if (!event) return;
        auto eventType = json::getString(*event, "type");
        if (!eventType || *eventType != "content_block_delta") return;
        auto delta = json::get(*event, "delta");
        if (!delta) return;
        auto deltaType = json::getString(*delta, "type");
        auto text = json::getString(*delta, "text");
        // Other kinds of delta also arrive as "content_block_delta"; only "text_delta" belongs to
        // the answer. Pieces "Hel" and "lo" make `onText` receive "Hel", then "Hello".
        if (!deltaType || *deltaType != "text_delta" || !text) return;
        state.accumulated.append(*text);
        if (onText) onText(state.accumulated);
    } else if (*type == "result") {
        state.sawResultLine = true;
        auto isError = json::getBool(doc, "is_error");
        auto result = json::getString(doc, "result");
        if (isError && *isError) {
            if (result) state.error = std::string(*result);
            else if (auto subtype = json::getString(doc, "subtype")) state.error = std::string(*subtype);
            else state.error.reset();
        } else {
            if (result) state.result = std::string(*result);
            else state.result.reset();
        }
    }
}

bool isValidUtf8(const std::string& text) { return simdjson::validate_utf8(text.data(), text.size()); }

}  // namespace

std::optional<std::string> detect() {
    std::string home = files::homeDirectory().string();
    const std::string candidates[] = {
        "/opt/homebrew/bin/claude",
        "/usr/local/bin/claude",
        home + "/.local/bin/claude",
        home + "/.claude/local/claude",
        home + "/.npm-global/bin/claude",
    };
    for (const auto& c : candidates)
        if (isExecutableFile(c)) return c;
    // Then the search path: a program in "/usr/bin", a Node version manager's folder or any
    // other place the user put on PATH. Relative entries (an empty one means the current
    // folder) are skipped: a file lying in whatever folder the program was started from is no
    // install.
    const char* path = std::getenv("PATH");
    if (!path) return std::nullopt;
    for (auto dir : text::split(path, ':')) {
        if (dir.empty() || dir.front() != '/') continue;
        // Avoids a double slash: "/usr/bin" and "/usr/bin/" both give "/usr/bin/claude".
        std::string candidate = std::string(dir) + (dir.back() == '/' ? "claude" : "/claude");
        if (isExecutableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

// A runtime folder that is unset, relative or fails the checks leads on to the temporary folder;
// an exception therefore reports the error of the second attempt. The user id in the second name
// keeps users who share one temporary folder apart, for example "brinquell-cli-1000".
fs::path workingFolder() {
    int lastError = ENOENT;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        fs::path dir = fs::path(runtime) / "brinquell-cli";
        lastError = makePrivateFolder(dir);
        if (lastError == 0) return dir;
    }
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    fs::path dir = temp / ("brinquell-cli-" + std::to_string(::geteuid()));
    lastError = makePrivateFolder(dir);
    if (lastError == 0) return dir;
    throw std::system_error(lastError, std::generic_category(), dir.string());
}

std::vector<std::string> childEnvironment() {
    const bool insideClaudeCode = std::getenv("CLAUDECODE") != nullptr;
    const char* oldPath = std::getenv("PATH");
    // The added folders come first and so win over the inherited PATH. They let the child find
    // helper programs even when this process was started with a short PATH.
    std::string path = "/opt/homebrew/bin:/usr/local/bin:" + files::homeDirectory().string() + "/.local/bin:" +
                       (oldPath ? std::string(oldPath) : std::string("/usr/bin:/bin"));
    std::vector<std::string> env;
    bool pathSet = false;
    for (char** e = environ; e && *e; ++e) {
        std::string_view kv = *e;
        std::string_view name = kv.substr(0, kv.find('='));
        // Dropped in every case, so a key exported in the user's shell does not reach the child.
        if (name == "ANTHROPIC_API_KEY") continue;
        // These are removed only when this process itself runs inside a Claude Code session, whose
        // variables would otherwise carry over to the child. Outside one, a user's own
        // ANTHROPIC_BASE_URL is passed on.
        if (insideClaudeCode &&
            (name == "CLAUDECODE" || name == "CLAUDE_PID" || name == "CLAUDE_EFFORT" ||
             name == "ANTHROPIC_BASE_URL" || startsWith(name, "CLAUDE_CODE_") || startsWith(name, "CLAUDE_AGENT_SDK_")))
            continue;
        if (name == "PATH") {
            // The environment may hold PATH twice; the child gets exactly one entry, and line
            // order is otherwise kept.
            if (pathSet) continue;
            env.push_back("PATH=" + path);
            pathSet = true;
            continue;
        }
        env.emplace_back(kv);
    }
    if (!pathSet) env.push_back("PATH=" + path);
    return env;
}

std::string run(const std::string& path, std::string_view model, std::string_view system,
                const std::string& prompt, std::string_view effort,
                const std::function<void(const std::string&)>& onText, const CancelToken& cancel) {
    const fs::path folder = workingFolder();
    // readLine() depends on these options: "stream-json" gives one JSON object per line, and the
    // partial messages supply the text pieces for `onText`.
    const std::vector<std::string> arguments = {
        "-p",
        "--output-format",
        "stream-json",
        "--include-partial-messages",
        "--verbose",
        "--no-session-persistence",
        "--tools",
        "",
        "--strict-mcp-config",
        "--setting-sources",
        "",
        "--model",
        std::string(model),
        "--effort",
        std::string(effort),
        "--system-prompt",
        std::string(system),
    };

    auto child = ChildProcess::start(path, arguments, childEnvironment(), folder);
    // Written in the background so that reading can start at once. With a long prompt, both sides
    // could otherwise block, each waiting for the other to read.
    child->writeInputInBackground(prompt);

    ReadState state;
    child->readOutput([&](std::string_view line) { readLine(line, state, onText); },
                      [&] { return cancel.isCancelled(); });
    // Waiting comes after reading, since a child whose output nobody takes may block and never
    // exit.
    const ChildProcess::Exit exit = child->wait();

    // A reported error outranks any text that has already been streamed.
    if (state.error) throw ClaudeServiceError::cliFailed(*state.error);

    // A child that died or failed without its end report has not finished its answer: what
    // came so far is no result, unless the call was cancelled on purpose.
    const bool brokenOff = !exit.success() && !state.sawResultLine && !child->wasCancelled();
    // The closing line's text is preferred to the collected pieces. With "Hel" collected, no
    // closing line and exit code 1, the call throws; after a cancellation the same state returns
    // "Hel".
    std::string finalText = state.result ? *state.result : state.accumulated;
    if (!finalText.empty() && !brokenOff) {
        if (onText) onText(finalText);
        return finalText;
    }

    std::string errorText = child->standardError();
    // Text that is not valid UTF-8 is discarded, and the message falls back to the exit code.
    if (!isValidUtf8(errorText)) errorText.clear();
    if (!exit.success()) {
        if (!errorText.empty()) throw ClaudeServiceError::cliFailed(errorText);
        // A child ended by a signal reports the signal's number as its status.
        throw ClaudeServiceError::cliFailed(l10n::translate("brinquell::ClaudeServiceError", "Exit-Code ") +
                                            std::to_string(exit.code));
    }
    // Reached only when the child succeeded but gave no text.
    throw ClaudeServiceError::empty();
}

}  // namespace brinquell::ClaudeCLI
