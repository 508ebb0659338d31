// Which mode the entry runs when several options meet, with no display at all: the headless and
// diagnostic modes end before any window object exists.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "foundation/Text.h"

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

// The case's name stands for it in test listings (not its bytes).
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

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
    if (*c.outContains) { EXPECT_NE(r.out.find(c.outContains), std::string::npos) << r.out; }
    if (*c.errContains) { EXPECT_NE(r.err.find(c.errContains), std::string::npos) << r.err; }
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

// The environment of a run with no display and fresh folders below `base`.
std::vector<std::string> headlessEnvironment(const std::filesystem::path& base) {
    return {"HOME=" + (base / "home").string(), "XDG_CONFIG_HOME=" + (base / "config").string(),
            "XDG_DATA_HOME=" + (base / "xdg-data").string(), "BRINQUELL_DATA_DIR=" + (base / "data").string(),
            "DISPLAY=", "WAYLAND_DISPLAY="};
}

// The headless modes start without the window's libraries, and without those that only some
// runs need (HTTP, secret store, ZIP): the dynamic loader's own account of what it mapped names
// none of them.
TEST(DispatchLibraries, HeadlessModesMapNoQtLibrary) {
    const std::vector<std::vector<std::string>> modes{{"--cli", "hilfe"}, {"--archive"}};
    for (const auto& mode : modes) {
        test::TempDir base;
        std::vector<std::string> argv{test::brinquellExe().string()};
        argv.insert(argv.end(), mode.begin(), mode.end());
        auto env = headlessEnvironment(base.path());
        env.push_back("LD_DEBUG=libs");
        auto r = test::runProcess(argv, env);
        EXPECT_EQ(r.status, 0) << mode.front() << r.err;
        // The loader did report: the C library is always among what it found.
        EXPECT_NE(r.err.find("find library=libc.so.6"), std::string::npos) << mode.front() << r.err;
        for (const char* library : {"libQt6", "libcurl", "libsecret", "libarchive"})
            EXPECT_EQ(r.err.find(library), std::string::npos) << mode.front() << " " << library << r.err;
    }
}

