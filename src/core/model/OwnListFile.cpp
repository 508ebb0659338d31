/*
 * Reads and replaces a file whole; a flag kept between calls makes a damaged file that could not
 * be moved aside stop each write until it is moved or gone.
 */
#include "model/OwnListFile.h"

#include "foundation/Files.h"

namespace brinquell {

namespace fs = std::filesystem;

std::optional<std::string> OwnListFile::read() {
    // A file beyond the limit is not read: no real list comes near it.
    files::ReadFailure why = files::ReadFailure::missing;
    auto bytes = files::readAll(file_, files::ownFileLimit(), files::Links::follow, &why);
    if (!bytes && why != files::ReadFailure::missing) setAside();
    return bytes;
}

void OwnListFile::setAside() {
    if (auto moved = files::moveAsideUnreadable(file_)) {
        movedAside_ = std::move(moved);
        blocked_ = false;
        return;
    }
    std::error_code ec;
    // The link itself is looked at, not its target, so a dangling link still blocks writing.
    blocked_ = fs::exists(fs::symlink_status(file_, ec));
}

bool OwnListFile::write(std::string_view bytes) {
    if (blocked_) setAside();
    if (blocked_) return false;
    return files::writeAtomically(file_, bytes);
}

}  // namespace brinquell
