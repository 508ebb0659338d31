/*
 * Reads the JSON of a stored conversation only as far as firstPrompt needs, without building a
 * tree of it. Head keeps the bytes read so far and hands out offsets into them; a scan that runs
 * out of bytes is repeated after another chunk was appended. firstPrompt steps over the top-level
 * values in file order and, inside the messages, decodes one message at a time until realPrompt
 * accepts one. Offsets survive the growth of the buffer but views into it do not, so a view must
 * be used up before the next call that may read.
 */
#include "sessions/ArchivedHead.h"

#include <string_view>

#include "foundation/Files.h"

namespace fs = std::filesystem;

namespace brinquell::ArchivedHead {

namespace {

constexpr std::size_t npos = std::string::npos;
constexpr std::size_t kChunk = 256 * 1024;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The beginning of a file, read further only when a scan runs out of bytes.
class Head {
public:
    explicit Head(files::InputFile file) : file_(std::move(file)) {}

    const std::string& bytes() const { return buf_; }

    // The limit is tested before the read, so after short reads the buffer may end less than one
    // chunk past maxHeadBytes. An empty or failed read sets done_, and later calls return without
    // touching the file.
    bool more() {
        if (done_ || buf_.size() >= maxHeadBytes) return false;
        std::size_t old = buf_.size();
        buf_.resize(old + kChunk);
        auto n = file_.readAt(static_cast<std::int64_t>(old), buf_.data() + old, kChunk);
        if (n <= 0) {
            buf_.resize(old);
            done_ = true;
            return false;
        }
        buf_.resize(old + static_cast<std::size_t>(n));
        return true;
    }

    // Runs `scan` until it finds its end within the bytes read so far, reading on as needed.
    template <typename F>
    std::size_t need(F scan) {
        // The whole scan runs again after each chunk, so it must cope with being restarted; the
        // end of the file and the size limit both come out as npos.
        while (true) {
            std::size_t r = scan();
            if (r != npos) return r;
            if (!more()) return npos;
        }
    }

    std::size_t skipSpace(std::size_t p) {
        // Captures p by reference, so a repeated scan goes on where the last one stopped.
        return need([&] {
            while (p < buf_.size() && isSpace(buf_[p])) ++p;
            return p < buf_.size() ? p : npos;
        });
    }

    // The end of the string or value starting at `p` (one past its last byte).
    std::size_t skipValue(std::size_t p) {
        return need([&]() -> std::size_t {
            const std::string& b = buf_;
            if (p >= b.size()) return npos;
            if (b[p] == '"') return stringEnd(p);
            if (b[p] == '{' || b[p] == '[') {
                // Braces and brackets share one count, and their pairing is not checked. In
                // {"a":1} the count is 1 at offset 0, the string covers offsets 1 to 3, and the
                // brace at 6 brings it back to 0, which gives 7.
                int depth = 0;
                for (std::size_t i = p; i < b.size(); ++i) {
                    char c = b[i];
                    if (c == '"') {
                        i = stringEnd(i);
                        if (i == npos) return npos;
                        --i;
                    } else if (c == '{' || c == '[') {
                        ++depth;
                    } else if (c == '}' || c == ']') {
                        if (--depth == 0) return i + 1;
                    }
                }
                return npos;
            }
            // A number or literal has no closing mark: 12 at the end of the buffer may go on as
            // 123, so it ends only where a delimiter is seen.
            for (std::size_t i = p; i < b.size(); ++i) {
                char c = b[i];
                if (c == ',' || c == '}' || c == ']' || isSpace(c)) return i;
            }
            return npos;
        });
    }

private:
    std::size_t stringEnd(std::size_t p) const {
        for (std::size_t i = p + 1; i < buf_.size(); ++i) {
            // Steps over the escaped byte, so an escaped quote does not end the string. A
            // backslash as the last byte read gives npos, and the scan is repeated with more
            // bytes.
            if (buf_[i] == '\\') ++i;
            else if (buf_[i] == '"') return i + 1;
        }
        return npos;
    }

    files::InputFile file_;
    std::string buf_;
    bool done_ = false;
};

Result unknown() { return {}; }

}  // namespace

Result firstPrompt(const fs::path& cacheFile,
                   const std::function<std::optional<std::string>(const ChatMessage&)>& realPrompt) {
    std::optional<std::string> id;
    // Refers to id rather than copying it, so a result carries the id only when that key stood
    // before the messages.
    auto found = [&id](Result::Outcome outcome, std::string prompt = {}) {
        return Result{outcome, std::move(prompt), id};
    };
    // A link in the archive is never followed.
    auto file = files::InputFile::open(cacheFile, files::Links::refuse);
    if (!file) return unknown();
    Head head(std::move(*file));
    const std::string& b = head.bytes();

    std::size_t p = head.skipSpace(0);
    if (p == npos || b[p] != '{') return unknown();
    ++p;
    while (true) {
        p = head.skipSpace(p);
        if (p == npos || b[p] != '"') return unknown();
        std::size_t keyEnd = head.skipValue(p);
        if (keyEnd == npos) return unknown();
        const std::string_view key = std::string_view(b).substr(p, keyEnd - p);
        const bool isMessages = key == "\"messages\"";
        const bool isId = key == "\"id\"";  // before the head reads on and moves its bytes
        p = head.skipSpace(keyEnd);
        if (p == npos || b[p] != ':') return unknown();
        p = head.skipSpace(p + 1);
        if (p == npos) return unknown();

        if (isMessages) {
            if (b[p] != '[') return unknown();
            p = head.skipSpace(p + 1);
            if (p == npos) return unknown();
            if (b[p] == ']') return found(Result::Outcome::none);
            while (true) {
                std::size_t end = head.skipValue(p);
                if (end == npos) return unknown();
                auto message = decodeMessage(std::string_view(b).substr(p, end - p));
                if (!message) return unknown();
                if (auto prompt = realPrompt(*message)) return found(Result::Outcome::prompt, std::move(*prompt));
                p = head.skipSpace(end);
                if (p == npos) return unknown();
                if (b[p] == ']') return found(Result::Outcome::none);
                if (b[p] != ',') return unknown();
                p = head.skipSpace(p + 1);
                if (p == npos) return unknown();
            }
        }

        std::size_t end = head.skipValue(p);
        if (end == npos) return unknown();
        // The conversation's id, taken as written when it needs no unescaping.
        const std::string_view value = std::string_view(b).substr(p, end - p);
        if (isId && value.size() >= 2 && value.front() == '"' && value.find('\\') == std::string_view::npos)
            id = std::string(value.substr(1, value.size() - 2));
        p = head.skipSpace(end);
        // An object that closes without a "messages" key ends here too, as unknown rather than
        // none.
        if (p == npos || b[p] != ',') return unknown();
        ++p;
    }
}

}  // namespace brinquell::ArchivedHead
