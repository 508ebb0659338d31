#include "archive/RawArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <libdeflate.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <stdexcept>
#include <system_error>

#include "foundation/Concat.h"
#include "foundation/Crypto.h"
#include "foundation/Files.h"
#include "foundation/JsonRead.h"
#include "foundation/JsonWrite.h"
#include "foundation/Localization.h"
#include "foundation/SystemError.h"
#include "foundation/Text.h"
#include "platform/SettingsFile.h"

namespace brinquell::RawArchive {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t workingDirectoryByteLimit = 2'000'000;
constexpr std::size_t workingDirectoryLineLimit = 200;

enum class Operation { compress, decompress };

// How much of a chunk is compressed between two looks at the stop test.
constexpr std::int64_t stopSlice = 524'288;

// A copy given up because the program is stopping; not a failure of the file.
struct StreamStopped {};

// Receives the bytes a stream produces, as they come.
using StreamSink = std::function<void(std::string_view)>;

// Where a streamed copy failed: reading the source, decoding its bytes, writing the result, or
// inflating past the length the copy can hold.
struct StreamFailure {
    enum class Where { read, data, write, tooLarge } where;
    int error = 0;  // errno for read and write
};

// No bound on the bytes a stream reads or gives.
constexpr std::int64_t unbounded = -1;

// A file up to this size is compressed in one piece, which is several times faster than the
// streamed compressor and gives the same kind of stream (one raw DEFLATE stream, level 6). Larger
// files are streamed in constant memory.
constexpr std::int64_t wholeCompressLimit = 16 << 20;

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// Compresses the whole of a file that fits under wholeCompressLimit into `outFd`; returns the
// bytes written (only counted when `outFd` is -1), or nothing when the file grew past the limit
// while it was read (the caller streams it then). Throws like stream().
std::optional<std::int64_t> compressWhole(const files::InputFile& in, int outFd,
                                          const std::function<bool()>& shouldStop, std::int64_t limit) {
    thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(libdeflate_alloc_compressor(6));
    if (!compressor) throw StreamFailure{StreamFailure::Where::write, ENOMEM};
    // One byte more than the limit tells a file that grew past it.
    std::string bytes(static_cast<std::size_t>(std::max<std::int64_t>(in.size(), 0)) + 1, '\0');
    std::size_t used = 0;
    while (true) {
        if (used == bytes.size()) {
            if (bytes.size() > static_cast<std::size_t>(wholeCompressLimit)) return std::nullopt;
            bytes.resize(std::min<std::size_t>(bytes.size() * 2, wholeCompressLimit + 1));
        }
        // Between two chunks (a small file is not asked about again).
        if (used > 0 && static_cast<std::int64_t>(used) < in.size() && shouldStop && shouldStop())
            throw StreamStopped{};
        std::size_t want = std::min(bytes.size() - used, readChunk);
        if (limit != unbounded) want = std::min(want, static_cast<std::size_t>(limit) - used);
        if (want == 0) break;
        std::int64_t n = in.readAt(static_cast<std::int64_t>(used), bytes.data() + used, want);
        if (n < 0) throw StreamFailure{StreamFailure::Where::read, errno};
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    if (used > static_cast<std::size_t>(wholeCompressLimit)) return std::nullopt;
    std::string out(libdeflate_deflate_compress_bound(compressor.get(), used), '\0');
    std::size_t produced = libdeflate_deflate_compress(compressor.get(), bytes.data(), used, out.data(), out.size());
    if (produced == 0) throw StreamFailure{StreamFailure::Where::write, EIO};
    if (outFd >= 0 && !files::writeAll(outFd, out.data(), produced))
        throw StreamFailure{StreamFailure::Where::write, errno};
    return static_cast<std::int64_t>(produced);
}

// Streams the whole of `in` through the filter into `outFd` in constant memory; returns the
// bytes written (only counted when `outFd` is -1). Throws StreamFailure, or StreamStopped when
// `shouldStop` answers true between two chunks (a file of several GB is not copied to its end
// when the program quits). With a `limit`, compressing takes at most that many bytes of `in`,
// and inflating that gives more fails (tooLarge) as soon as it does: a copy holds no more than
// its entry says, and a small copy that would inflate to gigabytes is given up at once.
std::int64_t stream(const files::InputFile& in, int outFd, Operation op, const std::function<bool()>& shouldStop = {},
                    const StreamSink& sink = {}, std::int64_t limit = unbounded) {
    if (op == Operation::compress && in.size() <= wholeCompressLimit)
        if (auto written = compressWhole(in, outFd, shouldStop, limit)) return *written;
    z_stream z{};
    int rc = op == Operation::compress
                 ? deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY)
                 : inflateInit2(&z, -15);
    if (rc != Z_OK) throw StreamFailure{StreamFailure::Where::write, ENOMEM};
    struct Guard {
        z_stream& z;
        Operation op;
        ~Guard() { op == Operation::compress ? deflateEnd(&z) : inflateEnd(&z); }
    } guard{z, op};

    std::vector<char> chunk(readChunk);
    std::vector<unsigned char> out(filterBuffer);
    std::int64_t total = 0;
    std::int64_t offset = 0;
    bool ended = false;  // decompression saw the stream's final block

    auto emit = [&](std::size_t produced) {
        if (produced == 0) return;
        if (op == Operation::decompress && limit != unbounded && total + static_cast<std::int64_t>(produced) > limit)
            throw StreamFailure{StreamFailure::Where::tooLarge, 0};
        if (outFd >= 0 && !files::writeAll(outFd, out.data(), produced))
            throw StreamFailure{StreamFailure::Where::write, errno};
        if (sink) sink(std::string_view(reinterpret_cast<const char*>(out.data()), produced));
        total += static_cast<std::int64_t>(produced);
    };

    while (true) {
        // Between two chunks of a file (a small file is not asked about again).
        if (offset > 0 && offset < in.size() && shouldStop && shouldStop()) throw StreamStopped{};
        std::size_t want = chunk.size();
        if (op == Operation::compress && limit != unbounded)
            want = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(want), limit - offset));
        if (want == 0) break;
        std::int64_t n = in.readAt(offset, chunk.data(), want);
        if (n < 0) throw StreamFailure{StreamFailure::Where::read, errno};
        if (n == 0) break;
        offset += n;
        // Bytes after the end of the stream mean the copy is not what was written.
        if (ended) throw StreamFailure{StreamFailure::Where::data, 0};
        z.next_in = reinterpret_cast<Bytef*>(chunk.data());
        z.avail_in = static_cast<uInt>(n);
        if (op == Operation::compress) {
            // Fed in slices, so that a stop is seen within a fraction of a chunk.
            for (std::int64_t fed = 0; fed < n;) {
                if (fed > 0 && shouldStop && shouldStop()) throw StreamStopped{};
                const auto slice = std::min<std::int64_t>(n - fed, stopSlice);
                z.next_in = reinterpret_cast<Bytef*>(chunk.data() + fed);
                z.avail_in = static_cast<uInt>(slice);
                do {
                    z.next_out = out.data();
                    z.avail_out = static_cast<uInt>(out.size());
                    deflate(&z, Z_NO_FLUSH);
                    emit(out.size() - z.avail_out);
                } while (z.avail_out == 0);
                fed += slice;
            }
        } else {
            while (true) {
                z.next_out = out.data();
                z.avail_out = static_cast<uInt>(out.size());
                int ret = inflate(&z, Z_NO_FLUSH);
                std::size_t produced = out.size() - z.avail_out;
                if (ret == Z_STREAM_END) {
                    ended = true;
                } else if (ret == Z_BUF_ERROR) {
                    if (z.avail_in != 0) throw StreamFailure{StreamFailure::Where::data, 0};
                } else if (ret != Z_OK) {
                    throw StreamFailure{StreamFailure::Where::data, 0};
                }
                emit(produced);
                if (ended) {
                    if (z.avail_in != 0) throw StreamFailure{StreamFailure::Where::data, 0};
                    break;
                }
                if (z.avail_in == 0 && z.avail_out != 0) break;
            }
        }
    }

    if (op == Operation::compress) {
        z.next_in = nullptr;
        z.avail_in = 0;
        int ret;
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            ret = deflate(&z, Z_FINISH);
            emit(out.size() - z.avail_out);
        } while (ret == Z_OK || (ret == Z_BUF_ERROR && z.avail_out == 0));
        if (ret != Z_STREAM_END) throw StreamFailure{StreamFailure::Where::write, EIO};
    } else if (!ended) {
        // Cut short: never hand back a shorter session file.
        throw StreamFailure{StreamFailure::Where::data, 0};
    }
    return total;
}

