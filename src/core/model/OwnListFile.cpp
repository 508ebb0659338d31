#include "model/OwnListFile.h"

#include "foundation/Files.h"

namespace brinquell {

namespace fs = std::filesystem;

std::optional<std::string> OwnListFile::read() {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file_, ec))) return std::nullopt;
    auto bytes = files::readAll(file_);
    if (!bytes) setAside();
    return bytes;
}

void OwnListFile::setAside() {
    if (auto moved = files::moveAsideUnreadable(file_)) {
        movedAside_ = std::move(moved);
        blocked_ = false;
        return;
    }
    std::error_code ec;
    blocked_ = fs::exists(fs::symlink_status(file_, ec));
}

bool OwnListFile::write(std::string_view bytes) {
    if (blocked_) setAside();
    if (blocked_) return false;
    return files::writeAtomically(file_, bytes);
}

}  // namespace brinquell
