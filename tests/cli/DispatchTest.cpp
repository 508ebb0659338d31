// Which mode the entry runs when several options meet, with no display at all: the headless and
// diagnostic modes end before any window object exists.
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace brinquell {
namespace {

struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* outContains;  // in standard output
    const char* errContains;  // in standard error
    const char* absent;       // in neither
};

class Dispatch : public ::testing::TestWithParam<Case> {};

TEST_P(Dispatch, RunsTheModeThatTakesPrecedence) {
    const Case& c = GetParam();
    test::TempDir base;
    test::isolateEnvironment(base.path());
    std::vector<std::string> argv{test::brinquellExe().string()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // A platform that cannot start here: a mode that reached for a window would fail.
    const std::vector<std::string> env{"HOME=" + (base.path() / "home").string(),
                                       "XDG_CONFIG_HOME=" + (base.path() / "config").string(),
                                       "XDG_DATA_HOME=" + (base.path() / "xdg-data").string(),
                                       "BRINQUELL_DATA_DIR=" + (base.path() / "data").string(),
                                       "QT_QPA_PLATFORM=xcb", "DISPLAY=", "WAYLAND_DISPLAY="};
    auto r = test::runProcess(argv, env);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    if (*c.outContains) EXPECT_NE(r.out.find(c.outContains), std::string::npos) << r.out;
    if (*c.errContains) EXPECT_NE(r.err.find(c.errContains), std::string::npos) << r.err;
    if (*c.absent) {
        EXPECT_EQ(r.out.find(c.absent), std::string::npos) << r.out;
        EXPECT_EQ(r.err.find(c.absent), std::string::npos) << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Dispatch,
    ::testing::Values(
        Case{"CliBeforeArchive", {"--cli", "hilfe", "--archive"}, 0, "kette", "", "Sessions im Archiv"},
        // The MCP server reads its input to the end (here: none at once) and writes nothing else.
        Case{"CliBeforeMcp", {"--cli", "hilfe", "--mcp"}, 0, "kette", "", "MCP-Server"},
        Case{"McpBeforeArchive", {"--mcp", "--archive"}, 0, "", "Brinquell MCP-Server bereit (stdio).", "Sessions im Archiv"},
        Case{"OnlyTheExactMcpOption", {"--mcpx", "--archive"}, 0, "Sessions im Archiv", "", "MCP-Server"},
        Case{"ArchiveBeforeSelfTest", {"--archive", "--selftest"}, 0, "Sessions im Archiv", "", "Aufruf"},
        Case{"HandoverTestBeforeTheOthers",
             {"--selftest", "--incremental-test", "x.jsonl", "--handover-test"}, 2, "",
             "--handover-test DATEI", "--incremental-test DATEI"},
        Case{"IncrementalTestBeforeSelfTest", {"--selftest", "--incremental-test"}, 2, "",
             "--incremental-test DATEI", ""}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brinquell
