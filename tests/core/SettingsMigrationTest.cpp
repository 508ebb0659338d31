/*
 * Runs SettingsMigration::run on real files in a temporary folder and checks what the program's
 * own settings hold afterwards. The path is from the former file to the own one: listed keys
 * absent there are copied with their type, values already there win, and a flag is written that
 * ends all later runs. Each test builds its own Files, so nothing carries over.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsMigration.h"

using namespace brinquell;

namespace {

// Members are built in the order written, so dir must stay first: both settings paths are made
// from it.
struct Files {
    test::TempDir dir;
    SettingsFile own{dir / "settings.json"};
    SettingsFile former{dir / "former.json"};
};

}  // namespace

TEST(SettingsMigration, CopiesAbsentKeysKeepsOwnValuesAndSetsTheFlag) {
    Files f;
    f.own.setString("aiModel", "claude-haiku-5-5");
    f.former.setString("aiModel", "claude-sonnet-5-5");
    f.former.setNumber("fontSize", 17.5);
    f.former.setBool("serifFont", true);
    f.former.setString("cliPath", "/opt/claude");
    f.former.setString("somethingElse", "not carried");

    SettingsMigration::run(f.own, f.former);

    EXPECT_EQ(f.own.string("aiModel"), "claude-haiku-5-5");  // own value kept
    EXPECT_EQ(f.own.number("fontSize"), 17.5);                // same type
    EXPECT_EQ(f.own.boolean("serifFont"), true);
    EXPECT_EQ(f.own.string("cliPath"), "/opt/claude");
    EXPECT_FALSE(f.own.contains("somethingElse"));            // only the listed keys
    EXPECT_FALSE(f.own.contains("showThinking"));             // absent from both stays absent
    EXPECT_EQ(f.own.boolean("migratedFromTalkarchivist"), true);
}

TEST(SettingsMigration, RunsOnceOnly) {
    Files f;
    SettingsMigration::run(f.own, f.former);
    // The first run already set the flag although it found nothing to copy, so this later key is
    // ignored.
    f.former.setString("aiBackend", "api");  // gained after the first start
    SettingsMigration::run(f.own, f.former);
    EXPECT_FALSE(f.own.contains("aiBackend"));
}

TEST(SettingsMigration, MissingFormerFileStillSetsTheFlag) {
    Files f;
    SettingsMigration::run(f.own, f.former);
    EXPECT_EQ(f.own.boolean("migratedFromTalkarchivist"), true);
    EXPECT_FALSE(f.own.contains("aiModel"));
    // Reading a missing former file must not create it.
    EXPECT_FALSE(std::filesystem::exists(f.dir / "former.json"));
}

TEST(SettingsMigration, AFalseFlagDoesNotStopIt) {
    Files f;
    // The flag's value decides, not its presence.
    f.own.setBool("migratedFromTalkarchivist", false);
    f.former.setString("codeProjectsPath", "~/elsewhere");
    SettingsMigration::run(f.own, f.former);
    EXPECT_EQ(f.own.string("codeProjectsPath"), "~/elsewhere");
}