std::system_error asSystemError(const StreamFailure& f) {
    if (f.where == StreamFailure::Where::tooLarge)
        return std::system_error(std::make_error_code(std::errc::file_too_large));
    if (f.where == StreamFailure::Where::data)
        return std::system_error(std::make_error_code(std::errc::illegal_byte_sequence),
                                 "damaged or incomplete DEFLATE stream");
    return std::system_error(f.error ? f.error : EIO, std::generic_category());
}

bool syncAndClose(int fd) {
    bool ok = ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    return ok;
}

// The streaming copy: a hidden temporary file beside `to`, swapped in on success.
std::int64_t transform(const fs::path& from, const fs::path& to, Operation op,
                       const std::function<bool()>& shouldStop = {}, std::int64_t limit = unbounded) {
    auto in = files::InputFile::open(from);
    if (!in) throw std::system_error(errno ? errno : ENOENT, std::generic_category(), from.string());
    fs::path dir = to.has_parent_path() ? to.parent_path() : fs::path(".");
    fs::path temp = dir / text::concat({".", to.filename().string(), ".", makeUUID(), ".tmp"});
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw std::system_error(errno ? errno : EIO, std::generic_category(), temp.string());
    std::int64_t total = 0;
    try {
        total = stream(*in, fd, op, shouldStop, {}, limit);
    } catch (const StreamFailure& f) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw asSystemError(f);
    } catch (const StreamStopped&) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    if (!syncAndClose(fd)) {
        int err = errno;
        ::unlink(temp.c_str());
        throw std::system_error(err, std::generic_category(), temp.string());
    }
    if (::rename(temp.c_str(), to.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        throw std::system_error(err, std::generic_category(), to.string());
    }
    return total;
}

