#include "platform/SettingsFile.h"

#include <sys/stat.h>
#include <time.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

#include "foundation/Files.h"
#include "foundation/JsonWrite.h"

namespace brinquell {

namespace fs = std::filesystem;

struct SettingsFile::State {
    nlohmann::json values = nlohmann::json::object();
    bool known = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    long long mtimeNs = -1;
    bool racy = false;   // read so soon after the file changed that the signature may repeat
};

namespace {

struct Signature {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    long long mtimeNs = -1;
};

Signature signatureOf(const fs::path& file) {
    Signature s;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return s;
}

// Reads the object; an absent file is empty, an undecodable one is empty too (and reported), so
// is one that exists but cannot be read (and reported). A file beyond the limit is not read at
// all and counts as one that does not decode, and so does a FIFO or a device in its place (a
// link to /dev/zero, say): it holds no settings either. A folder there is left alone, as a file
// that cannot be read.
nlohmann::json readObject(const fs::path& file, bool* undecodable = nullptr, bool* unreadable = nullptr) {
    if (undecodable) *undecodable = false;
    if (unreadable) *unreadable = false;
    files::ReadFailure why = files::ReadFailure::missing;
    auto bytes = files::readAll(file, SettingsFile::kByteLimit, files::Links::follow, &why);
    if (!bytes) {
        std::error_code ec;
        if (why == files::ReadFailure::notAFile && fs::is_directory(file, ec)) why = files::ReadFailure::unreadable;
        if (undecodable) *undecodable = why == files::ReadFailure::tooLarge || why == files::ReadFailure::notAFile;
        if (unreadable) *unreadable = why == files::ReadFailure::unreadable;
        return nlohmann::json::object();
    }
    auto value = nlohmann::json::parse(*bytes, nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        if (undecodable) *undecodable = true;
        return nlohmann::json::object();
    }
    return value;
}

}  // namespace

SettingsFile::SettingsFile(fs::path file) : file_(std::move(file)), state_(std::make_shared<State>()) {}

fs::path SettingsFile::configHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return xdg;
    return files::homeDirectory() / ".config";
}

fs::path SettingsFile::standardPath() { return configHome() / "brinquell" / "settings.json"; }

fs::path SettingsFile::formerPath() { return configHome() / "org.talkarchivist.Talkarchivist.json"; }

namespace {

SettingsFile& instanceFor(const fs::path& path) {
    static std::mutex mutex;
    static std::map<fs::path, std::unique_ptr<SettingsFile>> instances;
    std::lock_guard lock(mutex);
    auto& slot = instances[path];
    if (!slot) slot = std::make_unique<SettingsFile>(path);
    return *slot;
}

}  // namespace

SettingsFile& SettingsFile::standard() { return instanceFor(standardPath()); }
SettingsFile& SettingsFile::former() { return instanceFor(formerPath()); }

void SettingsFile::refreshLocked() {
    Signature sig = signatureOf(file_);
    State& s = *state_;
    if (s.known && !s.racy && sig.exists == (s.size >= 0) && sig.dev == s.dev && sig.ino == s.ino &&
        sig.size == s.size && sig.mtimeNs == s.mtimeNs)
        return;
    s.values = sig.exists ? readObject(file_) : nlohmann::json::object();
    // Modification times are coarse and a replaced file's inode number can come back at once, so
    // two quick writes of the same size may look alike: a file that changed within the last
    // seconds is read again at the next access instead of trusting its signature.
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    long long nowNs = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    s.racy = sig.exists && nowNs - sig.mtimeNs < 2000000000LL;
    s.known = true;
    s.dev = sig.dev;
    s.ino = sig.ino;
    s.size = sig.exists ? sig.size : -1;
    s.mtimeNs = sig.mtimeNs;
}

bool SettingsFile::contains(std::string_view key) {
    std::lock_guard lock(mutex_);
    refreshLocked();
    return state_->values.contains(std::string(key));
}

