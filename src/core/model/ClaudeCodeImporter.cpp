#include "model/ClaudeCodeImporter.h"

#include <dirent.h>
#include <simdjson.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>

#include "foundation/Files.h"
#include "foundation/JsonRead.h"
#include "foundation/Text.h"

namespace brinquell::ClaudeCodeImporter {

namespace fs = std::filesystem;

static_assert(kContentPadding >= simdjson::SIMDJSON_PADDING);

std::vector<SessionFile> listSessionFiles(const fs::path& root) {
    std::vector<SessionFile> out;
    DIR* top = ::opendir(root.c_str());
    if (!top) return out;
    while (dirent* project = ::readdir(top)) {
        std::string_view name = project->d_name;
        if (name == "." || name == ".." || !text::isValidUtf8(name)) continue;
        fs::path folder = root / std::string(name);
        DIR* inner = ::opendir(folder.c_str());
        if (!inner) continue;
        while (dirent* entry = ::readdir(inner)) {
            std::string_view file = entry->d_name;
            // The extension is what follows the last dot; ".jsonl" alone is a hidden name
            // without extension.
            if (file.size() <= 6 || !text::endsWith(file, ".jsonl") || !text::isValidUtf8(file)) continue;
            fs::path path = folder / std::string(file);
            struct stat st {};
            SessionFile sf{path, Date::distantPast(), 0};
            if (::stat(path.c_str(), &st) == 0) {
                // Only regular files: a FIFO named like a session would hang every reader.
                if (!S_ISREG(st.st_mode)) continue;
                sf.modified = modificationDate(st);
                sf.size = static_cast<std::int64_t>(st.st_size);
            }
            out.push_back(std::move(sf));
        }
        ::closedir(inner);
    }
    ::closedir(top);
    return out;
}

bool shouldParse(std::string_view line) {
    std::string_view window = line.substr(0, 200);
    if (text::startsWith(window, "{\"type\":\"")) {
        return text::startsWith(window, "{\"type\":\"custom-title\"") || text::startsWith(window, "{\"type\":\"summary\"") ||
               text::startsWith(window, "{\"type\":\"ai-title\"");
    }
    if (window.find("\"attachment\":{") != std::string_view::npos)
        return window.find("\"type\":\"queued_command\"") != std::string_view::npos;
    return true;
}

namespace {

// A read buffer with simdjson's padding behind its bytes, so lines are parsed in place.
class LineBuffer {
public:
    char* data() { return storage_.get(); }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }

    void reserve(std::size_t wanted) {
        if (wanted <= capacity_) return;
        std::size_t cap = std::max(wanted, capacity_ * 2);
        std::unique_ptr<char[]> fresh(new char[cap + simdjson::SIMDJSON_PADDING]);
        if (size_) std::memcpy(fresh.get(), storage_.get(), size_);
        storage_ = std::move(fresh);
        capacity_ = cap;
    }
    void setSize(std::size_t n) { size_ = n; }
    // Keeps the bytes from `from` on, moved to the front.
    void dropFront(std::size_t from) {
        if (from == 0) return;
        if (from < size_) std::memmove(storage_.get(), storage_.get() + from, size_ - from);
        size_ = from < size_ ? size_ - from : 0;
    }

private:
    std::unique_ptr<char[]> storage_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// Parses one line lying in a padded buffer. Only an object or an array counts as a document.
bool parseLine(simdjson::dom::parser& parser, const char* data, std::size_t size, simdjson::dom::element& out) {
    auto err = parser.parse(data, size, false).get(out);
    if (err == simdjson::NUMBER_ERROR || err == simdjson::STRING_ERROR || err == simdjson::UTF8_ERROR)
        err = json::parseOutside(parser, std::string_view(data, size), out);
    if (err) return false;
    auto type = out.type();
    return type == simdjson::dom::element_type::OBJECT || type == simdjson::dom::element_type::ARRAY;
}

// One read buffer per thread, kept between readings so a run over many files allocates it once.
LineBuffer& threadBuffer() {
    thread_local LineBuffer buffer;
    return buffer;
}

// A buffer grown for one huge line is not kept for the rest of the thread's life.
constexpr std::size_t kKeptBufferBytes = 64u << 20;

// The name of the folder that holds a session file: its project.
std::string projectFolderName(const fs::path& file) {
    std::error_code ec;
    fs::path absolute = fs::absolute(file, ec);
    if (ec) absolute = file;
    return absolute.parent_path().filename().string();
}

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Lines up to this size are looked at for searchTextOnly; the look costs the parser's working
// memory for the longest line, which each searching thread keeps.
constexpr std::size_t kSkimmedLineBytes = 2u << 20;

simdjson::ondemand::parser& skimParser() {
    thread_local simdjson::ondemand::parser parser;
    return parser;
}

// A string value into `out`, nothing for a value of another type. False when the string does
// not decode (a whole reading may still repair it, so nothing is assumed about it).
bool readString(simdjson::ondemand::value value, std::optional<std::string_view>& out) {
    simdjson::ondemand::json_type type;
    if (value.type().get(type)) return false;
    if (type != simdjson::ondemand::json_type::string) return true;
    std::string_view s;
    if (value.get_string().get(s)) return false;
    out = s;
    return true;
}

// Whether no item of a user message's content makes a block or prompt text of its own: only
// tool results (their output is all they bring), or items the reader passes over.
bool contentMakesNoText(simdjson::ondemand::value message) {
    simdjson::ondemand::object fields;
    if (message.get_object().get(fields)) return true;  // not an object: no content at all
    for (auto field : fields) {
        std::string_view key;
        simdjson::ondemand::value value;
        if (field.unescaped_key().get(key) || field.value().get(value)) return false;
        if (key != "content") continue;
        simdjson::ondemand::json_type type;
        if (value.type().get(type)) return false;
        if (type == simdjson::ondemand::json_type::string) return false;
        if (type != simdjson::ondemand::json_type::array) return true;
        simdjson::ondemand::array items;
        if (value.get_array().get(items)) return false;
        for (auto element : items) {
            simdjson::ondemand::value item;
            if (element.get(item)) return false;
            simdjson::ondemand::json_type itemType;
            if (item.type().get(itemType)) return false;
            if (itemType != simdjson::ondemand::json_type::object) continue;
            simdjson::ondemand::object blockFields;
            if (item.get_object().get(blockFields)) return false;
            bool typeSeen = false, textSeen = false;
            for (auto blockField : blockFields) {
                std::string_view blockKey;
                simdjson::ondemand::value blockValue;
                if (blockField.unescaped_key().get(blockKey) || blockField.value().get(blockValue)) return false;
                if (blockKey == "type" && !typeSeen) {
                    typeSeen = true;
                    std::optional<std::string_view> t;
                    if (!readString(blockValue, t)) return false;
                    if (t && (*t == "text" || *t == "image" || *t == "document")) return false;
                } else if (blockKey == "text" && !textSeen) {
                    textSeen = true;
                    // A prompt from elsewhere is read from the items' texts.
                    simdjson::ondemand::json_type textType;
                    if (blockValue.type().get(textType) || textType == simdjson::ondemand::json_type::string) return false;
                }
            }
        }
        return true;  // the first "content" is the one read
    }
    return true;
}

// For a search: whether a line is a user record that can only attach tool output to earlier
// calls and names no other working folder than `cwd`. Parsing it whole would change nothing a
// search sees. Unsure answers are false (the line is then parsed as always).
bool onlyAttachesToolOutput(const char* data, std::size_t size, const std::optional<std::string>& cwd) {
    if (size > kSkimmedLineBytes) return false;
    simdjson::ondemand::document doc;
    if (skimParser().iterate(data, size, size + simdjson::SIMDJSON_PADDING).get(doc)) return false;
    simdjson::ondemand::object top;
    if (doc.get_object().get(top)) return false;
    bool typeSeen = false, cwdSeen = false, messageSeen = false;
    for (auto field : top) {
        std::string_view key;
        simdjson::ondemand::value value;
        if (field.unescaped_key().get(key) || field.value().get(value)) return false;
        if (key == "type" && !typeSeen) {
            typeSeen = true;
            std::string_view type;
            if (value.get_string().get(type) || type != "user") return false;
        } else if (key == "cwd" && !cwdSeen) {
            cwdSeen = true;
            std::optional<std::string_view> folder;
            if (!readString(value, folder)) return false;
            if (folder && (!cwd || *cwd != *folder)) return false;
        } else if (key == "message" && !messageSeen) {
            messageSeen = true;
            if (!contentMakesNoText(value)) return false;
        }
    }
    return typeSeen;
}

}  // namespace

void IncrementalSession::PendingLine::feed(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size && state != State::never; ++i) {
        const char c = data[i];
        switch (state) {
            case State::before:
                if (isJsonSpace(c)) break;
                if (c == '{' || c == '[') {
                    depth = 1;
                    state = State::inside;
                } else {
                    state = State::never;   // only an object or an array is a document
                }
                break;
            case State::inside: {
                // Skip to the next byte that matters.
                const char* p = data + i;
                const char* stop = data + size;
                while (p < stop && *p != '"' && *p != '{' && *p != '[' && *p != '}' && *p != ']') ++p;
                i = static_cast<std::size_t>(p - data);
                if (p == stop) break;
                if (*p == '"') state = State::inString;
                else if (*p == '{' || *p == '[') ++depth;
                else if (--depth == 0) state = State::closed;
                break;
            }
            case State::inString: {
                const char* p = data + i;
                const char* stop = data + size;
                while (p < stop && *p != '"' && *p != '\\') ++p;
                i = static_cast<std::size_t>(p - data);
                if (p == stop) break;
                state = *p == '"' ? State::inside : State::escaped;
                break;
            }
            case State::escaped: state = State::inString; break;
            case State::closed:
                if (!isJsonSpace(c)) state = State::never;
                break;
            case State::never: break;
        }
    }
}