// ---- dates: "YYYY-MM-DDTHH:MM:SS" then "Z" or "+HH:MM"/"-HH:MM", no fractions ----

bool digits(std::string_view s, std::size_t pos, std::size_t count, int& out) {
    if (pos + count > s.size()) return false;
    int v = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}

std::optional<Date> parseInternetDate(std::string_view s) {
    int year, month, day, hour, minute, second;
    if (!digits(s, 0, 4, year) || s.size() < 20 || s[4] != '-' || !digits(s, 5, 2, month) || s[7] != '-' ||
        !digits(s, 8, 2, day) || s[10] != 'T' || !digits(s, 11, 2, hour) || s[13] != ':' ||
        !digits(s, 14, 2, minute) || s[16] != ':' || !digits(s, 17, 2, second))
        return std::nullopt;
    static constexpr int monthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > monthDays[month - 1] || hour > 23 || minute > 59 ||
        second > 59)
        return std::nullopt;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && day == 29 && !leap) return std::nullopt;
    int offsetSeconds = 0;
    std::string_view zone = s.substr(19);
    if (zone == "Z") {
        offsetSeconds = 0;
    } else {
        int oh, om;
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || !digits(zone, 1, 2, oh) || zone[3] != ':' ||
            !digits(zone, 4, 2, om) || oh > 23 || om > 59)
            return std::nullopt;
        offsetSeconds = (oh * 3600 + om * 60) * (zone[0] == '-' ? -1 : 1);
    }
    std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    double unix = static_cast<double>(days) * 86400.0 + hour * 3600 + minute * 60 + second - offsetSeconds;
    return Date::fromUnix(unix);
}

// ---- which session a content is ----

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Which sessions the lines of a session file name in their "sessionId", read piece by piece
// (a key cut between two pieces is found in the next).
class SessionNames {
public:
    explicit SessionNames(std::string_view own) : own_(own) {}

    void feed(std::string_view piece) {
        if (namesOwn_) return;
        if (carry_.empty()) {
            carry_ = std::string(piece.substr(scan(piece)));
            return;
        }
        std::string joined = std::move(carry_);
        joined.append(piece);
        carry_ = joined.substr(scan(joined));
    }

    bool namesAnother() const { return namesSome_ && !namesOwn_; }

private:
    // Notes every "sessionId" key's value in `text`; returns where the bytes to keep for the next
    // piece begin.
    std::size_t scan(std::string_view text) {
        constexpr std::string_view key = "\"sessionId\"";
        constexpr std::size_t longestId = 200;
        const auto keepFrom = [](std::size_t at) { return at > 0 ? at - 1 : 0; };  // with the byte before
        for (std::size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
            if (at > 0 && text[at - 1] == '\\') continue;  // an escaped quote: text inside a string
            std::size_t p = at + key.size();
            while (p < text.size() && isBlank(text[p])) ++p;
            if (p == text.size()) return keepFrom(at);
            if (text[p] != ':') continue;
            for (++p; p < text.size() && isBlank(text[p]); ++p) {
            }
            if (p == text.size()) return keepFrom(at);
            if (text[p] != '"') continue;
            const std::size_t length = text.substr(p + 1, longestId + 1).find('"');
            if (length == std::string_view::npos) {
                if (text.size() - (p + 1) <= longestId) return keepFrom(at);  // cut off
                continue;  // too long to be an id
            }
            namesSome_ = true;
            if (text.substr(p + 1, length) == own_) {
                namesOwn_ = true;
                return text.size();
            }
        }
        return text.size() > key.size() ? text.size() - key.size() : 0;
    }

    std::string own_;
    std::string carry_;
    bool namesSome_ = false;
    bool namesOwn_ = false;
};

// ---- manifest ----

bool isPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool isAbsolutePath(std::string_view path) {
    return !path.empty() && path.front() == '/' && path.find('\0') == std::string_view::npos;
}

