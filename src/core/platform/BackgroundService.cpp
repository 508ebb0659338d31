/*
 * Installs, removes and inspects a systemd user service and its timer. Places carries the
 * directories, the executable and the systemctl name from function to function; the overloads
 * without it fill in standardPlaces. Nothing is cached in the process: state is read from the unit
 * files or asked of systemctl, run as a child. To install, apply fills the service template
 * through serviceText, writes both files, reloads the manager and enables the timer; to remove, it
 * disables the timer, deletes the files and reloads. unitProgram reads the written program path
 * back.
 */
#include "platform/BackgroundService.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <system_error>

#include "foundation/Files.h"
#include "foundation/Localization.h"
#include "foundation/Text.h"
#include "platform/ChildProcess.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsKeys.h"
#include "foundation/SystemError.h"

extern char** environ;

namespace brinquell::BackgroundService {

namespace fs = std::filesystem;

namespace {

// Stands in the service template where the quoted program path goes; serviceText refuses a
// template without it.
constexpr std::string_view executablePlaceholder = "@BRINQUELL_EXECUTABLE@";
// systemctl talks to a local manager; one that does not answer within this is taken as absent.
constexpr std::chrono::seconds systemctlDeadline{30};
// The units and their templates are a few hundred bytes; a file of that name beyond this is no
// unit of ours and is not read.
constexpr std::size_t unitFileLimit = std::size_t{1} << 20;

// An empty path means the link could not be read. standardPlaces then leaves out the template
// directories beside the program, and serviceText refuses the path as not absolute.
fs::path ownExecutable() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

// A name with a slash is taken as a path and returned unchecked, so a missing file shows only when
// it is started. Other names are looked up in PATH order, and the first executable match wins.
std::optional<fs::path> findInPath(const std::string& program) {
    if (program.find('/') != std::string::npos) return fs::path(program);
    const char* path = std::getenv("PATH");
    std::string_view rest = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        auto colon = rest.find(':');
        std::string_view dir = rest.substr(0, colon);
        // An empty entry is skipped, not read as the current folder: "/a::/b" tries "/a" and "/b".
        if (!dir.empty()) {
            fs::path candidate = fs::path(std::string(dir)) / program;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        if (colon == std::string_view::npos) return std::nullopt;
        rest = rest.substr(colon + 1);
    }
}

// The result of one systemctl run. Without success, errorText is filled on each path, including a
// program that was not found or did not start. Callers may still read out after a failure, since
// some queries print their answer and exit with a nonzero status.
struct Outcome {
    bool started = false;
    bool success = false;
    std::string out;
    std::string errorText;  // what to show when it failed
};

// Lets one-word answers be compared directly: "enabled" followed by a line feed becomes "enabled".
std::string trimmed(std::string_view s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\r' || s.back() == '\t'))
        s.remove_suffix(1);
    while (!s.empty() && (s.front() == '\n' || s.front() == ' ')) s.remove_prefix(1);
    return std::string(s);
}

// `systemctl --user <arguments>` with an explicit argument list, no shell.
Outcome systemctl(const Places& places, const std::vector<std::string>& arguments) {
    Outcome outcome;
    std::vector<std::string> args{"--user"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::string described = places.systemctl;
    for (const auto& a : args) described += " " + a;

    auto program = findInPath(places.systemctl);
    if (!program) {
        outcome.errorText = described + ": " + SystemError::describe(ENOENT);
        return outcome;
    }
    // The child gets the whole environment, because systemctl --user finds its manager through
    // variables such as XDG_RUNTIME_DIR.
    std::vector<std::string> environment;
    for (char** e = environ; e && *e; ++e) environment.emplace_back(*e);
    try {
        auto child = ChildProcess::start(*program, args, environment, "/");
        child->writeInputInBackground({});
        auto deadline = std::chrono::steady_clock::now() + systemctlDeadline;
        // The output is read before the wait, as a child blocked on a full pipe would not exit.
        // The second callback turns true once the deadline has passed.
        child->readOutput([&](std::string_view line) { outcome.out.append(line).push_back('\n'); },
                          [&] { return std::chrono::steady_clock::now() > deadline; });
        auto exit = child->wait();
        outcome.started = true;
        // A cancelled run is no success, whatever its exit status says.
        outcome.success = exit.success() && !child->wasCancelled();
        if (!outcome.success) {
            // The child's own message comes first; only when it wrote none do the command line and
            // the signal or status number take its place.
            std::string err = trimmed(child->standardError());
            outcome.errorText = !err.empty() ? err
                                : exit.signaled ? described + ": Signal " + std::to_string(exit.code)
                                                : described + ": Status " + std::to_string(exit.code);
        }
    } catch (const std::system_error& e) {
        outcome.errorText = described + ": " + SystemError::describe(e.code());
    }
    return outcome;
}

// Asks for a property of the manager itself, so success needs a running user manager and not just
// an installed systemctl. Each call starts a process.
bool managerAnswers(const Places& places) {
    return systemctl(places, {"show", "--property=Version"}).success;
}

// The ExecStart word for a path: double-quoted, with systemd's escapes for backslash and quote
// and its specifier and variable characters doubled.
std::optional<std::string> quotedForUnit(const std::string& path) {
    std::string out = "\"";
    for (char c : path) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return std::nullopt;  // a line break would end the setting
        // The path /opt/50%/a b becomes "/opt/50%%/a b" with the quotes: the space needs no escape
        // inside them.
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '%': out += "%%"; break;
            case '$': out += "$$"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

// The inverse of quotedForUnit for the ExecStart line's first word; nothing when it is not
// such a word.
std::optional<std::string> unquotedFromUnit(std::string_view word) {
    if (word.size() < 2 || word.front() != '"') return std::nullopt;
    std::string out;
    // An escape consumes its second character, so a quote met at the top of the loop is the
    // closing one. Whatever follows it on the line, such as arguments, is ignored; a word that is
    // never closed gives nothing.
    for (std::size_t i = 1; i < word.size(); ++i) {
        char c = word[i];
        if (c == '"') return out;
        if (c == '\\' && i + 1 < word.size()) c = word[++i];
        else if ((c == '%' || c == '$') && i + 1 < word.size() && word[i + 1] == c) ++i;
        out += c;
    }
    return std::nullopt;
}

// A file that cannot be read counts as different, which makes apply write it again.
bool sameContent(const fs::path& file, const std::string& text) {
    // Larger than the text it cannot hold the text.
    auto current = files::readAll(file, text.size());
    return current && *current == text;
}

}  // namespace

// Both names come from one base, so the templates, the installed files and the systemctl arguments
// agree.
std::string serviceName() { return std::string(unitBaseName) + ".service"; }
std::string timerName() { return std::string(unitBaseName) + ".timer"; }

// The order of the template directories is their rank, as templateDirectory takes the first that
// fits. For a program in /usr/bin the second entry normalises to /usr/share/brinquell/systemd.
Places standardPlaces() {
    Places places;
    places.executable = ownExecutable();
    places.templateDirectories.push_back(fs::path(BRINQUELL_INSTALL_DATADIR) / "systemd");
    if (!places.executable.empty()) {
        fs::path dir = places.executable.parent_path();
        places.templateDirectories.push_back((dir / ".." / "share" / "brinquell" / "systemd").lexically_normal());
        places.templateDirectories.push_back(dir / "systemd");  // a build tree
    }
    places.unitDirectory = SettingsFile::configHome() / "systemd" / "user";
    return places;
}

bool isWanted() { return SettingsFile::standard().boolean(settings::backgroundArchive, true); }

// Both templates must lie in the same directory, so a service from one place is not paired with a
// timer from another.
std::optional<fs::path> templateDirectory(const Places& places) {
    for (const auto& dir : places.templateDirectories) {
        std::error_code ec;
        if (fs::is_regular_file(dir / serviceName(), ec) && fs::is_regular_file(dir / timerName(), ec)) return dir;
    }
    return std::nullopt;
}

bool isAvailable() { return isAvailable(standardPlaces()); }

// The file test comes first, so no process is started when there are no templates.
bool isAvailable(const Places& places) { return templateDirectory(places) && managerAnswers(places); }

AgentStatus status() { return status(standardPlaces()); }

// Failure is looked for before enablement: a timer that is enabled while its service has failed
// reports failed. Any answer of is-enabled other than the plain word "enabled" counts as
// notInstalled.
AgentStatus status(const Places& places) {
    if (!managerAnswers(places)) return AgentStatus::noUserManager;
    // "is-failed" prints the state of each unit, one a line, and succeeds when one has failed.
    auto failed = systemctl(places, {"is-failed", timerName(), serviceName()});
    if (failed.out.find("failed") != std::string::npos) return AgentStatus::failed;
    bool enabled = trimmed(systemctl(places, {"is-enabled", timerName()}).out) == "enabled";
    return enabled ? AgentStatus::enabled : AgentStatus::notInstalled;
}

// Replaces the first placeholder with the path, quotes included, so the template must not quote it
// itself. Gives nothing for a relative path, a path with control characters or a template without
// the placeholder.
std::optional<std::string> serviceText(std::string_view serviceTemplate, const fs::path& executable) {
    auto quoted = quotedForUnit(executable.string());
    auto at = serviceTemplate.find(executablePlaceholder);
    if (!quoted || at == std::string_view::npos || !executable.is_absolute()) return std::nullopt;
    std::string text(serviceTemplate);
    text.replace(at, executablePlaceholder.size(), *quoted);
    return text;
}

std::optional<fs::path> unitProgram(const Places& places) {
    auto text = files::readAll(places.unitDirectory / serviceName(), unitFileLimit);
    if (!text) return std::nullopt;
    // The leading line feed ties the key to the start of a line and the "=" to its whole name, so
    // neither "#ExecStart=" nor "ExecStartPre=" matches.
    constexpr std::string_view key = "\nExecStart=";
    auto at = text->find(key);
    if (at == std::string::npos) return std::nullopt;
    std::string_view rest = std::string_view(*text).substr(at + key.size());
    // Only the quoted form that serviceText writes is understood; an unquoted command in the unit
    // gives nothing.
    auto word = unquotedFromUnit(rest.substr(0, rest.find('\n')));
    if (!word || word->empty() || word->front() != '/') return std::nullopt;
    return fs::path(*word);
}

// Nothing is returned both when the program is in place and when no path can be read from the
// unit, so an empty result does not prove that a unit is installed.
std::optional<fs::path> missingUnitProgram(const Places& places) {
    auto program = unitProgram(places);
    if (!program) return std::nullopt;
    struct stat st {};
    // stat follows links, so a link to a program passes. The regular file test is needed because a
    // directory can pass X_OK too.
    if (::stat(program->c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(program->c_str(), X_OK) == 0)
        return std::nullopt;
    return program;
}

std::optional<std::string> apply(bool wish) { return apply(wish, standardPlaces()); }

// A returned text is the message of the step that failed. Nothing is returned on success, when
// there is nothing to change, and when templates or manager are absent; in that last case no file
// is touched.
std::optional<std::string> apply(bool wish, const Places& places) {
    auto templates = templateDirectory(places);
    if (!templates || !managerAnswers(places)) return std::nullopt;

    fs::path serviceFile = places.unitDirectory / serviceName();
    fs::path timerFile = places.unitDirectory / timerName();
    bool enabled = trimmed(systemctl(places, {"is-enabled", timerName()}).out) == "enabled";

    if (wish) {
        auto serviceTemplate = files::readAll(*templates / serviceName(), unitFileLimit);
        auto timerTemplate = files::readAll(*templates / timerName(), unitFileLimit);
        if (!serviceTemplate || !timerTemplate) return SystemError::describe(EIO);
        auto service = serviceText(*serviceTemplate, places.executable);
        if (!service)
            return text::replaceAll(l10n::translate("brinquell::BackgroundService",
                                                    "Der Programmpfad lässt sich nicht in eine systemd-Unit schreiben: %1"),
                                    "%1", places.executable.string());
        // Enabled and pointing at this executable: nothing to do.
        if (enabled && sameContent(serviceFile, *service) && sameContent(timerFile, *timerTemplate)) return std::nullopt;

        std::string error;
        if (!files::ensureDirectory(places.unitDirectory)) return SystemError::describe(errno ? errno : EACCES);
        // The files must be in place before the reload, and the reload must precede enable, so
        // that the manager works from the new text. The --now option also starts the timer at once
        // instead of at the next login.
        if (!files::writeAtomically(serviceFile, *service, &error)) return error;
        if (!files::writeAtomically(timerFile, *timerTemplate, &error)) return error;
        if (auto r = systemctl(places, {"daemon-reload"}); !r.success) return r.errorText;
        if (auto r = systemctl(places, {"enable", "--now", timerName()}); !r.success) return r.errorText;
        return std::nullopt;
    }

    std::error_code ec;
    // symlink_status does not follow links, so a dangling link in the place of a unit file is
    // found and removed as well.
    bool ours = fs::exists(fs::symlink_status(serviceFile, ec)) || fs::exists(fs::symlink_status(timerFile, ec));
    if (!enabled && !ours) return std::nullopt;
    // The timer is stopped and disabled while its unit file still exists. If that fails, the files
    // stay, and a later call finds them and tries again.
    if (auto r = systemctl(places, {"disable", "--now", timerName()}); !r.success) return r.errorText;
    if (ours) {
        for (const auto& f : {timerFile, serviceFile}) {
            // Removing a file that does not exist is no error for fs::remove, so a half-present
            // pair is cleared too.
            fs::remove(f, ec);
            if (ec) return SystemError::describe(ec);
        }
        // Makes the manager drop the definitions it had loaded from the deleted files.
        if (auto r = systemctl(places, {"daemon-reload"}); !r.success) return r.errorText;
    }
    return std::nullopt;
}

}  // namespace brinquell::BackgroundService
