#include "headless/HeadlessEntry.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <iterator>

#include "foundation/Text.h"
#include "headless/DiagnosticModes.h"
#include "headless/StartMessages.h"
#include "headless/cli/CLI.h"
#include "headless/mcp/MCPServer.h"

namespace brinquell::HeadlessEntry {

namespace {

bool has(const std::vector<std::string>& args, const char* flag) {
    return std::find(args.begin() + (args.empty() ? 0 : 1), args.end(), flag) != args.end();
}

// The arguments that follow `flag`, up to the end.
std::vector<std::string> after(const std::vector<std::string>& args, const char* flag) {
    auto it = std::find(args.begin() + (args.empty() ? 0 : 1), args.end(), flag);
    if (it == args.end()) return {};
    return {std::next(it), args.end()};
}

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Whether a Wayland compositor can be reached: its socket named by WAYLAND_DISPLAY, or the one
// a client tries without it.
bool waylandReachable() {
    if (isSet("WAYLAND_DISPLAY")) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(runtime) / "wayland-0", ec);
}

// Whether the window program would find no display: the toolkit would abort with a message about
// its platform plugins. Only the platforms that need a display server are judged (X11, Wayland);
// any other one the toolkit is asked for ("offscreen", say) is left to it.
bool displayMissing(const std::vector<std::string>& args) {
    std::string platforms;
    for (std::size_t i = 1; i + 1 < args.size(); ++i)
        if (args[i] == "-platform" || args[i] == "--platform") platforms = args[i + 1];
    if (platforms.empty() && isSet("QT_QPA_PLATFORM")) platforms = std::getenv("QT_QPA_PLATFORM");
    const bool x11 = isSet("DISPLAY");
    if (platforms.empty()) return !x11 && !waylandReachable();
    // Alternatives are separated by ";", options follow the name after ":".
    for (auto choice : text::split(platforms, ';')) {
        const std::string_view name = text::trimWhitespace(choice.substr(0, choice.find(':')));
        if (name == "xcb") {
            if (x11) return false;
        } else if (text::startsWith(name, "wayland")) {
            if (waylandReachable()) return false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<int> run(const std::vector<std::string>& args) {
    // A child that exits before reading its input must never end this process.
    std::signal(SIGPIPE, SIG_IGN);

    // "--cli" wins over every other mode; it reads no settings and no keyring on its way in.
    if (auto status = CLI::runIfRequested(args)) return status;
    if (auto status = MCPServer::runIfRequested(args)) return status;

    if (has(args, "--archive")) {
        int status = DiagnosticModes::archive();
        std::fflush(stdout);
        return status;
    }
    if (has(args, "--handover-test")) return DiagnosticModes::handoverTest(after(args, "--handover-test"));
    if (has(args, "--incremental-test")) return DiagnosticModes::incrementalTest(after(args, "--incremental-test"));
    if (has(args, "--selftest")) return DiagnosticModes::selfTest(after(args, "--selftest"));

    if (displayMissing(args)) {
        StartMessages::print(StartMessages::noDisplay());
        return 1;
    }
    return std::nullopt;
}

}  // namespace brinquell::HeadlessEntry