Entry decodeEntry(json::element value) {
    auto obj = json::requireObject(value);
    Entry e;
    e.source = json::requireString(obj, "source");
    auto date = parseInternetDate(json::requireString(obj, "modified"));
    if (!date) throw json::JsonError("modified is not an internet date-time");
    e.modified = *date;
    e.size = json::requireInt(obj, "size");
    e.file = json::requireString(obj, "file");
    e.fileSize = json::optionalInt(obj, "fileSize");
    e.mode = json::optionalInt(obj, "mode");
    if (e.mode && (*e.mode < 0 || *e.mode > 0777)) e.mode.reset();
    // These two become paths: a copy name that climbs out of the folder, or a relative source
    // that lands wherever the program happens to run, must never be used.
    if (!isPlainFileName(e.file)) throw json::JsonError("file is not a plain file name");
    if (!isAbsolutePath(e.source)) throw json::JsonError("source is not an absolute path");
    return e;
}

std::string keptKey(const std::string& source, const std::string& keptName) { return source + "#" + keptName; }

// Whether `file` is the copy of `source`, or a copy of a longer form of it kept beside that.
bool isCopyOf(const std::string& file, const std::string& source) {
    const std::string own = copyName(source);
    if (file == own) return true;
    const std::string kept = own.substr(0, own.size() - 5) + std::string(keptCopyMarker);
    return file.size() > kept.size() && text::startsWith(file, kept) && text::endsWith(file, ".zlib");
}

// Whether a manifest entry speaks of its own session's copy, under its own key. One that names
// another session's copy would put that session back in this one's place.
bool namesOwnCopy(const std::string& key, const Entry& e) {
    return isCopyOf(e.file, e.source) && (key == e.source || key == keptKey(e.source, e.file));
}

struct ManifestRead {
    Manifest entries;
    bool damaged = false;  // present, but not every part of it decoded
};

ManifestRead readManifest(const fs::path& dir) {
    ManifestRead result;
    fs::path file = dir / std::string(manifestName);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file, ec))) return result;
    // Never through a link, and not at all when larger than any real manifest.
    auto text = files::readAll(file, files::ownFileLimit(), files::Links::refuse);
    if (!text) {
        result.damaged = true;
        return result;
    }
    auto& parser = json::threadParser();
    json::element root;
    json::object top;
    if (json::parse(parser, *text, root) || root.get_object().get(top)) {
        result.damaged = true;
        return result;
    }
    // Each entry on its own, so that one bad entry does not make the copies of deleted sessions
    // unreachable.
    for (auto field : top) {
        try {
            Entry entry = decodeEntry(field.value);
            std::string key(field.key);
            if (!namesOwnCopy(key, entry)) {
                result.damaged = true;
                continue;
            }
            result.entries[std::move(key)] = std::move(entry);
        } catch (const json::JsonError&) {
            result.damaged = true;
        }
    }
    return result;
}

std::string encodeManifest(const Manifest& manifest) {
    nlohmann::json top = nlohmann::json::object();
    for (const auto& [key, e] : manifest) {
        nlohmann::json entry{{"file", e.file}, {"modified", e.modified.iso8601()}, {"size", e.size},
                             {"source", e.source}};
        if (e.fileSize) entry["fileSize"] = *e.fileSize;
        if (e.mode) entry["mode"] = *e.mode;
        top[key] = std::move(entry);
    }
    return json::dump(top);
}

// The length a copy inflates to; nothing when it cannot be read, is damaged or would inflate past
// `limit` (then `tooLarge` is set).
std::optional<std::int64_t> inflatedLength(const fs::path& copy, std::int64_t limit = unbounded,
                                           bool* tooLarge = nullptr) {
    auto in = files::InputFile::open(copy, files::Links::refuse);
    if (!in) return std::nullopt;
    try {
        return stream(*in, -1, Operation::decompress, {}, {}, limit);
    } catch (const StreamFailure& f) {
        if (tooLarge) *tooLarge = f.where == StreamFailure::Where::tooLarge;
        return std::nullopt;
    }
}

std::optional<std::int64_t> fileLength(const fs::path& file) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::int64_t>(st.st_size);
}

// The digest of what a copy inflates to; nothing when it cannot be read, is damaged or holds more
// than `limit` bytes.
std::optional<std::array<std::uint8_t, 32>> inflatedDigest(const fs::path& copy, std::int64_t limit) {
    auto in = files::InputFile::open(copy, files::Links::refuse);
    if (!in) return std::nullopt;
    Sha256 digest;
    try {
        stream(
            *in, -1, Operation::decompress, {}, [&](std::string_view piece) { digest.update(piece); }, limit);
    } catch (const StreamFailure&) {
        return std::nullopt;
    }
    return digest.finish();
}

// Whether two copies of a content of `size` bytes hold the same content: the same bytes, or, for
// copies an older run made with another compressor, the same inflated digest. Copies of the
// same content are made by the same compressor (the content's length chooses it), so equal
// content gives equal copies.
bool sameContent(const fs::path& a, const fs::path& b, std::int64_t size) {
    if (files::sameBytes(a, b)) return true;
    auto left = inflatedDigest(a, size);
    return left && left == inflatedDigest(b, size);
}