IncrementalSession::IncrementalSession(fs::path file, std::optional<fs::path> imageDir)
    : file(file), parser(file.stem().string(), std::move(imageDir)) {}

bool IncrementalSession::hasValidNames() const {
    // Names that are not valid UTF-8 would make session ids and projects that no text holds.
    return text::isValidUtf8(file.filename().native()) && text::isValidUtf8(file.parent_path().filename().native());
}

bool IncrementalSession::readNewLines() {
    if (!hasValidNames()) return false;
    readFailed = false;
    auto in = files::InputFile::open(file);
    if (!in) {
        readFailed = true;
        return false;
    }
    return readLines(in->size(), [&in](std::uint64_t at, char* into, std::size_t count) {
        return in->readAt(static_cast<std::int64_t>(at), into, count);
    });
}

bool IncrementalSession::readNewLines(std::string_view content) {
    if (!hasValidNames()) return false;
    readFailed = false;
    return readLines(static_cast<std::int64_t>(content.size()), [content](std::uint64_t at, char* into, std::size_t count) {
        if (at >= content.size()) return std::int64_t(0);
        std::size_t n = std::min<std::size_t>(count, content.size() - static_cast<std::size_t>(at));
        std::memcpy(into, content.data() + at, n);
        return static_cast<std::int64_t>(n);
    });
}

