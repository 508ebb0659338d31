/*
 * Replaces files in one step, reads regular files within byte limits, keeps old content aside and
 * holds advisory locks. Writing goes through a temporary file whose name carries the process id,
 * and the clean-up later reads that id back to tell a leftover from a write under way. Bounded
 * reading opens an InputFile first and judges type and size on the open descriptor, not on the
 * path. InputFile and FileLock each own one descriptor, with -1 marking an object that was moved
 * from.
 */
#include "foundation/Files.h"
#include "foundation/Concat.h"
#include "foundation/SystemError.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

namespace brinquell::files {

namespace fs = std::filesystem;

namespace {

std::string randomSuffix() {
    // The process id separates processes, the counter separates calls within one, and the random
    // part covers an id that is used again after a crash. The name parser below relies on this
    // layout, so both must change together.
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937_64 rng{std::random_device{}()};
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d-%u-%016llx", static_cast<int>(getpid()), counter.fetch_add(1),
                  static_cast<unsigned long long>(rng()));
    return buf;
}

}  // namespace

bool writeAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // write() may take fewer bytes than asked, so the loop moves on by what was taken. On
        // failure errno is left as write() set it, and callers read it for their message.
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

namespace {

// Tests only: with BRINQUELL_TEST_FAIL_WRITES naming a folder, every atomic write of a file
// directly in it fails as on a full disk, so that a test can see how a failed write is reported.
bool failsForTest(const fs::path& dir) {
    const char* folder = std::getenv("BRINQUELL_TEST_FAIL_WRITES");
    return folder && *folder && fs::path(folder).lexically_normal() == dir.lexically_normal();
}

}  // namespace

bool writeAtomically(const fs::path& target, std::string_view bytes, std::string* error, unsigned mode) {
    return writeAtomically(target, [bytes](const PieceWriter& write) { write(bytes); }, error, mode);
}

bool writeAtomically(const fs::path& target, const std::function<void(const PieceWriter&)>& produce,
                     std::string* error, unsigned mode) {
    // The temporary file has to lie in the target's own folder because rename() works only within
    // one file system. A bare file name has no parent path and means the current folder.
    fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (failsForTest(dir)) {
        if (error) *error = SystemError::describe(ENOSPC);
        return false;
    }
    fs::path temp = dir / text::concat({".", target.filename().string(), ".tmp-", randomSuffix()});
    // O_EXCL makes the open fail if the name is already taken, so no other file is ever
    // overwritten. The mask drops everything but the permission bits.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode & 0777));
    if (fd < 0) {
        if (error) *error = SystemError::describe(errno);
        return false;
    }
    // Small pieces are gathered into runs of up to kRun bytes; a large one goes out directly.
    constexpr std::size_t kRun = std::size_t{1} << 20;
    bool ok = true;
    // Kept from the first failure, since the close() and unlink() that follow may change errno
    // before the message is made.
    int savedErrno = 0;
    std::string run;
    auto flush = [&] {
        if (ok && !run.empty() && !writeAll(fd, run.data(), run.size())) {
            ok = false;
            savedErrno = errno;
        }
        run.clear();
    };
    try {
        produce([&](std::string_view piece) {
            // After a failure `produce` still runs to its end, but its pieces are dropped.
            if (!ok) return;
            // Flushing first keeps the pieces in order. With 700,000 bytes gathered, a piece of
            // 400,000 would pass the 1,048,576 of kRun, so the run goes out and the piece starts a
            // new one. A piece of kRun or more finds the run empty and is written directly.
            if (run.size() + piece.size() > kRun) flush();
            if (piece.size() >= kRun) {
                if (ok && !writeAll(fd, piece.data(), piece.size())) {
                    ok = false;
                    savedErrno = errno;
                }
                return;
            }
            run.append(piece);
        });
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        // An exception from `produce` reaches the caller as it is, with the temporary file gone
        // and the target unchanged.
        throw;
    }
    flush();
    // The data must be on disk before the rename; otherwise a crash could leave the target's name
    // on a file with missing content.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        savedErrno = errno;
    }
    // close() stands first in the condition so that it also runs after an earlier failure. It can
    // report a late write error, which counts as long as nothing failed before.
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        if (error) *error = SystemError::describe(savedErrno);
        return false;
    }
    return true;
}

