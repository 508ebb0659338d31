// A stand-in for the user's `claude` program, built as "claude" into BRINQUELL_SUPPORT_BIN_DIR.
// It never talks to anyone: it records how it was started and plays a scenario of the
// stream-json output format ("--output-format stream-json --include-partial-messages").
//
// Environment variables it reads (all optional):
//
//   FAKE_CLAUDE_RECORD     A file to write a record of this run to, as one JSON object:
//                            {"args": [argv[1], ...], "env": {"NAME": "value", ...},
//                             "cwd": "<working folder>", "stdin": "<all of standard input>",
//                             "stdinRead": true|false, "pid": <process id>,
//                             "ppid": <parent's process id>, "helper": <helper's id, see "hang">}
//                          Written atomically (temporary file + rename) after standard input
//                          was read to its end (or not read at all, see "early-exit"), before
//                          any output is played. Bytes that are not UTF-8 become U+FFFD.
//   FAKE_CLAUDE_SCENARIO   What to play (default "pieces"):
//     pieces       the text pieces of FAKE_CLAUDE_PIECES as "stream_event" lines, with lines
//                  that must be ignored in between (a plain warning that is not JSON, a
//                  "thinking_delta", a "message_start" event, a "system" line); no result
//                  line; exit status FAKE_CLAUDE_EXIT.
//     result       the pieces, then a "result" line with "is_error": false and "result" set to
//                  FAKE_CLAUDE_RESULT (default "Ganz anderer Text"; may be set to an empty
//                  text), then exit status FAKE_CLAUDE_EXIT.
//     error        the pieces, then a "result" line with "is_error": true and "result" set to
//                  FAKE_CLAUDE_ERROR (default "Kontingent erschöpft").
//     error-subtype  the pieces, then a "result" line with "is_error": true, no "result" and
//                  "subtype": "error_max_turns".
//     fail         nothing on standard output; FAKE_CLAUDE_STDERR (default "Nicht angemeldet\n",
//                  may be empty) on standard error; exit status FAKE_CLAUDE_EXIT (default 1).
//     slow         FAKE_CLAUDE_SLOW_COUNT pieces (default 300), "Teil 1 " "Teil 2 " ..., one
//                  every FAKE_CLAUDE_SLOW_MS milliseconds (default 100), then exit 0. With
//                  FAKE_CLAUDE_IGNORE_TERM=1 it ignores SIGTERM (for the kill after the grace
//                  period).
//     flood        1 MiB on standard error first (blocks unless the reader drains it), then the
//                  pieces; exit status FAKE_CLAUDE_EXIT.
//     early-exit   exits at once without reading standard input, after one piece "früh" (and
//                  exit status FAKE_CLAUDE_EXIT).
//     echo         the whole standard input as one text piece; exit 0.
//     hang         reads standard input, writes the record (so its existence says "running"),
//                  then waits for a signal forever. With FAKE_CLAUDE_HELPER=1 it first starts a
//                  helper process of its own that waits forever too (its id is "helper" in the
//                  record). FAKE_CLAUDE_IGNORE_TERM=1 makes both ignore SIGTERM.
//     script       the bytes of the file FAKE_CLAUDE_SCRIPT as standard output, verbatim; then
//                  FAKE_CLAUDE_STDERR (if set) on standard error; exit status FAKE_CLAUDE_EXIT.
//   FAKE_CLAUDE_LOG        A file to which every run appends the record as one line (for calls
//                          that follow one another; FAKE_CLAUDE_RECORD keeps only the last).
//   FAKE_CLAUDE_STARTED    A named pipe: the program writes one line "gestartet" into it as the
//                          first thing it does, so that a test knows the child runs (and has
//                          taken its environment).
//   FAKE_CLAUDE_GATE       A named pipe: read to its end before standard input is read, so that a
//                          test decides when the child takes its input.
//   FAKE_CLAUDE_PIECES     the text pieces, separated by "|" (default "Hallo|, |Welt").
//   FAKE_CLAUDE_EXIT       exit status (default 0, for "fail" 1); "signal" makes the program
//                          kill itself with SIGKILL instead of exiting.
//
// Use it either by passing its path as the program path or by copying it to one of the places
// `ClaudeCLI::detect()` searches (for example $HOME/.local/bin/claude).

#include <signal.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
}

std::string envOr(const char* name, const std::string& fallback) {
    auto v = env(name);
    return v ? *v : fallback;
}

std::string dump(const nlohmann::json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            std::_Exit(3);  // the reader went away
        }
        done += static_cast<size_t>(n);
    }
}

void line(const nlohmann::json& j) { writeAll(1, dump(j) + "\n"); }

void piece(const std::string& text) {
    line({{"type", "stream_event"},
          {"event", {{"type", "content_block_delta"}, {"index", 0},
                     {"delta", {{"type", "text_delta"}, {"text", text}}}}}});
}