// Whether a copy of a longer form of `source` kept earlier already holds what `current` holds:
// a session that shrinks and grows back again and again keeps each content once.
bool keptBefore(const Manifest& manifest, const fs::path& dir, const std::string& source, const Entry& current) {
    for (const auto& [key, e] : manifest) {
        if (key == source || e.source != source || e.size != current.size || e.file == current.file) continue;
        if (sameContent(dir / e.file, dir / current.file, current.size)) return true;
    }
    return false;
}

// The kept copies of `source` that hold what its new copy `name` holds: each content stays in
// one file. Their entries leave the manifest; their names are returned, for removal once the
// manifest that no longer names them is written.
std::vector<std::string> dropKeptDuplicates(Manifest& manifest, const fs::path& dir, const std::string& source,
                                            std::int64_t size, const std::string& name) {
    std::vector<std::string> dropped;
    const std::string prefix = keptKey(source, "");
    for (auto it = manifest.lower_bound(prefix); it != manifest.end() && text::startsWith(it->first, prefix);) {
        const Entry& e = it->second;
        if (e.source == source && e.size == size && e.file != name && sameContent(dir / e.file, dir / name, size)) {
            dropped.push_back(e.file);
            it = manifest.erase(it);
        } else {
            ++it;
        }
    }
    return dropped;
}

// Whether the entry's copy is there and whole: of the length it was written with, or, for an
// entry of an older run that has no length, inflating to the source's size (the length is then
// recorded, so this is done once). A copy that would inflate past that size is set aside (its new
// path added to `setAside`) and never inflated further.
bool copyIsWhole(const fs::path& dir, Entry& entry, std::vector<std::string>& setAside) {
    auto length = fileLength(dir / entry.file);
    if (!length) return false;
    if (entry.fileSize) return *length == *entry.fileSize;
    bool tooLarge = false;
    auto inflated = inflatedLength(dir / entry.file, entry.size, &tooLarge);
    if (tooLarge)
        if (auto aside = files::moveAsideUnreadable(dir / entry.file)) setAside.push_back(aside->string());
    if (!inflated || *inflated != entry.size) return false;
    entry.fileSize = *length;
    return true;
}

// "<copy name without .zlib>.longer-<stamp>.zlib", not yet taken in the folder.
std::string keptName(const fs::path& dir, const Entry& longer) {
    std::string stem = longer.file;
    if (text::endsWith(stem, ".zlib")) stem.resize(stem.size() - 5);
    std::string base = stem + std::string(keptCopyMarker) + longer.modified.fileStamp();
    std::string name = base + ".zlib";
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(dir / name, ec)); ++n)
        name = base + "-" + std::to_string(n) + ".zlib";
    return name;
}

// The session file a copy name stands for below `root`: "<project>__<file>.zlib", or a kept
// copy "<project>__<file>.longer-<stamp>.zlib". Nothing for other names.
std::optional<std::pair<std::string, bool>> sourceOfCopyName(const fs::path& root, std::string_view name) {
    if (name.empty() || name[0] == '.' || !text::endsWith(name, ".zlib")) return std::nullopt;
    std::string_view stem = name.substr(0, name.size() - 5);
    bool kept = false;
    if (auto at = stem.rfind(keptCopyMarker); at != std::string_view::npos) {
        stem = stem.substr(0, at);
        kept = true;
    }
    auto split = stem.rfind("__");
    if (split == std::string_view::npos || split == 0 || split + 2 >= stem.size()) return std::nullopt;
    std::string project(stem.substr(0, split));
    std::string file(stem.substr(split + 2));
    if (!isPlainFileName(project) || !isPlainFileName(file)) return std::nullopt;
    return std::make_pair((root / project / file).string(), kept);
}

// After a manifest had to be moved aside: every copy in the folder that no entry names gets one
// again, so that it can still be put back. Sources are formed below `root`.
void rediscoverCopies(const fs::path& dir, const fs::path& root, Manifest& manifest) {
    std::set<std::string> named;
    for (const auto& [key, e] : manifest) named.insert(e.file);
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (named.count(name)) continue;
        auto source = sourceOfCopyName(root, name);
        if (!source) continue;
        auto length = fileLength(it->path());
        auto inflated = inflatedLength(it->path());
        if (!length || !inflated) continue;
        auto st = statFile(it->path());
        Entry e{source->first, Date::fromUnix(std::floor(st ? st->modified.unixTime() : 0.0)), *inflated, name,
                *length, std::nullopt};
        std::string key = source->second ? keptKey(e.source, name) : e.source;
        if (!manifest.count(key)) manifest[key] = std::move(e);
    }
}

}  // namespace

// ---- RestoreError ----

RestoreError::RestoreError(Kind kind, std::string payload) : kind_(kind), payload_(std::move(payload)) {
    what_ = message();
}

