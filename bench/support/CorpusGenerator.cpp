/*
 * Generates JSONL session files from a seed and measures the line lengths of such files. A writer
 * object holds the open file, the random generator, the running clock and the id of the last
 * chained line; writeSession asks it for whole turns until the byte target is reached. Within a
 * turn, lines are built as open JSON objects, then closed, stamped and linked to their predecessor
 * in one place. All choices draw from the one generator, so an added or removed draw changes
 * everything written after it for the same seed.
 */
#include "CorpusGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "foundation/Crypto.h"

namespace brinquell::bench {

namespace fs = std::filesystem;

namespace {

// A splitmix64 generator: the state moves on by a fixed odd step and the output is a scrambled
// copy of it. The seed is multiplied by an odd constant, so neighbouring seeds such as 1000 and
// 1001 start at distant states.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // An n of 0 gives 0 without using up a draw; otherwise the result lies in 0 to n - 1.
    std::uint64_t below(std::uint64_t n) { return n ? next() % n : 0; }
    // Both ends are included, so between(1, 4) can return 4; lo must not exceed hi.
    std::uint64_t between(std::uint64_t lo, std::uint64_t hi) { return lo + below(hi - lo + 1); }
    bool chance(unsigned percent) { return below(100) < percent; }

private:
    std::uint64_t state_;
};

// The words go into JSON strings unescaped, so none may hold a quote, a backslash or a control
// character. One of the 48 is "parser", which jsonText replaces on request by comparing with
// exactly this spelling.
constexpr std::string_view kWords[] = {
    "the", "session", "reader", "file", "function", "returns", "value", "because", "tests", "build", "fix", "löst",
    "über", "config", "parser", "line", "offset", "archive", "index", "search", "window", "thread", "memory", "fast",
    "error", "path", "project", "update", "check", "result", "output", "input", "await", "struct", "class", "and",
    "with", "from", "into", "größer", "schnell", "\u2014", "\U0001F680", "→", "data", "cache", "store", "query",
};

// Text of about `bytes` bytes: words, punctuation, line breaks, quotes and backslashes as they
// occur in code and prose, escaped for a JSON string. Without "parser" when `withoutParser`.
std::string jsonText(Random& r, std::size_t bytes, bool withoutParser = false) {
    std::string out;
    out.reserve(bytes + 32);
    // Sizes count escaped bytes. A word and its separator are added whole, so no escape or UTF-8
    // sequence is cut; the text overshoots by less than the 32 spare bytes reserved.
    while (out.size() < bytes) {
        std::string_view word = kWords[r.below(std::size(kWords))];
        if (withoutParser && word == "parser") word = "lexer";
        out += word;
        // Six of 24 draws give a special separator, the other 18 a blank. The doubled backslashes
        // put JSON escapes into the file, not raw line breaks, which would split the line.
        switch (r.below(24)) {
            case 0: out += "\\n"; break;
            case 1: out += ".\\n\\n"; break;
            case 2: out += "\\\"quoted\\\" "; break;
            case 3: out += "\\\\path\\\\ "; break;
            case 4: out += "\\t"; break;
            case 5: out += ", "; break;
            default: out += ' ';
        }
    }
    return out;
}

// 32 random hex digits in groups of 8-4-4-4-12, 36 characters with the dashes. toolCall cuts ids
// out of parent_ by this length.
std::string uuid(Random& r) {
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) s.push_back('-');
        s.push_back(hex[r.below(16)]);
    }
    return s;
}

// bytes is the size before encoding; base64 makes it a third longer, so 600 bytes become 800
// characters.
std::string base64Of(Random& r, std::size_t bytes) {
    std::string raw(bytes, '\0');
    for (auto& c : raw) c = static_cast<char>(r.next() & 0xFF);
    return base64Encode(raw);
}

// Maps a running second to March 2026, starting again at day 1 after 28 days. Second 90061 is one
// day, one hour, one minute and one second: 2026-03-02T01:01:01.427Z, the milliseconds being 90061
// * 7 % 1000.
std::string timestamp(std::uint64_t second) {
    // A day in 2026 plus the running second.
    std::uint64_t s = second % 86400;
    char buf[64];
    std::snprintf(buf, sizeof buf, "2026-03-%02lluT%02llu:%02llu:%02llu.%03lluZ",
                  static_cast<unsigned long long>(1 + (second / 86400) % 28), static_cast<unsigned long long>(s / 3600),
                  static_cast<unsigned long long>(s / 60 % 60), static_cast<unsigned long long>(s % 60),
                  static_cast<unsigned long long>(second * 7 % 1000));
    return std::string(buf);
}

