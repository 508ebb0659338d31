#include "model/ClaudeCodeImporter.h"

#include <dirent.h>
#include <sys/stat.h>

#include "foundation/Text.h"

namespace brinquell::ClaudeCodeImporter {

namespace fs = std::filesystem;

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

std::optional<Conversation> parse(const fs::path& file, const std::optional<fs::path>& imageDir) {
    // Filled in by the session reader.
    return std::nullopt;
}

}  // namespace brinquell::ClaudeCodeImporter
