#pragma once

// The login agent: two systemd user units, a service that runs "brinquell --archive" and a timer
// that starts it shortly after login and every three hours. They are written from templates
// installed with the program into ${XDG_CONFIG_HOME:-~/.config}/systemd/user with the
// executable's absolute path, and switched through `systemctl --user` (no shell).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brinquell::BackgroundService {

inline constexpr std::string_view unitBaseName = "org.brinquell.Brinquell.archiver";
std::string serviceName();  // "org.brinquell.Brinquell.archiver.service"
std::string timerName();    // "org.brinquell.Brinquell.archiver.timer"

// Where the templates, the user's unit folder, the executable and systemctl are.
struct Places {
    std::vector<std::filesystem::path> templateDirectories;  // first one holding both templates wins
    std::filesystem::path unitDirectory;
    std::filesystem::path executable;                        // absolute
    std::string systemctl = "systemctl";                     // a name is looked up in PATH
};

// The installed templates (the install prefix's data folder, or "share/brinquell/systemd" and
// "systemd" beside the executable), ${XDG_CONFIG_HOME:-~/.config}/systemd/user and this
// program's own path.
Places standardPlaces();

// The setting "backgroundArchive"; missing or not a Boolean means true.
bool isWanted();

// The folder that holds both unit templates, nothing when the program was installed without them.
std::optional<std::filesystem::path> templateDirectory(const Places& places);

// The templates are installed and a user systemd manager answers.
bool isAvailable();
bool isAvailable(const Places& places);

// What the user systemd manager says about the agent's timer.
enum class AgentStatus {
    enabled,        // the timer is enabled
    notInstalled,   // neither enabled nor failed: the units are absent or switched off
    noUserManager,  // systemctl --user does not answer
    failed,         // the timer or the last archiving run is in the failed state
};

// Asks systemctl (several child processes; never on the main thread).
AgentStatus status();
AgentStatus status(const Places& places);

// The program that the written service unit starts, read back from its ExecStart line; nothing
// when there is no unit or the line is not one this program writes.
std::optional<std::filesystem::path> unitProgram(const Places& places);

// The program of the written unit when no executable file is there any more (a unit written by
// a build folder that was cleaned, or by an uninstalled copy); nothing otherwise.
std::optional<std::filesystem::path> missingUnitProgram(const Places& places);

// Brings the units in line with the wish. Nothing when that succeeded or nothing had to be done
// (also when the agent is not available); else the error text to show.
std::optional<std::string> apply(bool wish);
std::optional<std::string> apply(bool wish, const Places& places);

// The service template with the executable put in (quoted and escaped for systemd); nothing
// when the path cannot be written into a unit file.
std::optional<std::string> serviceText(std::string_view serviceTemplate, const std::filesystem::path& executable);

}  // namespace brinquell::BackgroundService