std::vector<std::string> pieces() {
    std::string all = envOr("FAKE_CLAUDE_PIECES", "Hallo|, |Welt");
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t bar = all.find('|', start);
        out.push_back(all.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return out;
}

// The pieces with lines that a reader must skip in between.
void playPieces() {
    line({{"type", "system"}, {"subtype", "init"}, {"session_id", "fake"}});
    writeAll(1, "Warnung: das ist keine JSON-Zeile\n");
    line({{"type", "stream_event"}, {"event", {{"type", "message_start"}}}});
    bool first = true;
    for (const auto& p : pieces()) {
        piece(p);
        if (first) {
            line({{"type", "stream_event"},
                  {"event", {{"type", "content_block_delta"},
                             {"delta", {{"type", "thinking_delta"}, {"thinking", "hm"}}}}}});
            line({{"type", "assistant"}, {"message", {{"content", "nicht lesen"}}}});
            first = false;
        }
    }
}

[[noreturn]] void finish(int defaultStatus = 0) {
    std::string exitValue = envOr("FAKE_CLAUDE_EXIT", std::to_string(defaultStatus));
    if (exitValue == "signal") {
        ::kill(::getpid(), SIGKILL);
        std::this_thread::sleep_for(std::chrono::seconds(10));
    }
    std::exit(std::atoi(exitValue.c_str()));
}

std::string readStdin() {
    std::string all;
    char buf[65536];
    while (true) {
        ssize_t n = ::read(0, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        all.append(buf, static_cast<size_t>(n));
    }
    return all;
}

void record(int argc, char** argv, const std::string& input, bool inputRead, long helper = 0) {
    auto file = env("FAKE_CLAUDE_RECORD");
    auto log = env("FAKE_CLAUDE_LOG");
    if ((!file || file->empty()) && (!log || log->empty())) return;
    nlohmann::json j;
    j["args"] = nlohmann::json::array();
    for (int i = 1; i < argc; ++i) j["args"].push_back(argv[i]);
    j["env"] = nlohmann::json::object();
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        auto eq = kv.find('=');
        if (eq != std::string::npos) j["env"][kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    char cwd[4096];
    j["cwd"] = ::getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string();
    j["stdin"] = input;
    j["stdinRead"] = inputRead;
    j["pid"] = static_cast<long>(::getpid());
    j["ppid"] = static_cast<long>(::getppid());
    if (helper > 0) j["helper"] = helper;
    if (log && !log->empty()) {
        std::ofstream out(*log, std::ios::binary | std::ios::app);
        out << dump(j) << "\n";
    }
    if (!file || file->empty()) return;
    std::string tmp = *file + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << dump(j);
    }
    std::rename(tmp.c_str(), file->c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (auto started = env("FAKE_CLAUDE_STARTED"); started && !started->empty()) {
        std::ofstream out(*started, std::ios::binary);
        out << "gestartet\n";
    }
    std::string scenario = envOr("FAKE_CLAUDE_SCENARIO", "pieces");
    if ((scenario == "slow" || scenario == "hang") && envOr("FAKE_CLAUDE_IGNORE_TERM", "") == "1")
        ::signal(SIGTERM, SIG_IGN);

    if (scenario == "early-exit") {
        record(argc, argv, "", false);
        piece("früh");
        finish();
    }

    if (auto gate = env("FAKE_CLAUDE_GATE"); gate && !gate->empty()) {
        std::ifstream in(*gate, std::ios::binary);
        std::string ignored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::string input = readStdin();
    if (scenario == "hang") {
        long helper = 0;
        if (envOr("FAKE_CLAUDE_HELPER", "") == "1") {
            pid_t pid = ::fork();
            if (pid == 0) {
                for (;;) ::pause();
            }
            helper = pid;
        }
        record(argc, argv, input, true, helper);
        for (;;) ::pause();
    }
    record(argc, argv, input, true);

    if (scenario == "pieces") {
        playPieces();
        finish();
    } else if (scenario == "result") {
        playPieces();
        line({{"type", "result"}, {"subtype", "success"}, {"is_error", false},
              {"result", envOr("FAKE_CLAUDE_RESULT", "Ganz anderer Text")}});
        finish();
    } else if (scenario == "error") {
        playPieces();
        line({{"type", "result"}, {"subtype", "error_during_execution"}, {"is_error", true},
              {"result", envOr("FAKE_CLAUDE_ERROR", "Kontingent erschöpft")}});
        finish();
    } else if (scenario == "error-subtype") {
        playPieces();
        line({{"type", "result"}, {"subtype", "error_max_turns"}, {"is_error", true}});
        finish();
    } else if (scenario == "fail") {
        writeAll(2, envOr("FAKE_CLAUDE_STDERR", "Nicht angemeldet\n"));
        finish(1);
    } else if (scenario == "slow") {
        int count = std::atoi(envOr("FAKE_CLAUDE_SLOW_COUNT", "300").c_str());
        int ms = std::atoi(envOr("FAKE_CLAUDE_SLOW_MS", "100").c_str());
        for (int i = 1; i <= count; ++i) {
            piece("Teil " + std::to_string(i) + " ");
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        }
        finish();
    } else if (scenario == "flood") {
        writeAll(2, std::string(1024 * 1024, 'x'));
        playPieces();
        finish();
    } else if (scenario == "echo") {
        piece(input);
        finish();
    } else if (scenario == "script") {
        std::ifstream in(envOr("FAKE_CLAUDE_SCRIPT", ""), std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        writeAll(1, ss.str());
        if (auto err = env("FAKE_CLAUDE_STDERR")) writeAll(2, *err);
        finish();
    }
    std::fprintf(stderr, "fake claude: unknown scenario %s\n", scenario.c_str());
    return 64;
}
