/*
 * Builds the texts for a start that opens no window and sends them to standard error. Each message
 * is put together in German and English, and the app language picks one. The text for a missing
 * display also needs a command the user can type, so the running executable is looked up and
 * compared with what the shell would find on PATH.
 */
#include "headless/StartMessages.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "claude/AppLanguage.h"
#include "foundation/Concat.h"
#include "foundation/Text.h"
#include "headless/cli/CLI.h"

namespace brinquell::StartMessages {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kName = "brinquell";

// Characters a shell takes as they are in a word.
bool plainForShell(std::string_view s) {
    for (char c : s) {
        // Only ASCII is listed, so a path with an umlaut, a space or a "~" gets quoted.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           std::string_view("/._+-@%:,=").find(c) != std::string_view::npos;
        if (!plain) return false;
    }
    // An empty word is not plain: unquoted it would vanish from the command line, so forShell
    // turns it into ''.
    return !s.empty();
}

std::string forShell(std::string_view s) {
    if (plainForShell(s)) return std::string(s);
    // Nothing can be escaped inside single quotes, so each one in the text closes the quotes, adds
    // an escaped quote and opens them again: it's becomes 'it'\''s'.
    return text::concat({"'", text::replaceAll(s, "'", "'\\''"), "'"});
}

// This program as the user would call it.
std::string command() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable link there is no path to compare or print, so the bare name has to do.
    if (ec) return std::string(kName);
    // A program replaced while it runs is named " (deleted)" by the kernel.
    constexpr std::string_view kDeleted = " (deleted)";
    if (text::endsWith(self.string(), kDeleted)) {
        const std::string s = self.string();
        self = s.substr(0, s.size() - kDeleted.size());
    }
    const char* path = std::getenv("PATH");
    return commandName(self, path ? path : "");
}

std::string inLanguage(std::string german, std::string english) {
    return AppLanguage::isEnglish() ? english : german;
}

}  // namespace

std::string commandName(const fs::path& self, std::string_view path) {
    // The entries are tried in order, because the shell runs the first match.
    for (std::string_view entry : text::split(path, ':')) {
        // An empty entry is the current folder, as for the shell.
        const fs::path candidate = fs::path(entry.empty() ? std::string(".") : std::string(entry)) / kName;
        std::error_code ec;
        // A folder or a file without execute permission does not end the search; the next entry
        // gets its turn.
        if (!fs::is_regular_file(candidate, ec) || ::access(candidate.c_str(), X_OK) != 0) continue;
        // This compares the files themselves, not their paths, so a symbolic link named brinquell
        // that leads to `self` counts as this program.
        if (fs::equivalent(candidate, self, ec)) return std::string(kName);
        break;   // the shell would run this other program
    }
    return forShell(self.string());
}

std::string noDisplay() {
    const std::string line = command() + " --cli hilfe";
    return inLanguage("Kein Bildschirm gefunden: Das Fenster von Brinquell braucht eine grafische Sitzung "
                      "(DISPLAY oder WAYLAND_DISPLAY).\nDie Befehlszeile erreichst du ohne Bildschirm mit \u201E" +
                          line + "\u201C.",
                      "No display found: Brinquell's window needs a graphical session (DISPLAY or "
                      "WAYLAND_DISPLAY).\nWithout a display, use the command line: \u201C" +
                          line + "\u201D.");
}

std::string handedOver(const fs::path& dataFolder) {
    return inLanguage("Brinquell l\u00E4uft schon mit dem Datenordner " + dataFolder.string() +
                          "; sein Fenster wurde nach vorn geholt.",
                      "Brinquell is already running with the data folder " + dataFolder.string() +
                          "; its window was brought to the front.");
}

std::string notAnswering(const fs::path& dataFolder) {
    return inLanguage("Brinquell l\u00E4uft schon mit dem Datenordner " + dataFolder.string() +
                          ", antwortet aber nicht.",
                      "Brinquell is already running with the data folder " + dataFolder.string() +
                          " but does not answer.");
}

void print(std::string_view message) { CLI::note(message); }

}  // namespace brinquell::StartMessages
