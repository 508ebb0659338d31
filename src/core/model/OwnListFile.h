#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brinquell {

// One of the program's own JSON files that a store reads once and rewrites whole at every
// change ("collections.json", "favorites.json"). A file that exists but cannot be read or
// decoded is moved aside before anything is written in its place, so one malformed entry never
// costs the user the whole file; while it cannot be moved aside, nothing is written over it.
class OwnListFile {
public:
    explicit OwnListFile(std::filesystem::path file) : file_(std::move(file)) {}

    const std::filesystem::path& path() const { return file_; }

    // The whole content; nothing when the file is missing. A file that exists but cannot be
    // read, or is larger than files::ownFileLimit(), is set aside at once.
    std::optional<std::string> read();

    // The content did not decode: the file is set aside.
    void setAside();

    // Writes the content atomically; false when writing failed or a damaged file still stands
    // in the way (another attempt to move it aside is made first).
    bool write(std::string_view bytes);

    // Where the damaged file went, once it was moved.
    const std::optional<std::filesystem::path>& movedAside() const { return movedAside_; }

private:
    std::filesystem::path file_;
    bool blocked_ = false;   // a damaged file is still in place
    std::optional<std::filesystem::path> movedAside_;
};

}  // namespace brinquell