bool isAtomicWriteTemporaryName(std::string_view name) {
    // ".<target>.tmp-<pid>-<counter>-<16 hex digits>", as randomSuffix() makes it.
    auto at = name.rfind(".tmp-");
    // The last ".tmp-" counts, as the target's own name may contain one too. At least one
    // character must stand between the leading dot and it. In
    // ".a.json.tmp-4711-3-00ab12cd34ef5678" it is at 7, and the rest starts with "4711".
    if (name.size() < 2 || name[0] != '.' || at == std::string_view::npos || at < 2) return false;
    std::string_view rest = name.substr(at + 5);
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    auto isHex = [&](char c) { return isDigit(c) || (c >= 'a' && c <= 'f'); };
    // Two rounds take off the process id and the counter, each needing at least one digit and a
    // dash after it; just the 16 hex digits may remain.
    for (int part = 0; part < 2; ++part) {
        std::size_t n = 0;
        while (n < rest.size() && isDigit(rest[n])) ++n;
        if (n == 0 || n == rest.size() || rest[n] != '-') return false;
        rest.remove_prefix(n + 1);
    }
    if (rest.size() != 16) return false;
    for (char c : rest)
        if (!isHex(c)) return false;
    return true;
}

std::optional<long> atomicWriteTemporaryProcess(std::string_view name) {
    if (!isAtomicWriteTemporaryName(name)) return std::nullopt;
    std::string_view rest = name.substr(name.rfind(".tmp-") + 5);
    long pid = 0;
    for (char c : rest.substr(0, rest.find('-'))) {
        pid = pid * 10 + (c - '0');
        // The limit keeps the number within pid_t, to which it is cast for kill().
        if (pid > 1'000'000'000L) return std::nullopt;
    }
    return pid;
}

int removeOrphanedTemporaryFiles(const fs::path& dir) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        auto pid = atomicWriteTemporaryProcess(it->path().filename().string());
        // An id of 0 must not get through: kill() would take it as the caller's own process group.
        if (!pid || *pid <= 0) continue;
        std::error_code typeError;
        // is_regular_file() follows links, so a link to a regular file has to be ruled out
        // separately.
        if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
        // The writer still runs (or another user's process holds that id): not ours to judge.
        if (*pid == ::getpid() || ::kill(static_cast<pid_t>(*pid), 0) == 0 || errno != ESRCH) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

namespace {

fs::path freeAsideName(const fs::path& file, std::string_view label) {
    std::error_code ec;
    std::string base = file.string() + "." + std::string(label) + "-" + Date::now().fileStamp();
    fs::path aside = base;
    // The stamp has whole seconds, so a second call within the same one finds the name taken and
    // tries "-2", then "-3". symlink_status() makes a dangling link count as taken as well.
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = base + "-" + std::to_string(n);
    return aside;
}

}  // namespace

std::optional<fs::path> moveAsideUnreadable(const fs::path& file) {
    std::error_code ec;
    // Looks at the name itself: a link is moved as a link, and its target stays where it is.
    if (!fs::exists(fs::symlink_status(file, ec))) return std::nullopt;
    fs::path aside = freeAsideName(file, "unreadable");
    if (::rename(file.c_str(), aside.c_str()) != 0) return std::nullopt;
    return aside;
}

std::optional<fs::path> keepAside(const fs::path& file, std::string_view label) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) return std::nullopt;
    fs::path aside = freeAsideName(file, label);
    // Both names now share one file, at no cost in space. The kept content survives a later
    // writeAtomically, which puts a new file under the old name; writing in place would change
    // both.
    if (::link(file.c_str(), aside.c_str()) == 0) return aside;
    // Copied in pieces: the file may be far larger than what the program should hold at once.
    auto in = InputFile::open(file, Links::refuse);
    if (!in) return std::nullopt;
    // `produce` cannot return a failure, so a read error is carried out through this flag. Without
    // it writeAtomically would report success for a copy that stops early.
    bool readFailed = false;
    const bool written = writeAtomically(aside, [&](const PieceWriter& write) {
        std::string piece(std::size_t{1} << 20, '\0');
        for (std::int64_t at = 0;;) {
            const std::int64_t n = in->readAt(at, piece.data(), piece.size());
            if (n == 0) return;
            if (n < 0) {
                readFailed = true;
                return;
            }
            write(std::string_view(piece.data(), static_cast<std::size_t>(n)));
            at += n;
        }
    });
    if (written && readFailed) ::unlink(aside.c_str());
    if (!written || readFailed) return std::nullopt;
    return aside;
}