std::string RestoreError::message() const {
    switch (kind_) {
        case Kind::targetExists: {
            // One localised text with the path in the middle.
            std::string text = l10n::translate(
                "brinquell::RawArchive", "Am ursprünglichen Ort liegt schon eine Datei (%1). Brinquell überschreibt sie nicht.");
            auto at = text.find("%1");
            if (at != std::string::npos) text.replace(at, 2, payload_);
            return text;
        }
        case Kind::writeFailed:
            return l10n::translate("brinquell::RawArchive", "Die Datei ließ sich nicht anlegen: ") + payload_;
        case Kind::missingCopy:
            return l10n::translate("brinquell::RawArchive", "Die gesicherte Kopie fehlt im Archiv.");
        case Kind::unreadable:
            return l10n::translate("brinquell::RawArchive", "Die gesicherte Kopie lässt sich nicht entpacken.");
    }
    return {};
}

// ---- operations ----

std::string copyName(const fs::path& sessionFile) {
    return sessionFile.parent_path().filename().string() + "__" + sessionFile.filename().string() + ".zlib";
}

bool namesAnotherSession(std::string_view content, std::string_view sessionId) {
    SessionNames names(sessionId);
    names.feed(content);
    return names.namesAnother();
}

Manifest loadManifest(const fs::path& dir, bool* damaged) {
    ManifestRead read = readManifest(dir);
    if (damaged) *damaged = read.damaged;
    return std::move(read.entries);
}

void SyncResult::fail(const std::string& file, const std::string& cause) {
    ++failed;
    failureCauses.insert(cause);
    failures.push_back({file, cause});
}

bool saveManifest(const Manifest& manifest, const fs::path& dir, std::string* error) {
    return files::writeAtomically(dir / std::string(manifestName), encodeManifest(manifest), error);
}

SyncResult sync(const std::vector<ClaudeCodeImporter::SessionFile>& files, const fs::path& into,
                const std::function<bool()>& shouldStop, const Clock& clock) {
    files::ensureDirectory(into);
    ManifestRead read = readManifest(into);
    // Kept aside before the first write replaces it; its decodable entries carry on. When it
    // cannot be moved, it is not written over either (the copies are still made).
    SyncResult result;
    bool mayWrite = true;
    if (read.damaged) {
        auto aside = files::moveAsideUnreadable(into / std::string(manifestName));
        mayWrite = aside.has_value();
        if (aside) result.setAside.push_back(aside->string());
        // Not written over either: every copy made stays unnamed until it can be moved.
        else result.manifestFailure = SystemError::describe(errno);
    }
    Manifest manifest = std::move(read.entries);
    if (read.damaged) {
        // The projects folder, from the files given or else from an entry that survived.
        std::optional<fs::path> root;
        if (!files.empty()) root = files.front().url.parent_path().parent_path();
        for (auto it = manifest.begin(); !root && it != manifest.end(); ++it)
            if (it->first == it->second.source) root = fs::path(it->second.source).parent_path().parent_path();
        if (root) rediscoverCopies(into, *root, manifest);
    }
    // The manifest grows with every file ever copied: rewriting it after a fixed number of
    // copies makes a first pass over many small sessions quadratic. It is rewritten by time.
    auto now = [&] { return clock ? clock() : std::chrono::steady_clock::now(); };
    auto lastWrite = now();
    std::vector<std::string> unnamed;  // copies the manifest in memory no longer names
    auto save = [&] {
        std::string error;
        if (mayWrite && !saveManifest(manifest, into, &error)) {
            result.manifestWriteFailed = true;
            result.failureCauses.insert(error);
            if (!result.manifestFailure) result.manifestFailure = error;
        } else if (mayWrite) {
            for (const auto& name : unnamed) ::unlink((into / name).c_str());
            unnamed.clear();
        }
        lastWrite = now();
    };
    for (const auto& file : files) {
        if (shouldStop && shouldStop()) break;
        std::string key = file.url.string();
        std::optional<Entry> kept;  // the copy of a longer form, kept beside the new one
        if (auto it = manifest.find(key); it != manifest.end()) {
            Entry& old = it->second;
            if (old.size == file.size && std::fabs(file.modified.seconds - old.modified.seconds) < 1.0 &&
                copyIsWhole(into, old, result.setAside)) {
                ++result.unchanged;
                continue;
            }
            if (file.size < old.size && fileLength(into / old.file) && !keptBefore(manifest, into, key, old)) {
                kept = old;
                kept->file = keptName(into, old);
                // A second name for the longer copy before anything replaces it; without it the
                // file is not copied at all.
                if (::link((into / old.file).c_str(), (into / kept->file).c_str()) != 0) {
                    result.fail(key, SystemError::describe(errno));
                    continue;
                }
            }
        }
        std::string name = copyName(file.url);
        std::int64_t written = 0;
        try {
            // No more than the size listed, which the entry records: a copy never holds more
            // than its entry says, so one that inflates past it is damage. Growth since the
            // listing is copied by the next sync, as the file's date has changed.
            written = transform(file.url, into / name, Operation::compress, shouldStop, file.size);
        } catch (const StreamStopped&) {
            if (kept) ::unlink((into / kept->file).c_str());
            break;  // the old copy, if any, stays as it was
        } catch (const std::system_error& e) {
            if (kept) ::unlink((into / kept->file).c_str());
            result.fail(key, SystemError::describe(e.code()));
            continue;
        } catch (const std::exception& e) {
            if (kept) ::unlink((into / kept->file).c_str());
            result.fail(key, e.what());
            continue;
        }
        if (kept) manifest[keptKey(key, kept->file)] = *kept;
        // The permissions the session file has, for a put-back.
        struct stat st {};
        std::optional<std::int64_t> mode;
        if (::stat(file.url.c_str(), &st) == 0) mode = st.st_mode & 0777;
        manifest[key] = Entry{key, file.modified, file.size, name, written, mode};
        // A session that grows back to a form it had keeps that content once, in its new copy.
        for (auto& dropped : dropKeptDuplicates(manifest, into, key, file.size, name))
            unnamed.push_back(std::move(dropped));
        ++result.copied;
        result.bytesWritten += written;
        if (now() - lastWrite >= manifestWriteInterval) save();
    }
    save();
    return result;
}