// Writes one session file turn by turn. Lines that go through finishLine form a chain in which
// each names the one before as its parent; lines given straight to line() stay outside the chain
// and do not advance the clock.
class SessionWriter {
public:
    SessionWriter(const fs::path& path, std::uint64_t seed, SessionShape shape)
        : out_(path, std::ios::binary | std::ios::trunc),
          r_(seed),
          realistic_(shape == SessionShape::realistic),
          longOutputs_(shape == SessionShape::longOutputs) {
        // The session id is the file name without its extension and the working directory ends in
        // the folder's name, so the path decides both. parent_ holds ready JSON, here the bare
        // word null, later a quoted id.
        sessionId_ = path.stem().string();
        cwd_ = "/home/dev/projects/" + path.parent_path().filename().string();
        parent_ = "null";
    }

    bool good() const { return static_cast<bool>(out_); }
    std::uint64_t bytes() const { return bytes_; }
    std::uint64_t lines() const { return lines_; }
    std::uint64_t prompts() const { return prompts_; }

    // One prompt and all that follows it. The order matters: each chained line takes its parent
    // from the line written before it. The closing text is unconditional, so every turn has an
    // answer, however few steps were drawn.
    void turn() {
        snapshot();
        prompt();
        if (r_.chance(60)) progress();
        std::size_t steps = realistic_ ? r_.between(1, 7) : longOutputs_ ? r_.between(1, 3) : r_.between(1, 6);
        // Shared by all assistant lines of this turn, which marks them as parts of one message.
        std::string apiId = "msg_01" + uuid(r_).substr(0, 22);
        if (r_.chance(70)) assistantPart(apiId, R"({"type":"thinking","thinking":")" + text(r_.between(200, 4000)) +
                                                    R"(","signature":")" + base64Of(r_, 600) + R"("})");
        for (std::size_t i = 0; i < steps; ++i) {
            if (r_.chance(50)) assistantPart(apiId, R"({"type":"text","text":")" + messageText(r_.between(80, 1500)) + R"("})");
            toolCall(apiId);
            if (r_.chance(20)) hook();
        }
        assistantPart(apiId, R"({"type":"text","text":")" + messageText(r_.between(200, 3000)) + R"("})");
        system();
        // Summary and title bypass finishLine, so the next turn's prompt still has the system line
        // as its parent.
        if (r_.chance(5)) line(R"({"type":"summary","summary":")" + text(40) + R"(","leafUuid":")" + uuid(r_) + "\"}");
        if (r_.chance(2)) line(R"({"type":"custom-title","customTitle":"Generated )" + std::to_string(prompts_) +
                               R"(","sessionId":")" + sessionId_ + "\"}");
    }