bool sameBytes(const fs::path& a, const fs::path& b) {
    auto left = InputFile::open(a, Links::refuse);
    auto right = InputFile::open(b, Links::refuse);
    // Different sizes settle it without reading; two empty files are equal and skip the loop.
    if (!left || !right || left->size() != right->size()) return false;
    constexpr std::size_t piece = std::size_t{1} << 20;
    std::string x(piece, '\0'), y(piece, '\0');
    for (std::int64_t at = 0; at < left->size();) {
        const std::int64_t n = left->readAt(at, x.data(), x.size());
        // The right side is asked for exactly as many bytes as the left one gave, so both pieces
        // cover the same range; anything less counts as different.
        if (n <= 0 || right->readAt(at, y.data(), static_cast<std::size_t>(n)) != n) return false;
        if (std::memcmp(x.data(), y.data(), static_cast<std::size_t>(n)) != 0) return false;
        at += n;
    }
    return true;
}

// Examines the path again after an open that failed, so the answer describes what is there now.
// Where links are followed, `st` is filled a second time with the link's target, and the last line
// judges that.
ReadFailure whyNotOpened(const fs::path& file, Links links) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) return ReadFailure::missing;
    if (S_ISLNK(st.st_mode)) {
        if (links == Links::refuse) return ReadFailure::notAFile;
        // A dangling link is the user's, not an absent file: nothing is written over it either.
        if (::stat(file.c_str(), &st) != 0) return ReadFailure::unreadable;
    }
    return S_ISREG(st.st_mode) ? ReadFailure::unreadable : ReadFailure::notAFile;
}

std::optional<std::string> readAll(const InputFile& in, std::size_t limit, ReadFailure* why) {
    auto failed = [why](ReadFailure failure) -> std::optional<std::string> {
        if (why) *why = failure;
        return std::nullopt;
    };
    // The sign is tested before the cast, which would turn a negative size into a huge one.
    if (in.size() < 0 || static_cast<std::uint64_t>(in.size()) > limit) return failed(ReadFailure::tooLarge);
    // One byte beyond the limit tells a file that grew since it was opened.
    auto bytes = in.readFrom(0, limit == SIZE_MAX ? limit : limit + 1);
    if (!bytes) return failed(ReadFailure::unreadable);
    // With a limit of 100, a file of 100 bytes that has since grown to 105 gives 101 here and is
    // refused rather than cut. For SIZE_MAX the extra byte is left out, as the sum would wrap to
    // 0.
    if (bytes->size() > limit) return failed(ReadFailure::tooLarge);
    return bytes;
}

std::optional<std::string> readAll(const fs::path& file, std::size_t limit, Links links, ReadFailure* why) {
    auto in = InputFile::open(file, links);
    if (!in) {
        if (why) *why = whyNotOpened(file, links);
        return std::nullopt;
    }
    return readAll(*in, limit, why);
}

namespace {

std::atomic<std::size_t> ownFileLimitForTest{0};

}  // namespace

std::size_t ownFileLimit() {
    // Zero stands for no lowered limit.
    const std::size_t lowered = ownFileLimitForTest.load();
    return lowered ? lowered : kOwnFileLimit;
}

void setOwnFileLimit(std::size_t bytes) { ownFileLimitForTest = bytes; }

bool ensureDirectory(const fs::path& dir, unsigned mode) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;
    // Climbs until a folder exists or no parent is left. Parents get 0755, while `mode` goes to
    // the last folder alone. The result is not needed here, because mkdir() below fails when the
    // parent is missing.
    if (dir.has_parent_path() && dir.parent_path() != dir) ensureDirectory(dir.parent_path(), 0755);
    // EEXIST may mean that another process made the folder in the meantime, or that a file has the
    // name; the last check tells them apart.
    if (::mkdir(dir.c_str(), mode) != 0 && errno != EEXIST) return false;
    return fs::is_directory(dir, ec);
}