// Without a headless option the executable opens the window module and starts Qt: a platform
// that does not exist stops it in Qt's start, past the module's loading.
TEST(DispatchLibraries, WindowModeLoadsTheWindowModule) {
    test::TempDir base;
    auto env = headlessEnvironment(base.path());
    env.push_back("QT_QPA_PLATFORM=brinquell-no-such-platform");
    auto r = test::runProcess({test::brinquellExe().string()}, env);
    EXPECT_NE(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.err.find("brinquell-no-such-platform"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Fensterprogramm"), std::string::npos) << r.err;
}

// Where no display can be reached, the window program says so and names the way to the command
// line, instead of ending in the toolkit's abort.
TEST(DispatchLibraries, WithoutADisplayTheWindowPointsToTheCommandLine) {
    struct Case {
        const char* name;
        std::vector<std::string> env;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"no platform chosen", {"QT_QPA_PLATFORM"}, {}},
        {"no platform, asked for help", {"QT_QPA_PLATFORM"}, {"--help"}},
        {"X11 chosen", {"QT_QPA_PLATFORM=xcb"}, {}},
        {"Wayland chosen", {"QT_QPA_PLATFORM=wayland"}, {}},
        {"X11 then Wayland", {"QT_QPA_PLATFORM=xcb;wayland"}, {}},
        {"chosen on the command line", {"QT_QPA_PLATFORM=offscreen"}, {"-platform", "xcb"}},
    };
    for (const auto& c : cases) {
        test::TempDir base;
        auto env = headlessEnvironment(base.path());
        std::filesystem::create_directories(base.path() / "runtime");
        env.push_back("XDG_RUNTIME_DIR=" + (base.path() / "runtime").string());
        env.insert(env.end(), {"LANG=de_DE.UTF-8", "LANGUAGE", "LC_ALL", "LC_MESSAGES"});
        env.insert(env.end(), c.env.begin(), c.env.end());
        std::vector<std::string> argv{test::brinquellExe().string()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto r = test::runProcess(argv, env);
        EXPECT_EQ(r.status, 1) << c.name << "\n" << r.err;
        EXPECT_NE(r.err.find("Kein Bildschirm gefunden"), std::string::npos) << c.name << "\n" << r.err;
        EXPECT_NE(r.err.find("brinquell --cli hilfe"), std::string::npos) << c.name << "\n" << r.err;
        EXPECT_EQ(r.err.find("Reinstalling"), std::string::npos) << c.name << "\n" << r.err;
    }
}

// The message speaks the interface language (the stored choice, else the system's) and names the
// command line as the user can run it: by its name where the PATH finds this program under it
// first, else by its full path.
TEST(DispatchLibraries, TheNoDisplayMessageSpeaksTheInterfaceLanguageAndNamesARunnableCommand) {
    namespace fs = std::filesystem;
    const std::string exe = fs::canonical(test::brinquellExe()).string();
    const auto german = [](const std::string& command) {
        return "Kein Bildschirm gefunden: Das Fenster von Brinquell braucht eine grafische Sitzung (DISPLAY oder "
               "WAYLAND_DISPLAY).\nDie Befehlszeile erreichst du ohne Bildschirm mit \u201E" +
               command + " --cli hilfe\u201C.\n";
    };
    const auto english = [](const std::string& command) {
        return "No display found: Brinquell's window needs a graphical session (DISPLAY or WAYLAND_DISPLAY).\n"
               "Without a display, use the command line: \u201C" + command + " --cli hilfe\u201D.\n";
    };
    struct Case {
        const char* name;
        std::vector<std::string> env;
        const char* settings;   // the settings file's text, or null
        std::string path;       // "{bin}": a folder holding a link to the program by its name,
                                // "{other}": one holding another program of that name
        std::string says;
    };
    const Case cases[] = {
        {"German system, not on the PATH", {"LANG=de_DE.UTF-8"}, nullptr, "/usr/bin:/bin", german(exe)},
        {"German system, on the PATH", {"LANG=de_DE.UTF-8"}, nullptr, "/usr/bin:{bin}", german("brinquell")},
        {"English system, on the PATH", {"LANG=en_US.UTF-8"}, nullptr, "{bin}:/usr/bin", english("brinquell")},
        {"English messages", {"LANG=de_DE.UTF-8", "LC_MESSAGES=en_GB.UTF-8"}, nullptr, "/bin", english(exe)},
        {"first entry of LANGUAGE", {"LANGUAGE=fr:en:de", "LANG=de_DE.UTF-8"}, nullptr, "/bin", english(exe)},
        {"English chosen", {"LANG=de_DE.UTF-8"}, R"({"AppleLanguages": ["en"]})", "/bin", english(exe)},
        {"German chosen", {"LANG=en_US.UTF-8"}, R"({"AppleLanguages": ["de"]})", "/bin", german(exe)},
        {"another program of the name first", {"LANG=de_DE.UTF-8"}, nullptr, "{other}:{bin}", german(exe)},
    };
    for (const auto& c : cases) {
        test::TempDir base;
        auto env = headlessEnvironment(base.path());
        fs::create_directories(base.path() / "runtime");
        env.insert(env.end(), {"XDG_RUNTIME_DIR=" + (base.path() / "runtime").string(), "QT_QPA_PLATFORM", "LANGUAGE",
                               "LC_ALL", "LC_MESSAGES"});
        env.insert(env.end(), c.env.begin(), c.env.end());
        const fs::path bin = base.path() / "bin", other = base.path() / "other";
        fs::create_directories(bin);
        fs::create_symlink(exe, bin / "brinquell");
        test::writeFile(other / "brinquell", "#!/bin/sh\necho anders\n");
        fs::permissions(other / "brinquell", fs::perms::owner_all);
        env.push_back("PATH=" + text::replaceAll(text::replaceAll(c.path, "{bin}", bin.string()), "{other}",
                                                 other.string()));
        if (c.settings) test::writeFile(base.path() / "config" / "brinquell" / "settings.json", c.settings);
        auto r = test::runProcess({test::brinquellExe().string()}, env);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err, c.says) << c.name;
    }
}

}  // namespace
}  // namespace brinquell