private:
    // Text that no message shows (thinking, hooks, progress): in the long-output shape without
    // the planted word.
    std::string text(std::size_t bytes) { return jsonText(r_, bytes, longOutputs_); }

    // The text of a message; in the long-output shape, one in five holds the planted word.
    std::string messageText(std::size_t bytes) {
        if (!longOutputs_) return jsonText(r_, bytes);
        // The base text is free of the word, so about 20 of 100 texts hold it, each through this
        // one insertion. A tool output is still written twice, and the word with it.
        std::string t = jsonText(r_, bytes, true);
        if (r_.chance(20)) {
            // After a blank, never inside an escape.
            const std::size_t blank = t.find(' ', r_.below(t.size()));
            // With no blank after the random position the word goes to the front, which is also
            // outside any escape.
            t.insert(blank == std::string::npos ? 0 : blank + 1, "parser ");
        }
        return t;
    }

    // A size between `lo` and `hi`, evenly spread over their orders of magnitude.
    std::size_t logUniform(std::size_t lo, std::size_t hi) {
        // u lies in [0, 1) and the size is lo * (hi / lo)^u, so lo must be above 0 and hi is not
        // reached. For 100 to 8000, u = 0.5 gives 894, so half of the sizes fall below that.
        const double u = static_cast<double>(r_.below(1000000)) / 1000000.0;
        return static_cast<std::size_t>(static_cast<double>(lo) * std::pow(static_cast<double>(hi) / lo, u));
    }

    // A payload size: the given range for the heavy shape, the measured distribution otherwise
    // (log-linear between quantiles).
    std::size_t size(std::size_t lo, std::size_t hi) {
        // The long-output shape takes the given range too; only the realistic shape ignores lo and
        // hi.
        if (!realistic_) return r_.between(lo, hi);
        // Pairs of cumulative share and size in bytes, both ascending: half of the sizes are at
        // most 420, nine tenths at most 3600.
        static constexpr double kQuantiles[][2] = {
            {0.0, 60}, {0.5, 420}, {0.9, 3600}, {0.99, 40000}, {1.0, 205000}};
        const double u = static_cast<double>(r_.below(1000000)) / 1000000.0;
        for (std::size_t i = 1; i < std::size(kQuantiles); ++i) {
            if (u > kQuantiles[i][0]) continue;
            // t is the position within the segment, and the size grows geometrically along it. u =
            // 0.7 lies halfway between 0.5 and 0.9, so t = 0.5 and the size is 420 * (3600 /
            // 420)^0.5, about 1229.
            const double t = (u - kQuantiles[i - 1][0]) / (kQuantiles[i][0] - kQuantiles[i - 1][0]);
            return static_cast<std::size_t>(kQuantiles[i - 1][1] * std::pow(kQuantiles[i][1] / kQuantiles[i - 1][1], t));
        }
        return static_cast<std::size_t>(kQuantiles[std::size(kQuantiles) - 1][1]);
    }

    // Opens the object and ends with a comma, so the caller must add at least one member. parent_
    // is pasted without quotes because it carries its own.
    std::string header(std::string_view uuidValue) {
        return R"({"parentUuid":)" + parent_ + R"(,"isSidechain":false,"userType":"external","cwd":")" + cwd_ +
               R"(","sessionId":")" + sessionId_ + R"(","version":"2.1.42","gitBranch":"main",)";
    }

    // Every write to the file passes here, which keeps bytes_ in step with what writeSession
    // compares with its target. The text must not contain a raw line break.
    void line(const std::string& text) {
        out_ << text << '\n';
        bytes_ += text.size() + 1;
        ++lines_;
    }

    std::string next(std::string& id) {
        id = uuid(r_);
        return id;
    }

    // Expects an object still open and without a trailing comma. The parent changes only after the
    // line is written; callers have already built their header with the old one. Each call
    // advances the clock by one second.
    void finishLine(std::string body, const std::string& id) {
        body += R"(,"uuid":")" + id + R"(","timestamp":")" + timestamp(clock_++) + "\"}";
        line(body);
        parent_ = "\"" + id + "\"";
    }

    // Names 0 to 5 files. The clock is read but not advanced, so the snapshot carries the same
    // time as the prompt that follows.
    void snapshot() {
        std::string backups;
        for (std::size_t i = 0, n = r_.below(6); i < n; ++i) {
            if (i) backups += ',';
            backups += R"("src/file)" + std::to_string(i) + R"(.cpp":{"backupFileName":")" + uuid(r_) +
                       R"(@v2","version":2,"backupTime":")" + timestamp(clock_) + "\"}";
        }
        std::string id = uuid(r_);
        line(R"({"type":"file-history-snapshot","messageId":")" + id + R"(","snapshot":{"messageId":")" + id +
             R"(","trackedFileBackups":{)" + backups + R"(},"timestamp":")" + timestamp(clock_) + R"("},"isSnapshotUpdate":false})");
    }

    void prompt() {
        std::string id;
        next(id);
        std::string content;
        // The image chance is 1, 2 or 3 percent by shape; a slash command takes 10 percent of the
        // remaining prompts. Each branch leaves a complete JSON value in content, an array or a
        // quoted string, since it is inserted without quotes.
        if (r_.chance(realistic_ ? 1 : longOutputs_ ? 2 : 3)) {
            // A pasted screenshot.
            const std::size_t image = longOutputs_ ? logUniform(30000, 600000)
                                      : realistic_ ? r_.between(20000, 100000)
                                                   : r_.between(40000, 200000);
            content = R"([{"type":"image","source":{"type":"base64","media_type":"image/png","data":")" +
                      base64Of(r_, image) + R"("}},{"type":"text","text":")" + messageText(200) + R"("}])";
        } else if (r_.chance(10)) {
            // In a raw string \n stays two characters, which is the JSON escape wanted here.
            content = R"("<command-message>review</command-message>\n<command-name>/review</command-name>\n<command-args>)" +
                      std::to_string(r_.below(100)) + R"(</command-args>")";
        } else {
            content = "\"" + messageText(r_.between(20, 1200)) + "\"";
        }
        finishLine(header(id) + R"("type":"user","message":{"role":"user","content":)" + content + "}", id);
        ++prompts_;
    }

    // Each content block gets its own line, chained to the last. The usage numbers are drawn anew
    // per line, so parts of the same message differ in them.
    void assistantPart(const std::string& apiId, const std::string& block) {
        std::string id;
        next(id);
        finishLine(header(id) + R"("message":{"model":"claude-opus-4-6","id":")" + apiId +
                       R"(","type":"message","role":"assistant","content":[)" + block +
                       R"(],"stop_reason":null,"stop_sequence":null,"usage":{"input_tokens":3,"cache_creation_input_tokens":)" +
                       std::to_string(r_.below(20000)) + R"(,"cache_read_input_tokens":)" + std::to_string(r_.below(90000)) +
                       R"(,"output_tokens":)" + std::to_string(r_.below(4000)) + R"(}},"requestId":"req_)" + uuid(r_).substr(0, 24) +
                       R"(","type":"assistant")",
                   id);
    }

    // Writes a tool_use line and directly after it the user line with its result. Both carry
    // toolId; the result also names the tool_use line through parent_, so no chained line may come
    // between them.
    void toolCall(const std::string& apiId) {
        std::string toolId = "toolu_01" + uuid(r_).substr(0, 24);
        std::string input;
        std::string name;
        switch (r_.below(4)) {
            case 0:
                name = "Bash";
                input = R"({"command":"cd build && ctest -R )" + text(30) + R"(","description":"Run the tests"})";
                break;
            case 1:
                name = "Read";
                input = R"({"file_path":"/home/dev/projects/src/)" + std::to_string(r_.below(500)) + R"(.cpp"})";
                break;
            case 2:
                name = "Write";
                input = R"({"file_path":"/home/dev/projects/src/new.cpp","content":")" + text(size(500, 20000)) + "\"}";
                break;
            default:
                name = "Grep";
                // The file receives two backslashes, which JSON reads as the pattern parse\(. It
                // does not contain "parser", so the long-output shape keeps its rate of that word.
                input = R"({"pattern":"parse\\(","path":"src","output_mode":"content"})";
        }
        assistantPart(apiId, R"({"type":"tool_use","id":")" + toolId + R"(","name":")" + name + R"(","input":)" + input + "}");
        std::string id;
        if (longOutputs_ && r_.below(1000) < 5) {
            // A picture that a tool read, in base64, once in the result and once in its record.
            next(id);
            // Up to 800,000 bytes before encoding, about 1.07 million characters after it; with
            // both copies the line can exceed 2 MB.
            const std::string data = base64Of(r_, logUniform(50000, 800000));
            finishLine(header(id) + R"("type":"user","message":{"role":"user","content":[{"tool_use_id":")" + toolId +
                           R"(","type":"tool_result","content":[{"type":"image","source":{"type":"base64","media_type":"image/png","data":")" +
                           data + R"("}}]}]},"toolUseResult":{"type":"image","file":{"base64":")" + data +
                           R"(","type":"image/png"}},"sourceToolAssistantUUID":")" + parent_.substr(1, 36) + "\"",
                       id);
            return;
        }
        // Outputs are often large, and Claude Code writes them twice (content and toolUseResult).
        // Written twice, so each copy is half of the drawn size in the realistic shape.
        std::size_t bytes = realistic_     ? size(0, 0) / 2
                            : longOutputs_ ? (r_.below(1000) < 8 ? logUniform(50000, 1500000) : logUniform(100, 8000))
                            : (r_.chance(15) ? r_.between(100000, 600000) : r_.between(200, 12000));
        // Generated once and inserted twice, so the line is at least double this size: a heavy
        // output of 600,000 bytes makes a line of over 1.2 MB.
        std::string output = messageText(bytes);
        next(id);
        bool error = r_.chance(5);
        finishLine(header(id) + R"("type":"user","message":{"role":"user","content":[{"tool_use_id":")" + toolId +
                       R"(","type":"tool_result","content":")" + output + "\",\"is_error\":" + (error ? "true" : "false") +
                       R"(}]},"toolUseResult":{"stdout":")" + output + R"(","stderr":"","interrupted":false,"isImage":false},"sourceToolAssistantUUID":")" +
                       parent_.substr(1, 36) + "\"",
                   id);
    }

    // One to four lines, each the child of the one before, so the answer that follows hangs on the
    // last of them.
    void progress() {
        for (std::size_t i = 0, n = r_.between(1, 4); i < n; ++i) {
            std::string id;
            next(id);
            finishLine(header(id) + R"("type":"progress","data":{"type":"hook_progress","hookEvent":"PostToolUse","hookName":"PostToolUse:Bash","command":")" +
                           text(size(100, 3000)) + R"("},"parentToolUseID":"toolu_01x","toolUseID":"toolu_01y")",
                       id);
        }
    }

    // Builds its own opening instead of using header, but still ends in finishLine and therefore
    // joins the chain.
    void hook() {
        std::string id;
        next(id);
        finishLine(R"({"parentUuid":)" + parent_ + R"(,"isSidechain":false,"attachment":{"type":"hook_success","hookName":"PostToolUse","content":")" +
                       text(size(100, 2000)) + R"("},"type":"attachment","cwd":")" + cwd_ + R"(","sessionId":")" +
                       sessionId_ + "\"",
                   id);
    }

    // The last chained line of a turn, and so the parent of the next prompt.
    void system() {
        std::string id;
        next(id);
        finishLine(header(id) + R"("type":"system","subtype":"stop_hook_summary","hookCount":1,"hookInfos":[{"command":"notify","durationMs":)" +
                       std::to_string(r_.below(300)) + R"(}],"hookErrors":[],"preventedContinuation":false,"stopReason":"","level":"suggestion")",
                   id);
    }

    std::ofstream out_;
    Random r_;
    // With both flags false the shape is the heavy one.
    bool realistic_ = false;
    bool longOutputs_ = false;
    std::string sessionId_, cwd_, parent_;
    std::uint64_t bytes_ = 0, lines_ = 0, prompts_ = 0, clock_ = 0;
};

}  // namespace