std::optional<Entry> entry(std::string_view forSessionFile, const fs::path& dir) {
    std::optional<Entry> best;
    for (const auto& [key, e] : loadManifest(dir)) {
        if (fs::path(e.source).filename().string() != forSessionFile) continue;
        if (!best || e.modified > best->modified) best = e;
    }
    return best;
}

fs::path restore(const Entry& entry, const fs::path& from, const std::optional<fs::path>& to) {
    using Kind = RestoreError::Kind;
    fs::path target = to ? *to : fs::path(entry.source);
    if (!isAbsolutePath(target.string()))
        throw RestoreError(Kind::writeFailed, SystemError::describe(EINVAL));
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec)))
        throw RestoreError(Kind::targetExists, target.string());
    if (!isPlainFileName(entry.file) || !isCopyOf(entry.file, entry.source)) throw RestoreError(Kind::missingCopy);
    // The copy itself: a link in its place is no copy of this session.
    auto in = files::InputFile::open(from / entry.file, files::Links::refuse);
    if (!in) {
        auto status = fs::symlink_status(from / entry.file, ec);
        if (!fs::exists(status) || fs::is_symlink(status)) throw RestoreError(Kind::missingCopy);
        throw RestoreError(Kind::unreadable);
    }
    fs::path dir = target.parent_path();
    if (!files::ensureDirectory(dir))
        throw RestoreError(Kind::writeFailed, SystemError::describe(errno ? errno : EACCES));

    fs::path temp = dir / (".brinquell-" + makeUUID() + ".tmp");
    // The file comes back with the permissions it had; without a record of them, as any new
    // file of the user is made (the umask decides).
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, entry.mode ? 0600 : 0666);
    if (fd < 0) throw RestoreError(Kind::writeFailed, SystemError::describe(errno));
    if (entry.mode) ::fchmod(fd, static_cast<mode_t>(*entry.mode & 0777));
    SessionNames names(fs::path(entry.source).stem().string());
    try {
        // Never more than the entry records: a copy that inflates past it is damaged.
        stream(
            *in, fd, Operation::decompress, {}, [&](std::string_view piece) { names.feed(piece); }, entry.size);
    } catch (const StreamFailure& f) {
        ::close(fd);
        ::unlink(temp.c_str());
        // A folder that refuses the bytes is not a damaged copy; a copy that holds more than its
        // session file did is not that session's copy.
        if (f.where == StreamFailure::Where::write)
            throw RestoreError(Kind::writeFailed, SystemError::describe(f.error));
        if (f.where == StreamFailure::Where::tooLarge) throw RestoreError(Kind::missingCopy);
        throw RestoreError(Kind::unreadable);
    }
    // Another session's bytes in this session's copy are not put back in its place.
    if (names.namesAnother()) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw RestoreError(Kind::missingCopy);
    }
    if (!syncAndClose(fd)) {
        int err = errno;
        ::unlink(temp.c_str());
        throw RestoreError(Kind::writeFailed, SystemError::describe(err));
    }

    // Into place without ever replacing a file, even one that appeared since the check above.
    int rc = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    int err = rc == 0 ? 0 : errno;
    if (rc != 0 && (err == EINVAL || err == ENOSYS || err == ENOTSUP)) {
        // File systems without RENAME_NOREPLACE: link() refuses an existing name as well.
        rc = ::link(temp.c_str(), target.c_str());
        err = rc == 0 ? 0 : errno;
        ::unlink(temp.c_str());
    }
    if (rc != 0) {
        ::unlink(temp.c_str());
        if (err == EEXIST || fs::exists(fs::symlink_status(target, ec)))
            throw RestoreError(Kind::targetExists, target.string());
        throw RestoreError(Kind::writeFailed, SystemError::describe(err));
    }
    return target;
}