bool IncrementalSession::readLines(std::int64_t length, const ReadAt& readAt) {
    stoppedEarly = false;
    if (length < 0 || static_cast<std::uint64_t>(length) < offset) return false;
    if (static_cast<std::uint64_t>(length) == offset) return true;
    const std::uint64_t end = static_cast<std::uint64_t>(length);
    const std::size_t chunk = std::max<std::size_t>(chunkSize, 1);
    LineBuffer& buffer = threadBuffer();
    buffer.setSize(0);
    struct Release {
        LineBuffer& buffer;
        ~Release() {
            buffer.setSize(0);
            if (buffer.capacity() > kKeptBufferBytes) buffer = LineBuffer();
        }
    } release{buffer};

    // An unfinished line seen before: read only what was appended to it, and go on to the
    // whole reading below only when its line feed came or it may now be a complete document.
    if (pending.searched > 0) {
        std::uint64_t from = offset + pending.searched;
        if (from > end) {
            pending = PendingLine();   // rewritten meanwhile: look at everything again
        } else {
            bool lineFeed = false;
            buffer.reserve(std::min<std::uint64_t>(chunk, end - from));
            while (from < end) {
                std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, end - from));
                auto n = readAt(from, buffer.data(), want);
                if (n <= 0) return true;   // nothing new after all
                const char* data = buffer.data();
                const void* lf = std::memchr(data, '\n', static_cast<std::size_t>(n));
                if (lf) {
                    lineFeed = true;
                    break;
                }
                pending.feed(data, static_cast<std::size_t>(n));
                pending.searched += static_cast<std::uint64_t>(n);
                from += static_cast<std::uint64_t>(n);
            }
            if (!lineFeed && !pending.mayBeComplete()) return true;
        }
    }

    const std::uint64_t startOffset = offset;
    std::uint64_t bufferStart = offset;                  // file position of buffer[0]
    std::uint64_t readPos = offset;                      // next file position to read
    // Leading bytes of the buffer known to hold no line feed.
    std::size_t scanned = static_cast<std::size_t>(std::min<std::uint64_t>(pending.searched, end - offset));
    // Inside a line longer than maxLineBytes: its bytes are passed over up to its line feed,
    // never held (a file of gigabytes without a line feed is no session).
    bool skipping = scanned > maxLineBytes;
    if (skipping) {
        readPos = bufferStart = offset + scanned;
        scanned = 0;
    } else if (scanned > 0) {
        // A long unfinished line is read whole again: room for it at once, not by doubling.
        buffer.reserve(scanned + std::min<std::uint64_t>(chunk, end - offset - scanned));
    }

    while (readPos < end) {
        if (offset - startOffset >= readBudget) {
            stoppedEarly = true;
            break;
        }
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, end - readPos));
        buffer.reserve(buffer.size() + want);
        auto n = readAt(readPos, buffer.data() + buffer.size(), want);
        // A failing read counts as nothing new; what earlier chunks gave stays consumed.
        if (n <= 0) {
            readFailed = n < 0;
            break;
        }
        buffer.setSize(buffer.size() + static_cast<std::size_t>(n));
        readPos += static_cast<std::uint64_t>(n);

        const char* data = buffer.data();
        const std::size_t size = buffer.size();
        std::size_t lineStart = 0;
        if (skipping) {
            const void* lf = std::memchr(data, '\n', size);
            if (!lf) {
                buffer.setSize(0);
                bufferStart = readPos;
                continue;
            }
            lineStart = static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1;
            offset = bufferStart + lineStart;
            skipping = false;
        }
        while (lineStart < size && offset - startOffset < readBudget) {
            // A long line spans chunks: bytes already searched hold no line feed.
            std::size_t from = std::max(lineStart, scanned);
            if (from >= size) break;
            const void* lf = std::memchr(data + from, '\n', size - from);
            if (!lf) break;
            std::size_t i = static_cast<const char*>(lf) - data;
            consumeLine(data + lineStart, i - lineStart, bufferStart + lineStart);
            lineStart = i + 1;
            offset = bufferStart + lineStart;
        }
        buffer.dropFront(lineStart);
        bufferStart += lineStart;
        scanned = lineStart > 0 ? buffer.size() : std::max(scanned, buffer.size());
        if (buffer.size() > maxLineBytes) {
            skipping = true;
            buffer.setSize(0);
            bufferStart = readPos;
            scanned = 0;
        }
    }
    if (offset != startOffset) pending = PendingLine();
    if (skipping) {
        // The over-long line has no line feed yet: the next reading looks only at what follows.
        pending.state = PendingLine::State::never;
        pending.searched = readPos - offset;
        return true;
    }

    if (offset - startOffset >= readBudget && offset < end) {
        stoppedEarly = true;
        return true;
    }
    if (buffer.size() > 0 && bufferStart + buffer.size() == end) consumeRest(buffer.data(), buffer.size());
    return true;
}

