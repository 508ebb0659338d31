/*
 * Checks that reading a session file while it grows gives the same conversation as reading it in
 * one go. The source is copied piece by piece into a private folder, and after each piece an
 * incremental session reads what has been added to the copy. At the end the source itself is
 * parsed whole, and the fingerprints of both results are compared. The outcome is in the printed
 * line, as the exit status is 0 for a difference too.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/Files.h"
#include "foundation/Text.h"
#include "headless/DiagnosticModes.h"
#include "model/ClaudeCodeImporter.h"

namespace brinquell::DiagnosticModes {

namespace {

namespace fs = std::filesystem;

// The shape of a conversation: title, message count, and role, block count and text length of
// every message.
std::string fingerprint(const std::optional<Conversation>& c) {
    // Two parses that both yield nothing count as equal.
    if (!c) return "nil";
    std::string out = c->title + "|" + std::to_string(c->messages.size()) + "|";
    bool firstMessage = true;
    for (const auto& m : c->messages) {
        if (!firstMessage) out += ",";
        firstMessage = false;
        // A message with 2 blocks and 5 characters adds its role and "2:5". Texts of equal length
        // but different wording are not told apart.
        out += rawValue(m.role);
        out += std::to_string(m.blocks.size()) + ":" + std::to_string(text::graphemeCount(m.text()));
    }
    return out;
}

// A private folder for the copy, removed with the object (a shared temporary folder could hold,
// and then lose, a user's file of the same name).
class PrivateFolder {
public:
    PrivateFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = (tmp && *tmp ? std::string(tmp) : std::string("/tmp")) + "/brinquell-incremental-XXXXXX";
        // mkdtemp writes the final name over the six X, so it needs a writable, null-terminated
        // buffer.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data())) path_ = buf.data();
    }
    ~PrivateFolder() {
        // The path stays empty when mkdtemp failed, and then there is nothing to remove.
        if (path_.empty()) return;
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // A second object with the same path would remove the folder while the first still uses it.
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

int incrementalTest(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::fputs("Aufruf: brinquell --incremental-test DATEI\n", stderr);
        return 2;
    }
    std::error_code ec;
    fs::path file = fs::absolute(fs::path(args.front()), ec);
    if (ec) file = args.front();

    auto source = files::InputFile::open(file);
    if (!source) {
        std::puts("Datei nicht lesbar");
        return 0;
    }
    PrivateFolder folder;
    if (folder.path().empty()) return 0;
    fs::path copy = folder.path() / file.filename();
    int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return 0;

    // The session starts on an empty copy, so its messages come from the readNewLines calls below.
    ClaudeCodeImporter::IncrementalSession session(copy, std::nullopt);
    const std::uint64_t total = static_cast<std::uint64_t>(source->size());
    std::uint64_t done = 0, length = 7919, pieces = 0;
    std::string piece;
    bool readable = true;
    while (done < total) {
        std::size_t want = static_cast<std::size_t>(std::min(length, total - done));
        piece.resize(want);
        std::size_t got = 0;
        // A read may return fewer bytes than asked for, so it repeats until the piece is full; an
        // error or an early end leaves it short.
        while (got < want) {
            auto n = source->readAt(static_cast<std::int64_t>(done + got), piece.data() + got, want - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (got < want) {
            readable = false;
            break;
        }
        if (!files::writeAll(fd, piece.data(), piece.size())) break;
        ++pieces;
        done += want;
        session.readNewLines();
        // Uneven lengths from 1000 to 251006 bytes let pieces end anywhere, also inside a line or
        // a character: 7919 is followed by 103947, then 102276.
        length = (length * 13) % 250007 + 1000;
    }
    ::close(fd);
    if (!readable) {
        std::puts("Datei nicht lesbar");
        return 0;
    }
    auto incremental = session.parser.finish(copy.parent_path().filename().string());
    auto whole = ClaudeCodeImporter::parse(file, std::nullopt);
    bool same = fingerprint(incremental) == fingerprint(whole);
    std::printf("Schritte: %llu, Nachrichten: %zu / %zu \u2192 %s\n", static_cast<unsigned long long>(pieces),
                incremental ? incremental->messages.size() : std::size_t{0},
                whole ? whole->messages.size() : std::size_t{0}, same ? "identisch" : "ABWEICHUNG");
    std::fflush(stdout);
    return 0;
}

}  // namespace brinquell::DiagnosticModes
