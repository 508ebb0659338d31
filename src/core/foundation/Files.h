#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Date.h"

namespace brinquell::files {

// Writes the whole file through a temporary file with a unique name beside the target, fsync
// and rename, so a reader sees the old or the new content, never a part. The new file gets
// `mode` less the umask: the default keeps the program's own data private; a file written for
// the user (an export) passes kUserFileMode and so follows the umask as any new file does.
// Returns false (and fills `error`) when anything fails; the target is then untouched.
inline constexpr unsigned kUserFileMode = 0666;
bool writeAtomically(const std::filesystem::path& target, std::string_view bytes,
                     std::string* error = nullptr, unsigned mode = 0600);

// The same with the content made piece by piece: `produce` hands each piece, in order, to the
// function it is given, and the pieces go to the file as they come (in buffered runs), so that
// a large file is never held whole in memory.
using PieceWriter = std::function<void(std::string_view)>;
bool writeAtomically(const std::filesystem::path& target, const std::function<void(const PieceWriter&)>& produce,
                     std::string* error = nullptr, unsigned mode = 0600);

// Writes all bytes to a descriptor, retrying short writes and interruptions.
bool writeAll(int fd, const void* data, std::size_t size);

// Whether `name` is one of writeAtomically's temporary names (".<target>.tmp-<pid>-<n>-<hex>").
bool isAtomicWriteTemporaryName(std::string_view name);
// The id of the process that made such a name; nothing for any other name.
std::optional<long> atomicWriteTemporaryProcess(std::string_view name);

// Removes the temporary files of writeAtomically directly in `dir` that a process which has
// ended left behind (a write cut short by a kill): files of that naming only, and only when the
// process named in them no longer runs, so a write under way in another process is never
// touched. Returns how many were removed.
int removeOrphanedTemporaryFiles(const std::filesystem::path& dir);

// Moves an own file that cannot be decoded aside as "<name>.unreadable-<UTC time>" before
// anything is written over it. Returns the new path, nothing when there was nothing to move.
std::optional<std::filesystem::path> moveAsideUnreadable(const std::filesystem::path& file);

// Keeps the file's present content beside it as "<name>.<label>-<UTC time>" (a second link, or
// a copy where links are refused) while the file itself stays. Returns the new path.
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file, std::string_view label);

// Whether two regular files hold the same bytes, compared in pieces (neither is held whole).
// Links are not followed; false when either cannot be read.
bool sameBytes(const std::filesystem::path& a, const std::filesystem::path& b);

// Whether a symbolic link in a path's last component is opened. Files inside the archive are
// read with `refuse`: a link there points into another entry or out of the archive.
enum class Links { follow, refuse };

// Why a bounded read gave nothing.
enum class ReadFailure {
    missing,     // nothing of that name
    unreadable,  // a file that could not be opened or read (permissions, an I/O error)
    tooLarge,    // more bytes than the file can hold
    notAFile,    // a FIFO, a device, a folder or a socket, or a link where links are refused
};

class InputFile;

// The one way the program reads a whole file of its own: opened without blocking (a FIFO in its
// place never hangs the reader), only when it is a regular file, and only when it holds at most
// `limit` bytes. A larger file is refused from its size before anything is read, so a huge or
// sparse file costs neither time nor memory. Nothing on every failure, and `why` tells which.
std::optional<std::string> readAll(const std::filesystem::path& file, std::size_t limit, Links links = Links::follow,
                                   ReadFailure* why = nullptr);
// The same for a file already opened (a reader that looks at it between opening and reading).
std::optional<std::string> readAll(const InputFile& file, std::size_t limit, ReadFailure* why = nullptr);
// Why a file could not be opened with `links`: missing, notAFile or unreadable.
ReadFailure whyNotOpened(const std::filesystem::path& file, Links links);

// The most bytes one of the program's own list files (collections, favourites, the archives'
// manifests) may hold: 256 MiB. The largest plausible real one, many thousands of entries with
// notes or results, stays far below; anything larger is damage, not data, and is not read.
// Tests lower it; 0 restores the default.
inline constexpr std::size_t kOwnFileLimit = std::size_t{256} << 20;
std::size_t ownFileLimit();
void setOwnFileLimit(std::size_t bytes);

// Creates a folder and its parents; true when it exists afterwards.
bool ensureDirectory(const std::filesystem::path& dir, unsigned mode = 0755);

// A file from outside, opened read-only, non-blocking and close-on-exec, and only when it is
// a regular file (a FIFO or device would hang or flood every reader). Read in chunks; never
// memory-mapped.
class InputFile {
public:
    static std::optional<InputFile> open(const std::filesystem::path& path, Links links = Links::follow);

    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Size and modification date at the time of opening.
    std::int64_t size() const { return size_; }
    Date modified() const { return modified_; }
    int fd() const { return fd_; }

    // Reads up to `count` bytes at `offset`; returns the number read, 0 at the end, -1 on error.
    std::int64_t readAt(std::int64_t offset, char* buffer, std::size_t count) const;

    // Reads from `offset` to the end (at most `limit` bytes); nothing on a read error.
    std::optional<std::string> readFrom(std::int64_t offset, std::size_t limit = SIZE_MAX) const;

private:
    explicit InputFile(int fd) : fd_(fd) {}
    int fd_ = -1;
    std::int64_t size_ = 0;
    Date modified_;
};

// Reads the first `limit` bytes of an outside file; nothing when it cannot be opened.
std::optional<std::string> readOutside(const std::filesystem::path& path, std::size_t limit = SIZE_MAX);

// An advisory flock on a lock file, released when the object goes away. The descriptor is
// close-on-exec, so child processes never inherit the lock.
class FileLock {
public:
    enum class Mode { shared, exclusive };

    // Opens (creating when missing) the lock file; nothing when it cannot be opened.
    static std::optional<FileLock> open(const std::filesystem::path& path);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    bool tryLock(Mode mode);   // without waiting
    bool lock(Mode mode);      // waits
    void unlock();
    bool isLocked() const { return locked_; }
    int fd() const { return fd_; }

private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_ = -1;
    bool locked_ = false;
};

// "~" and "~/…" expanded against $HOME (or the password database).
std::filesystem::path expandTilde(std::string_view path);
std::filesystem::path homeDirectory();

}  // namespace brinquell::files
