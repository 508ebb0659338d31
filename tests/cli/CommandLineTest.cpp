// `brinquell --cli`, the real executable: standard output, standard error and the exit status,
// compared byte for byte, with a throw-away home and a fixed time zone.
#include <gtest/gtest.h>

#include "FixtureHome.h"
#include "TestSupport.h"
#include "headless/cli/CLI.h"

namespace brinquell {
namespace {

using test::FixtureHome;

struct CommandLineTest : ::testing::Test {
    test::TempDir tmp;
    FixtureHome home{tmp.path()};

    test::ProcessResult cli(std::vector<std::string> args, std::vector<std::string> extraEnv = {}) {
        args.insert(args.begin(), test::brinquellExe().string());
        auto env = home.env();
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        return test::runProcess(args, env);
    }
    std::string usage() const { return std::string(CLI::usage()) + "\n"; }
};

TEST_F(CommandLineTest, PrintsTheUsage) {
    std::string text = usage();
    EXPECT_EQ(text.size(), 1548u);   // 1547 bytes of usage and a line feed
    const std::vector<std::vector<std::string>> calls{
        {"--cli"}, {"--cli", "hilfe"}, {"--cli", "help"}, {"--cli", "--help"}, {"--cli", "-h"},
        {"--irgendwas", "--cli"}, {"--cli", "hilfe", "--json", "x"},
    };
    for (const auto& args : calls) {
        auto r = cli(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, text);
        EXPECT_EQ(r.err, "");
    }
    // Nothing of the window program starts on the way: no Qt plugin is loaded (Qt would report it
    // on standard error), and no settings file is read, migrated or written.
    test::writeFile(home.config / "org.talkarchivist.Talkarchivist.json", R"({"aiModel":"x"})");
    auto quiet = cli({"--cli", "hilfe"}, {"QT_DEBUG_PLUGINS=1", "QT_QPA_PLATFORM=xcb"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_FALSE(std::filesystem::exists(home.config / "brinquell"));

    // "--cli" wins over the other modes wherever it stands.
    auto r = cli({"--archive", "--cli", "hilfe"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, text);
}

TEST_F(CommandLineTest, UnknownCommandsExitTwo) {
    for (std::string command : {"KETTE", "Kette", "--cli", "verlauf2"}) {
        auto r = cli({"--cli", command, "abcd"});
        EXPECT_EQ(r.status, 2) << command;
        EXPECT_EQ(r.err, "Unbekannter Befehl „" + command + "“.\n\n") << command;
        EXPECT_EQ(r.out, usage()) << command;
    }
}

TEST_F(CommandLineTest, MissingSessionIdRepeatsTheUsageOnStandardError) {
    for (std::string command : {"kette", "verlauf", "uebergabe", "übergabe"}) {
        auto r = cli({"--cli", command});
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_EQ(r.out, "") << command;
        EXPECT_EQ(r.err, "Fehler: Session-ID fehlt.\n\n" + usage()) << command;
    }
    auto r = cli({"--cli", "suche"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Fehler: Suchbegriff fehlt.\n\n" + usage());
    // A valued option takes "--json" as its value, so "abcd" is still the session id; "-x" with one
    // dash is a positional argument.
    EXPECT_EQ(cli({"--cli", "kette", "--ohne", "abcd"}).err, "Fehler: Session-ID fehlt.\n\n" + usage());
    EXPECT_NE(cli({"--cli", "kette", "-x"}).err, "Fehler: Session-ID fehlt.\n\n" + usage());
}

TEST_F(CommandLineTest, DecomposedUmlautReachesTheSameCommand) {
    auto precomposed = cli({"--cli", "übergabe", "abcd"});
    auto decomposed = cli({"--cli", "u\xCC\x88" "bergabe", "abcd"});
    auto plain = cli({"--cli", "uebergabe", "abcd"});
    EXPECT_EQ(decomposed.status, plain.status);
    EXPECT_EQ(decomposed.out, plain.out);
    EXPECT_EQ(decomposed.err, plain.err);
    EXPECT_EQ(precomposed.err, plain.err);
    EXPECT_NE(plain.status, 2);
}

}  // namespace
}  // namespace brinquell
