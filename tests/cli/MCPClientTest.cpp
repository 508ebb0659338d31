// The MCP server driven by the official MCP client library (npm, pinned by the lock file in
// tests/mcp-client), installed into the build folder on first use. Skips when Node.js is missing
// or npm cannot reach its registry.
#include <gtest/gtest.h>

#include <filesystem>

#include "SearchScene.h"
#include "TestSupport.h"
#include "foundation/Text.h"

using namespace brinquell;
using namespace brinquell::test;
namespace fs = std::filesystem;

namespace {

bool looksLikeNetworkTrouble(const std::string& output) {
    for (const char* marker : {"ENOTFOUND", "EAI_AGAIN", "ECONNREFUSED", "ECONNRESET", "ETIMEDOUT", "ENETUNREACH",
                               "EHOSTUNREACH", "network", "socket hang up", "proxy"})
        if (output.find(marker) != std::string::npos) return true;
    return false;
}

// Copies the client into the build folder and installs what its lock file pins, unless that
// very lock file was installed already. Gives the reason to skip, if any.
std::optional<std::string> install(const fs::path& source, const fs::path& target) {
    fs::create_directories(target);
    for (const char* name : {"package.json", "client.mjs"})
        fs::copy_file(source / name, target / name, fs::copy_options::overwrite_existing);
    const std::string lock = readFile(source / "package-lock.json");
    const fs::path stamp = target / "installed-package-lock.json";
    if (fs::exists(stamp) && readFile(stamp) == lock && fs::exists(target / "node_modules/@modelcontextprotocol/sdk"))
        return std::nullopt;
    writeFile(target / "package-lock.json", lock);
    fs::remove(stamp);
    auto r = runProcess({"/usr/bin/env", "npm", "ci", "--no-audit", "--no-fund", "--loglevel=error"}, {}, {}, target);
    if (r.status != 0) {
        if (looksLikeNetworkTrouble(r.out + r.err)) return "npm could not reach its registry: " + r.err;
        ADD_FAILURE() << "npm ci failed:\n" << r.out << r.err;
        return "npm ci failed";
    }
    writeFile(stamp, lock);
    return std::nullopt;
}

}  // namespace

TEST(MCPClientTest, OfficialClientAcceptsEveryAnswer) {
    if (runProcess({"/bin/sh", "-c", "command -v node && command -v npm"}).status != 0)
        GTEST_SKIP() << "Node.js and npm are not installed (scripts/install-deps.sh installs them).";
    const fs::path clientDir(BRINQUELL_MCP_CLIENT_DIR);
    if (auto reason = install(BRINQUELL_MCP_CLIENT_SOURCE, clientDir)) GTEST_SKIP() << *reason;

    TempDir dir;
    FixtureHome home(dir.path());
    SearchScene scene = populateSearch(home);
    auto r = runProcess({"/usr/bin/env", "node", (clientDir / "client.mjs").string(), brinquellExe().string(),
                         "strasse", scene.main},
                        home.env());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(text::startsWith(r.out, "initialized brinquell ")) << r.out;
    for (const char* step : {"tools search_sessions,read_session,session_chain\n", "search_sessions ok ",
                             "read_session ok ", "session_chain ok ", "error ok\n", "ping ok\n"})
        EXPECT_NE(r.out.find(step), std::string::npos) << step << "\n" << r.out << r.err;
}
