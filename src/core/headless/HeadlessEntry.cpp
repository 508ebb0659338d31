#include "headless/HeadlessEntry.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iterator>

#include "headless/DiagnosticModes.h"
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
    return std::nullopt;
}

}  // namespace brinquell::HeadlessEntry
