/*
 * Runs BackgroundService against a scripted `systemctl`, so its behaviour shows in two places: the
 * command lines the script logs and the unit files left in a temporary folder. The fixture's SetUp
 * installs the script and fills `places`, which the tests pass to each call and change to play a
 * moved program or absent templates. A test that needs a failing verb rewrites the script before
 * it makes the call. Reading the log also deletes it, so a comparison covers just the calls since
 * the previous reading. The last two tests need no script: they check the unit text, the standard
 * folders and the setting.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <sstream>

#include "TestSupport.h"
#include "platform/BackgroundService.h"
#include "platform/SettingsFile.h"

namespace brinquell {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
public:
    void set(const char* name, const std::string& value) {
        // Only the first call for a name saves the old value; a second one would otherwise save
        // the test's own value and restore that.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // The text is copied because setenv may invalidate the pointer from getenv. An unset
            // variable is kept as nullopt, which the destructor turns into unsetenv rather than an
            // empty value.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvGuard() {
        for (auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

fs::path sourceTemplates() { return fs::path(BRINQUELL_FIXTURES_DIR) / ".." / ".." / "resources" / "systemd"; }

// A stand-in `systemctl` first in PATH: it records its arguments, one call a line, and keeps
// the timer's state in a file.
struct BackgroundServiceFixture : ::testing::Test {
    // Must stay above `log` and `state`: members are initialised in declaration order, and both
    // paths are built from it.
    TempDir tmp;
    EnvGuard env;
    fs::path log = tmp / "calls.log";
    fs::path state = tmp / "state";
    BackgroundService::Places places;

    void SetUp() override {
        fs::path bin = tmp / "bin";
        writeStandIn(bin / "systemctl", "");
        // The old PATH stays behind the script's folder because the script itself needs `cat`.
        env.set("PATH", bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
        // The first folder does not exist, so the templates are found only if the search goes on
        // to the second.
        places.templateDirectories = {tmp / "not-installed", sourceTemplates()};
        places.unitDirectory = tmp / "config" / "systemd" / "user";
        // The blank in the path makes missing quotes in ExecStart visible.
        places.executable = "/opt/Brin quell/bin/brinquell";
    }

    // `extra` runs first and may end the script (a failing verb).
    void writeStandIn(const fs::path& file, const std::string& extra) {
        // `$1` is `--user`, so the verb is `$2`. Without a state file, `is-enabled` prints
        // "disabled" and exits 1; after `enable` it prints "enabled" and exits 0. Verbs without a
        // branch, such as `daemon-reload`, just succeed. The log line is written before `extra`,
        // so a call that `extra` makes fail is recorded too.
        writeFile(file, "#!/bin/sh\n"
                        "echo \"$*\" >> '" + log.string() + "'\n" + extra +
                        "case \"$2\" in\n"
                        "  show) exit 0 ;;\n"
                        "  is-enabled) s=$(cat '" + state.string() + "' 2>/dev/null || echo disabled); echo \"$s\";"
                        " [ \"$s\" = enabled ]; exit $? ;;\n"
                        "  enable) echo enabled > '" + state.string() + "' ;;\n"
                        "  disable) echo disabled > '" + state.string() + "' ;;\n"
                        "esac\n"
                        "exit 0\n");
        fs::permissions(file, fs::perms::owner_all);
    }

    std::vector<std::string> takeCalls() {
        std::vector<std::string> calls;
        std::istringstream in(readFile(log));
        for (std::string line; std::getline(in, line);) calls.push_back(line);
        fs::remove(log);
        return calls;
    }
};

const std::string timer = "org.brinquell.Brinquell.archiver.timer";

TEST_F(BackgroundServiceFixture, SwitchingOnAndOffWritesTheUnitsAndCallsSystemctl) {
    EXPECT_TRUE(BackgroundService::isAvailable(places));
    // Drops what isAvailable logged, so the next comparison starts with the calls of apply.
    takeCalls();

    EXPECT_EQ(BackgroundService::apply(true, places), std::nullopt);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"--user show --property=Version", "--user is-enabled " + timer,
                                                     "--user daemon-reload", "--user enable --now " + timer}));
    std::string service = readFile(places.unitDirectory / "org.brinquell.Brinquell.archiver.service");
    // The line breaks on both sides make this match a whole line, so nothing may stand before
    // ExecStart or after `--archive`.
    EXPECT_NE(service.find("\nExecStart=\"/opt/Brin quell/bin/brinquell\" --archive\n"), std::string::npos) << service;
    EXPECT_EQ(readFile(places.unitDirectory / timer), readFile(sourceTemplates() / timer));

    // Already enabled for this executable: only asked, nothing changed.
    EXPECT_EQ(BackgroundService::apply(true, places), std::nullopt);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"--user show --property=Version", "--user is-enabled " + timer}));

    // Moved executable: the units are written anew.
    places.executable = "/usr/bin/brinquell";
    EXPECT_EQ(BackgroundService::apply(true, places), std::nullopt);
    // The script still answers "enabled" here, so the four calls show that a changed program path
    // alone is enough to write, reload and enable again.
    EXPECT_EQ(takeCalls().size(), 4u);
    EXPECT_NE(readFile(places.unitDirectory / "org.brinquell.Brinquell.archiver.service")
                  .find("ExecStart=\"/usr/bin/brinquell\" --archive"),
              std::string::npos);

    EXPECT_EQ(BackgroundService::apply(false, places), std::nullopt);
    // The timer is disabled before the reload, while systemd still knows the unit.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"--user show --property=Version", "--user is-enabled " + timer,
                                                     "--user disable --now " + timer, "--user daemon-reload"}));
    EXPECT_FALSE(fs::exists(places.unitDirectory / timer));
    EXPECT_FALSE(fs::exists(places.unitDirectory / "org.brinquell.Brinquell.archiver.service"));

    EXPECT_EQ(BackgroundService::apply(false, places), std::nullopt);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"--user show --property=Version", "--user is-enabled " + timer}));
}

TEST_F(BackgroundServiceFixture, WithoutInstalledTemplatesNothingIsCalled) {
    places.templateDirectories = {tmp / "not-installed"};
    EXPECT_FALSE(BackgroundService::isAvailable(places));
    EXPECT_EQ(BackgroundService::apply(true, places), std::nullopt);
    EXPECT_EQ(BackgroundService::apply(false, places), std::nullopt);
    // The script creates the log on its first call, so a missing log proves that it never ran.
    EXPECT_FALSE(fs::exists(log));
    EXPECT_FALSE(fs::exists(places.unitDirectory));
}

TEST_F(BackgroundServiceFixture, WithoutAUserManagerNothingChanges) {
    writeStandIn(tmp / "bin" / "systemctl",
                 "[ \"$2\" = show ] && { echo 'Failed to connect to bus: No medium found' >&2; exit 1; }\n");
    EXPECT_FALSE(BackgroundService::isAvailable(places));
    takeCalls();
    // A missing user manager is not reported as an error: apply returns nullopt, as on success,
    // after the single `show` call.
    EXPECT_EQ(BackgroundService::apply(true, places), std::nullopt);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"--user show --property=Version"}));
    EXPECT_FALSE(fs::exists(places.unitDirectory));
}

TEST_F(BackgroundServiceFixture, SystemctlErrorTextIsReturned) {
    writeStandIn(tmp / "bin" / "systemctl",
                 "[ \"$2\" = enable ] && { echo 'Failed to enable unit: Access denied' >&2; exit 1; }\n");
    // The expected text has no line break although `echo` writes one, so the error output must
    // come back trimmed.
    EXPECT_EQ(BackgroundService::apply(true, places), "Failed to enable unit: Access denied");
}

TEST_F(BackgroundServiceFixture, StatusOfTheAgent) {
    using S = BackgroundService::AgentStatus;
    struct Case {
        const char* name;
        std::string extra;  // script lines that run before the stand-in's own answers
        S expected;
    };
    const std::vector<Case> cases{
        {"enabled", "", S::enabled},
        {"not installed", "[ \"$2\" = is-enabled ] && { echo not-found; exit 1; }\n", S::notInstalled},
        {"switched off", "[ \"$2\" = is-enabled ] && { echo disabled; exit 1; }\n", S::notInstalled},
        {"no user manager", "[ \"$2\" = show ] && { echo 'Failed to connect to bus' >&2; exit 1; }\n", S::noUserManager},
        {"last run failed", "[ \"$2\" = is-failed ] && { echo active; echo failed; exit 0; }\n", S::failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, so `is-enabled` succeeds unless the case's own lines answer
        // first.
        writeFile(state, "enabled\n");
        // `c.extra` comes before the default `is-failed` answer and exits first when it handles
        // that verb. In "last run failed" it prints "active" and "failed" with exit code 0; the
        // other cases would get "inactive" and exit code 1.
        writeStandIn(tmp / "bin" / "systemctl",
                     c.extra + "[ \"$2\" = is-failed ] && { echo active; echo inactive; exit 1; }\n");
        EXPECT_EQ(BackgroundService::status(places), c.expected);
    }
}

// The settings tell when the written unit starts a program that is gone (a cleaned build
// folder): the path is read back from the unit as it was written, whatever its characters.
TEST_F(BackgroundServiceFixture, TheUnitsProgramIsReadBackAndCheckedToExist) {
    // No unit has been written yet, and that counts as nothing missing.
    EXPECT_EQ(BackgroundService::unitProgram(places), std::nullopt);
    EXPECT_EQ(BackgroundService::missingUnitProgram(places), std::nullopt);
    // The second name holds characters that systemd treats specially in ExecStart (percent sign,
    // dollar, quotation mark, backslash), so reading back must undo each escape.
    for (std::string name : {"brinquell", "100% $HOME \"b\" \\x"}) {
        SCOPED_TRACE(name);
        const fs::path program = tmp / "build dir" / name;
        writeFile(program, "#!/bin/sh\n");
        fs::permissions(program, fs::perms::owner_all);
        places.executable = program;
        // The checks below read the unit written here, so a failure ends the test. In the second
        // round the timer is already enabled, and the new path causes the rewrite.
        ASSERT_EQ(BackgroundService::apply(true, places), std::nullopt);
        EXPECT_EQ(BackgroundService::unitProgram(places), program);
        EXPECT_EQ(BackgroundService::missingUnitProgram(places), std::nullopt);

        fs::permissions(program, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(BackgroundService::missingUnitProgram(places), program) << "not executable";
        fs::remove_all(tmp / "build dir");
        EXPECT_EQ(BackgroundService::missingUnitProgram(places), program) << "folder cleaned";
        // A folder normally carries execute bits as well, so checking permissions alone would
        // accept it.
        fs::create_directories(program);
        EXPECT_EQ(BackgroundService::missingUnitProgram(places), program) << "a folder is no program";
        fs::remove_all(tmp / "build dir");
    }
    // A unit written by hand with another form is not ours to judge.
    writeFile(places.unitDirectory / "org.brinquell.Brinquell.archiver.service",
              "[Service]\nExecStart=/usr/bin/env brinquell --archive\n");
    EXPECT_EQ(BackgroundService::missingUnitProgram(places), std::nullopt);
}

TEST(BackgroundServiceUnits, ExecutablePathIsQuotedForSystemd) {
    std::string tpl = "[Service]\nExecStart=@BRINQUELL_EXECUTABLE@ --archive\n";
    struct Case {
        std::string path;
        // nullopt means that the path must be refused.
        std::optional<std::string> line;
    };
    // systemd expands `%` and `$`, so both are doubled: `100% sicher/$HOME` becomes `100%%
    // sicher/$$HOME`. Quotation marks and backslashes get a backslash in front. A line break is
    // refused because the rest of the path would become a directive of its own, here ExecStartPre.
    const Case cases[] = {
        {"/usr/bin/brinquell", "ExecStart=\"/usr/bin/brinquell\" --archive"},
        {"/home/u/100% sicher/$HOME/\"b\"\\x", R"(ExecStart="/home/u/100%% sicher/$$HOME/\"b\"\\x" --archive)"},
        {"/home/u/a\nExecStartPre=/bin/rm", std::nullopt},
        {"relative/brinquell", std::nullopt},
    };
    for (const auto& c : cases) {
        auto text = BackgroundService::serviceText(tpl, c.path);
        if (!c.line) {
            EXPECT_EQ(text, std::nullopt) << c.path;
        } else {
            // Compares the whole text, so the lines around the placeholder must survive unchanged.
            EXPECT_EQ(text, "[Service]\n" + *c.line + "\n") << c.path;
        }
    }
}

TEST(BackgroundServiceUnits, StandardPlacesAndTheWish) {
    TempDir tmp;
    EnvGuard env;
    // Has to come before standardPlaces, whose unit folder is derived from this variable.
    env.set("XDG_CONFIG_HOME", tmp.path().string());
    auto places = BackgroundService::standardPlaces();
    EXPECT_EQ(places.unitDirectory, tmp / "systemd" / "user");
    EXPECT_TRUE(places.executable.is_absolute());
    // Ends the test on an empty list, since front() would then be undefined.
    ASSERT_FALSE(places.templateDirectories.empty());
    EXPECT_EQ(places.templateDirectories.front(), fs::path(BRINQUELL_INSTALL_DATADIR) / "systemd");

    auto& settings = SettingsFile::standard();
    // Nothing has been set by this test yet, so this checks that the default is on.
    EXPECT_TRUE(BackgroundService::isWanted());
    settings.setBool("backgroundArchive", false);
    EXPECT_FALSE(BackgroundService::isWanted());
    // Only a JSON Boolean counts: anything else, a 0 or a "false" included, means on.
    for (const char* other : {"0", "1", "\"false\"", "null", "[]", "{}"}) {
        // Raw JSON is needed because setBool can store only the Boolean values.
        settings.setRawJson("backgroundArchive", other);
        EXPECT_TRUE(BackgroundService::isWanted()) << other;
    }
}

}  // namespace
}  // namespace brinquell