void IncrementalSession::consumeLine(const char* data, std::size_t length, std::uint64_t position) {
    simdjson::dom::element record;
    if (length > 0 && length <= maxLineBytes && shouldParse(std::string_view(data, length)) &&
        !(searchTextOnly && onlyAttachesToolOutput(data, length, parser.cwd)) &&
        parseLine(json::threadParser(), data, length, record) && record.is_object()) {
        parser.consume(record, position);
    }
}

void IncrementalSession::consumeRest(const char* data, std::size_t size) {
    // Consumed only when it is complete JSON, and parsed only when its structure says it may be.
    if (pending.searched < size) {
        pending.feed(data + pending.searched, size - static_cast<std::size_t>(pending.searched));
        pending.searched = size;
    }
    if (!pending.mayBeComplete()) return;
    simdjson::dom::element record;
    const bool wanted = shouldParse(std::string_view(data, size));
    if (!parseLine(json::threadParser(), data, size, record)) {
        pending.parseFailed = true;
        return;
    }
    const std::uint64_t position = offset;
    offset += size;
    pending = PendingLine();
    if (wanted && record.is_object()) parser.consume(record, position);
}

bool IncrementalSession::readPaddedContent(std::string_view content) {
    // Where a former reading stopped in the middle, the usual way goes on from there.
    if (offset != 0 || pending.searched != 0) return readNewLines(content);
    if (!hasValidNames()) return false;
    readFailed = false;
    const char* data = content.data();
    const std::size_t size = content.size();
    std::size_t lineStart = 0;
    while (const void* lf = std::memchr(data + lineStart, '\n', size - lineStart)) {
        const auto i = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
        consumeLine(data + lineStart, i - lineStart, lineStart);
        lineStart = i + 1;
    }
    offset = lineStart;
    if (size - lineStart > maxLineBytes) {
        // As a reading in chunks leaves an over-long line without line feed.
        pending.state = PendingLine::State::never;
        pending.searched = size - lineStart;
    } else if (lineStart < size) {
        consumeRest(data + lineStart, size - lineStart);
    }
    return true;
}

std::optional<Conversation> parse(const fs::path& file, const std::optional<fs::path>& imageDir) {
    bool readFailed = false;
    return parse(file, imageDir, readFailed);
}

std::optional<Conversation> parseContent(const fs::path& file, std::string_view content,
                                         const std::optional<fs::path>& imageDir) {
    IncrementalSession session(file, imageDir);
    if (!session.readNewLines(content)) return std::nullopt;
    return std::move(session.parser).finish(projectFolderName(file));
}

std::optional<Conversation> parseForSearch(const fs::path& file, std::optional<std::string_view> content) {
    IncrementalSession session(file, std::nullopt);
    session.searchTextOnly = true;
    bool read = content ? session.readPaddedContent(*content) : session.readNewLines();
    if (!read || session.readFailed) return std::nullopt;
    return std::move(session.parser).finish(projectFolderName(file));
}

std::optional<Conversation> parse(const fs::path& file, const std::optional<fs::path>& imageDir, bool& readFailed) {
    IncrementalSession session(file, imageDir);
    bool read = session.readNewLines();
    readFailed = session.readFailed;
    if (!read || readFailed) return std::nullopt;
    return std::move(session.parser).finish(projectFolderName(file));
}

}  // namespace brinquell::ClaudeCodeImporter
