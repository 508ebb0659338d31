/*
 * Works out the folders the program uses and the name of its user. The data folder comes from the
 * environment through applicationSupport and locateSupport, is fixed by the first call of support,
 * and subdir builds on it. The projects folder is instead worked out from the settings at each
 * call, with normalizedRoot giving it one spelling. A returned path is no promise that the folder
 * exists.
 */
#include "platform/AppPaths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "foundation/Files.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsKeys.h"

namespace brinquell::AppPaths {

namespace fs = std::filesystem;

namespace {

// Copies the value, as a later change of the environment may invalidate getenv's pointer. Unset
// and empty stay distinct here, though the callers below treat both alike.
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

// lstat does not follow links, so even a dangling link counts as present and keeps locateSupport
// from moving the former folder onto its name.
bool existsAnything(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

fs::path applicationSupport() {
    if (auto xdg = environment("XDG_DATA_HOME"); xdg && !xdg->empty() && fs::path(*xdg).is_absolute())
        return fs::path(*xdg);
    return files::homeDirectory() / ".local" / "share";
}

fs::path locateSupport(const std::optional<std::string>& dataDirEnv, const fs::path& applicationSupport) {
    if (dataDirEnv && !dataDirEnv->empty()) {
        fs::path dir = files::expandTilde(*dataDirEnv);
        std::error_code ec;
        if (dir.is_relative()) {
            fs::path absolute = fs::absolute(dir, ec);
            if (!ec) dir = absolute;
        }
        dir = dir.lexically_normal();
        files::ensureDirectory(dir, 0700);
        return dir;
    }
    fs::path fresh = applicationSupport / "Brinquell";
    fs::path former = applicationSupport / "Talkarchivist";
    if (!existsAnything(fresh) && existsAnything(former)) {
        // A failed move leaves the old folder where it is; a new, empty folder is used.
        ::rename(former.c_str(), fresh.c_str());
    }
    files::ensureDirectory(fresh, 0700);
    return fresh;
}

const fs::path& support() {
    // A function-local static is initialised exactly once; concurrent first users wait.
    static const fs::path dir = locateSupport(environment("BRINQUELL_DATA_DIR"), applicationSupport());
    return dir;
}

fs::path subdir(std::string_view name) {
    fs::path dir = support() / fs::path(std::string(name));
    std::error_code ec;
    // The overload with an error code does not throw on a file system error; the path is returned
    // either way.
    fs::create_directories(dir, ec);
    return dir;
}

fs::path normalizedRoot(const fs::path& root) {
    fs::path p = root;
    std::error_code ec;
    // An empty path stands for the current folder: "." becomes "/cwd/.", then "/cwd/", and loses
    // its last separator below.
    if (p.empty()) p = ".";
    if (p.is_relative()) {
        fs::path absolute = fs::absolute(p, ec);
        if (!ec) p = absolute;
    }
    p = p.lexically_normal();
    // lexically_normal keeps a trailing separator ("/a/b/"): drop it, so that "root / name"
    // gives the same bytes however the folder was written.
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    // POSIX lets a leading "//" stand apart; nobody means that for a projects folder.
    while (s.size() > 1 && s[0] == '/' && s[1] == '/') s.erase(0, 1);
    return fs::path(s);
}

fs::path defaultCodeRoot() { return normalizedRoot(files::homeDirectory() / ".claude" / "projects"); }

fs::path codeRoot() {
    auto setting = SettingsFile::standard().string(settings::codeProjectsPath);
    if (setting && !setting->empty()) return normalizedRoot(files::expandTilde(*setting));
    return defaultCodeRoot();
}

std::string accountFullName() {
    long bufferSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (bufferSize <= 0) bufferSize = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize));
    struct passwd pw {};
    struct passwd* found = nullptr;
    int rc;
    // ERANGE means the buffer was too small, so it doubles until the entry fits or the buffer has
    // reached 1 MiB.
    while ((rc = ::getpwuid_r(::getuid(), &pw, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    // A missing entry is reported as rc 0 with found null, so both are tested. The strings of pw
    // lie in buffer and are copied before it goes.
    if (rc != 0 || !found) return {};
    std::string login = pw.pw_name ? pw.pw_name : "";
    std::string gecos = pw.pw_gecos ? pw.pw_gecos : "";
    std::string name = gecos.substr(0, gecos.find(','));
    std::string expanded;
    // With the login "guest", the field "& Account" becomes "Guest Account".
    for (char c : name) {
        if (c == '&' && !login.empty()) {
            expanded += static_cast<char>(std::toupper(static_cast<unsigned char>(login[0])));
            expanded += login.substr(1);
        } else {
            expanded += c;
        }
    }
    // A field of white space alone counts as no name, and the login name stands in.
    bool blank = true;
    for (char c : expanded)
        if (!std::isspace(static_cast<unsigned char>(c))) blank = false;
    return blank ? login : expanded;
}

std::string userName() {
    if (auto value = environment("BRINQUELL_USER_NAME"); value && !value->empty()) return *value;
    return accountFullName();
}

}  // namespace brinquell::AppPaths