// ---- InputFile ----

std::optional<InputFile> InputFile::open(const fs::path& path, Links links) {
    const int noFollow = links == Links::refuse ? O_NOFOLLOW : 0;
    // O_NONBLOCK lets the open of a FIFO return at once instead of waiting for a writer, and
    // O_NOCTTY keeps a terminal from becoming the controlling one. The type check then turns both
    // away.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | noFollow);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // fstat() asks about the opened file, so type, size and date belong to what will be read even
    // if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    InputFile file(fd);
    file.size_ = static_cast<std::int64_t>(st.st_size);
    file.modified_ = modificationDate(st);
    return file;
}

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(other.fd_), size_(other.size_), modified_(other.modified_) {
    // The source gives up its descriptor; otherwise its destructor would close the one now in use
    // here.
    other.fd_ = -1;
}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    // Moving an object onto itself would otherwise close the descriptor it is about to keep.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        size_ = other.size_;
        modified_ = other.modified_;
        other.fd_ = -1;
    }
    return *this;
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::int64_t InputFile::readAt(std::int64_t offset, char* buffer, std::size_t count) const {
    while (true) {
        // pread() takes the offset with each call and leaves the descriptor's position alone, so
        // reads do not depend on one another.
        ssize_t n = ::pread(fd_, buffer, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        return static_cast<std::int64_t>(n);
    }
}

std::optional<std::string> InputFile::readFrom(std::int64_t offset, std::size_t limit) const {
    std::string out;
    // The size from opening only saves reallocations. The loop runs to the real end of the file or
    // to `limit`, whichever comes first.
    if (size_ > offset) out.reserve(std::min<std::size_t>(limit, static_cast<std::size_t>(size_ - offset)));
    char buf[1 << 16];
    while (out.size() < limit) {
        std::size_t want = std::min<std::size_t>(sizeof buf, limit - out.size());
        auto n = readAt(offset, buf, want);
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        offset += n;
    }
    return out;
}

std::optional<std::string> readOutside(const fs::path& path, std::size_t limit) {
    auto in = InputFile::open(path);
    if (!in) return std::nullopt;
    // A longer file is cut at `limit` without notice, whereas readAll refuses it.
    return in->readFrom(0, limit);
}

// ---- FileLock ----

std::optional<FileLock> FileLock::open(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // flock() needs no write access, so a lock file that this user may only read still serves.
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    return FileLock(fd);
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_), locked_(other.locked_) {
    other.fd_ = -1;
    other.locked_ = false;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        // Closing the old descriptor also gives up a lock held through it.
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        locked_ = other.locked_;
        other.fd_ = -1;
        other.locked_ = false;
    }
    return *this;
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool FileLock::tryLock(Mode mode) {
    // LOCK_NB makes flock() fail at once when another holder is in the way, which comes back as
    // false just like a real error.
    int op = (mode == Mode::shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    while (::flock(fd_, op) != 0) {
        if (errno != EINTR) return false;
    }
    locked_ = true;
    return true;
}

bool FileLock::lock(Mode mode) {
    int op = mode == Mode::shared ? LOCK_SH : LOCK_EX;
    // A signal may interrupt the wait, which then starts again.
    while (::flock(fd_, op) != 0) {
        if (errno != EINTR) return false;
    }
    locked_ = true;
    return true;
}

void FileLock::unlock() {
    // The descriptor stays open, so the same object can lock again.
    if (fd_ >= 0 && locked_) ::flock(fd_, LOCK_UN);
    locked_ = false;
}

// ---- paths ----

fs::path homeDirectory() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset and leads on to the password database.
    if (home && *home) return home;
    if (struct passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

fs::path expandTilde(std::string_view path) {
    if (path == "~") return homeDirectory();
    // The slash is cut off with the tilde: "~/a" appends "a", while appending "/a", an absolute
    // path, would replace the home folder. Forms such as "~name/a" stay as they are.
    if (path.size() >= 2 && path[0] == '~' && path[1] == '/') return homeDirectory() / std::string(path.substr(2));
    return fs::path(std::string(path));
}

}  // namespace brinquell::files