std::optional<std::string> workingDirectory(const fs::path& of) {
    // A file that cannot be opened or read has no working folder to offer.
    auto bytes = files::readOutside(of, workingDirectoryByteLimit);
    if (!bytes) return std::nullopt;
    auto& parser = json::threadParser();
    std::string_view rest = *bytes;
    std::size_t lines = 0;
    while (!rest.empty() && lines < workingDirectoryLineLimit) {
        auto nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        if (line.empty()) continue;
        ++lines;
        json::element root;
        if (json::parse(parser, line, root)) continue;
        if (auto cwd = json::getString(root, "cwd"); cwd && !cwd->empty()) return std::string(*cwd);
    }
    return std::nullopt;
}

std::int64_t cleanupDays(const fs::path& settingsFile) {
    // A settings file far larger than any real one is not read: the default holds.
    auto text = files::readAll(settingsFile, SettingsFile::kByteLimit);
    if (!text) return defaultCleanupDays;
    auto& parser = json::threadParser();
    json::element root;
    if (json::parse(parser, *text, root) || !root.is_object()) return defaultCleanupDays;
    return json::getInt(root, "cleanupPeriodDays").value_or(defaultCleanupDays);
}

bool isDue(Date modified, Date now, std::int64_t cleanupDays) {
    // Saturating: a huge or negative period never overflows.
    std::int64_t margin = cleanupDays > marginDays ? cleanupDays - marginDays : 0;
    double marginSeconds = static_cast<double>(margin) * 86400.0;
    return now.seconds - modified.seconds >= marginSeconds;
}

namespace {

// ".<copy name>.<UUID>.tmp", as transform() names its temporary file.
bool isCopyTemporaryName(std::string_view name) {
    constexpr std::string_view suffix = ".tmp";
    if (name.size() < 1 + 1 + 1 + 36 + suffix.size() || name[0] != '.' || !text::endsWith(name, suffix)) return false;
    std::string_view id = name.substr(name.size() - suffix.size() - 36, 36);
    return isUUID(id) && name[name.size() - suffix.size() - 37] == '.';
}

}  // namespace

int removeStaleTemporaryFiles(const fs::path& dir) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!isCopyTemporaryName(name) && !files::isAtomicWriteTemporaryName(name)) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

// ---- in memory ----

std::string compress(std::string_view bytes) {
    if (bytes.size() > UINT32_MAX) throw std::length_error("too large for one in-memory pass");
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::string out;
    out.resize(deflateBound(&z, static_cast<uLong>(bytes.size())) + 16);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int ret = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (ret != Z_STREAM_END) throw std::runtime_error("deflate failed");
    return out;
}

std::string decompress(std::string_view bytes) {
    if (bytes.size() > UINT32_MAX) throw std::length_error("too large for one in-memory pass");
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) throw std::runtime_error("inflateInit2 failed");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    char buf[65536];
    int ret = Z_OK;
    while (ret == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        ret = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
        if (ret == Z_BUF_ERROR && z.avail_out != 0) break;
    }
    bool complete = ret == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!complete) throw std::runtime_error("damaged or incomplete DEFLATE stream");
    return out;
}

std::int64_t compressFile(const fs::path& from, const fs::path& to) { return transform(from, to, Operation::compress); }

std::int64_t decompressFile(const fs::path& from, const fs::path& to) {
    return transform(from, to, Operation::decompress);
}

std::optional<std::string> inflateCopy(const fs::path& copy, std::int64_t limit, CopyFailure* why) {
    auto failed = [why](CopyFailure failure) -> std::optional<std::string> {
        if (why) *why = failure;
        return std::nullopt;
    };
    auto in = files::InputFile::open(copy, files::Links::refuse);
    if (!in) {
        switch (files::whyNotOpened(copy, files::Links::refuse)) {
            case files::ReadFailure::missing: return failed(CopyFailure::missing);
            case files::ReadFailure::notAFile: return failed(CopyFailure::notAFile);
            default: return failed(CopyFailure::unreadable);
        }
    }
    std::string content;
    try {
        stream(
            *in, -1, Operation::decompress, {}, [&](std::string_view piece) { content.append(piece); }, limit);
    } catch (const StreamFailure& f) {
        if (f.where == StreamFailure::Where::tooLarge) return failed(CopyFailure::tooLarge);
        return failed(f.where == StreamFailure::Where::read ? CopyFailure::unreadable : CopyFailure::damaged);
    }
    return content;
}

}  // namespace brinquell::RawArchive
