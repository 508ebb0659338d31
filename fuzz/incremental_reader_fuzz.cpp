// The incremental reader against one whole read: the input is written to a session file in
// pieces (their lengths drawn from the input's first bytes), read after every piece with a small
// chunk size, and must end exactly where a whole read ends, with the same conversation.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/Files.h"
#include "model/ClaudeCodeImporter.h"

using namespace brinquell;
namespace fs = std::filesystem;

namespace {

const fs::path& folder() {
    static const fs::path path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/brinquell-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        fs::create_directories(fs::path(pattern) / "project");
        return fs::path(pattern) / "project";
    }();
    return path;
}

// Tool calls without an id get a random one on every reading; that is all that may differ.
void forgetToolIds(Conversation& c) {
    for (auto& m : c.messages)
        for (auto& b : m.blocks)
            if (b.isTool()) b.tool->id.clear();
}

[[noreturn]] void differ(const char* what) {
    std::fprintf(stderr, "incremental read differs from a whole read: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::uint32_t seed = data[0] | (static_cast<std::uint32_t>(data[1]) << 8);
    const std::string_view content(reinterpret_cast<const char*>(data) + 2, size - 2);
    const fs::path file = folder() / "session.jsonl";

    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    ClaudeCodeImporter::IncrementalSession session(file, std::nullopt);
    // Small pieces and chunks for small inputs; about a hundred pieces for large ones.
    const std::size_t scale = std::max<std::size_t>(97, content.size() / 100);
    session.chunkSize = 1 + seed % std::max<std::size_t>(61, content.size() / 64);
    std::size_t done = 0;
    // A growing line whose bytes so far form a complete JSON value is taken as a record, as a
    // last line without line feed must be; when the line then goes on, a whole reading sees one
    // longer line instead. That difference is by design, so such inputs are not compared.
    bool takenThenContinued = false;
    while (done < content.size()) {
        seed = seed * 1103515245u + 12345u;
        std::size_t piece = std::min<std::size_t>(content.size() - done, 1 + (seed >> 8) % scale);
        if (done > 0 && session.offset == done && content[done - 1] != '\n' && content[done] != '\n')
            takenThenContinued = true;
        if (!files::writeAll(fd, content.data() + done, piece)) std::abort();
        done += piece;
        if (!session.readNewLines()) differ("a reading failed");
    }
    if (takenThenContinued) {
        ::close(fd);
        return 0;
    }
    ::close(fd);

    ClaudeCodeImporter::IncrementalSession whole(file, std::nullopt);
    if (!whole.readNewLines()) differ("the whole reading failed");
    if (whole.offset != session.offset) differ("offset");
    auto a = std::move(session.parser).finish("project");
    auto b = std::move(whole.parser).finish("project");
    if (a.has_value() != b.has_value()) differ("presence");
    if (a) {
        forgetToolIds(*a);
        forgetToolIds(*b);
        if (a->messages != b->messages) differ("messages");
        if (a->title != b->title || a->project != b->project || a->model != b->model) differ("title, project or model");
    }
    return 0;
}