std::optional<std::string> SettingsFile::string(std::string_view key) {
    std::lock_guard lock(mutex_);
    refreshLocked();
    auto it = state_->values.find(std::string(key));
    if (it == state_->values.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<bool> SettingsFile::boolean(std::string_view key) {
    std::lock_guard lock(mutex_);
    refreshLocked();
    auto it = state_->values.find(std::string(key));
    if (it == state_->values.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

std::optional<double> SettingsFile::number(std::string_view key) {
    std::lock_guard lock(mutex_);
    refreshLocked();
    auto it = state_->values.find(std::string(key));
    if (it == state_->values.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

std::optional<std::vector<std::string>> SettingsFile::stringList(std::string_view key) {
    std::lock_guard lock(mutex_);
    refreshLocked();
    auto it = state_->values.find(std::string(key));
    if (it == state_->values.end() || !it->is_array()) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& v : *it) {
        if (!v.is_string()) return std::nullopt;
        out.push_back(v.get<std::string>());
    }
    return out;
}

std::optional<std::string> SettingsFile::rawJson(std::string_view key) {
    std::lock_guard lock(mutex_);
    refreshLocked();
    auto it = state_->values.find(std::string(key));
    if (it == state_->values.end()) return std::nullopt;
    return json::dump(*it);
}

bool SettingsFile::write(std::string_view key, const std::optional<std::string>& jsonValue) {
    std::lock_guard lock(mutex_);
    if (!files::ensureDirectory(file_.parent_path(), 0700)) return false;
    auto lockFile = files::FileLock::open(fs::path(file_.string() + ".lock"));
    if (!lockFile || !lockFile->lock(files::FileLock::Mode::exclusive)) return false;
    bool undecodable = false, unreadable = false;
    nlohmann::json values = readObject(file_, &undecodable, &unreadable);
    // Settings that cannot be read are the user's all the same: never written over.
    if (unreadable) return false;
    // A settings file that cannot be decoded is kept aside rather than silently replaced.
    if (undecodable) {
        auto aside = files::moveAsideUnreadable(file_);
        if (!aside) return false;
        setAside_ = std::move(aside);
    }
    if (jsonValue) {
        auto parsed = nlohmann::json::parse(*jsonValue, nullptr, false);
        if (parsed.is_discarded()) return false;
        values[std::string(key)] = std::move(parsed);
    } else {
        values.erase(std::string(key));
    }
    if (!files::writeAtomically(file_, json::dump(values, 2) + "\n")) return false;
    state_->known = false;
    refreshLocked();
    return true;
}

bool SettingsFile::isUnreadable() {
    std::lock_guard lock(mutex_);
    bool unreadable = false;
    readObject(file_, nullptr, &unreadable);
    return unreadable;
}

std::optional<fs::path> SettingsFile::setAsideIfUndecodable() {
    std::lock_guard lock(mutex_);
    auto lockFile = files::FileLock::open(fs::path(file_.string() + ".lock"));
    if (!lockFile || !lockFile->lock(files::FileLock::Mode::exclusive)) return std::nullopt;
    bool undecodable = false;
    readObject(file_, &undecodable);
    if (!undecodable) return std::nullopt;
    auto aside = files::moveAsideUnreadable(file_);
    state_->known = false;
    return aside;
}

std::optional<fs::path> SettingsFile::takeSetAside() {
    std::lock_guard lock(mutex_);
    return std::exchange(setAside_, std::nullopt);
}

bool SettingsFile::setString(std::string_view key, std::string_view value) {
    return write(key, json::dump(nlohmann::json(std::string(value))));
}
bool SettingsFile::setBool(std::string_view key, bool value) { return write(key, value ? "true" : "false"); }
bool SettingsFile::setNumber(std::string_view key, double value) { return write(key, json::dump(nlohmann::json(value))); }
bool SettingsFile::setStringList(std::string_view key, const std::vector<std::string>& value) {
    return write(key, json::dump(nlohmann::json(value)));
}
bool SettingsFile::setRawJson(std::string_view key, std::string_view jsonText) {
    return write(key, std::string(jsonText));
}
bool SettingsFile::remove(std::string_view key) { return write(key, std::nullopt); }

}  // namespace brinquell