// Replaces an existing file. Turns are written whole and at least once, so a small or zero target
// still gives a full turn and the file usually ends past its target. If the file cannot be opened,
// the result carries just the path. The writer's stream is flushed when it goes out of scope on
// return.
GeneratedSession writeSession(const fs::path& path, std::uint64_t targetBytes, std::uint64_t seed, SessionShape shape) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    SessionWriter writer(path, seed, shape);
    GeneratedSession result{path};
    if (!writer.good()) return result;
    do {
        writer.turn();
    } while (writer.bytes() < targetBytes);
    result.bytes = writer.bytes();
    result.lines = writer.lines();
    result.prompts = writer.prompts();
    return result;
}

// Lengths include the line break. The percentiles are plain indexes into the sorted lengths: of
// 200 lines, the median is at index 100 and p99 at 198. An empty or unreadable file gives a
// default LineStats.
LineStats lineStats(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint64_t> lengths;
    std::string line;
    while (std::getline(in, line)) lengths.push_back(line.size() + 1);
    LineStats stats;
    if (lengths.empty()) return stats;
    std::sort(lengths.begin(), lengths.end());
    stats.lines = lengths.size();
    stats.median = lengths[lengths.size() / 2];
    stats.p99 = lengths[lengths.size() * 99 / 100];
    stats.longest = lengths.back();
    return stats;
}

std::vector<GeneratedSession> writeProjects(const fs::path& root, std::size_t sessions, std::uint64_t bytesEach,
                                            std::uint64_t seed) {
    std::vector<GeneratedSession> out;
    Random r(seed);
    // One folder per eight sessions, at least one, filled in rotation: 20 sessions go into 2
    // folders of 10.
    const std::size_t projects = std::max<std::size_t>(1, sessions / 8);
    for (std::size_t i = 0; i < sessions; ++i) {
        std::string id = uuid(r);
        fs::path path = root / ("-home-dev-projects-app" + std::to_string(i % projects)) / (id + ".jsonl");
        // The offset gives each session its own seed, different from the one that draws the file
        // names.
        out.push_back(writeSession(path, bytesEach, seed + i + 1));
    }
    return out;
}

}  // namespace brinquell::bench
