#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>

#include "TestSupport.h"
#include "platform/SettingsFile.h"

namespace brinquell {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

fs::path writerProgram() { return fs::path(BRINQUELL_SUPPORT_BIN_DIR) / "settings_writer"; }

TEST(SettingsFileConcurrency, TwoProcessesWritingTheirOwnKeysLoseNothingAndSeeEachOther) {
    TempDir dir;
    const fs::path file = dir / "settings.json";
    const int count = 150;
    test::ProcessResult a, b;
    std::thread ta([&] { a = test::runProcess({writerProgram(), file, "a", "b", std::to_string(count)}); });
    std::thread tb([&] { b = test::runProcess({writerProgram(), file, "b", "a", std::to_string(count)}); });
    ta.join();
    tb.join();
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    // Each saw the other's last value through its own (cached) reads.
    EXPECT_NE(a.out.find(" 1\n"), std::string::npos) << a.out;
    EXPECT_NE(b.out.find(" 1\n"), std::string::npos) << b.out;

    SettingsFile check(file);
    int missing = 0;
    for (int i = 0; i < count; ++i) {
        for (const char* prefix : {"a", "b"}) {
            auto value = check.number(prefix + std::to_string(i));
            if (!value || *value != i) ++missing;
        }
    }
    EXPECT_EQ(missing, 0);
}

TEST(SettingsFileConcurrency, QuickSameSizeChangesByAnotherWriterAreSeen) {
    TempDir dir;
    SettingsFile writer(dir / "settings.json");
    SettingsFile reader(dir / "settings.json");
    for (int i = 0; i < 200; ++i) {
        const std::string value = std::to_string(i % 10);  // same size every time
        ASSERT_TRUE(writer.setString("key", value));
        ASSERT_EQ(reader.string("key"), value) << "round " << i;
    }
}

TEST(SettingsFileValues, KeepTheirTypesAndAreRemoved) {
    TempDir dir;
    SettingsFile s(dir / "cfg" / "settings.json");
    ASSERT_TRUE(s.setString("path", "~/x"));
    ASSERT_TRUE(s.setBool("flag", true));
    ASSERT_TRUE(s.setNumber("n", 2.5));
    ASSERT_TRUE(s.setStringList("list", {"a", "b"}));
    ASSERT_TRUE(s.setRawJson("raw", R"({"k":[1,2]})"));
    SettingsFile other(dir / "cfg" / "settings.json");
    EXPECT_EQ(other.string("path"), "~/x");
    EXPECT_TRUE(other.boolean("flag", false));
    EXPECT_FALSE(other.boolean("n", false));        // a number is no Boolean
    EXPECT_TRUE(other.boolean("missing", true));
    EXPECT_EQ(other.number("n"), 2.5);
    EXPECT_EQ(other.stringList("list"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(other.rawJson("raw"), R"({"k":[1,2]})");
    EXPECT_EQ(other.string("flag"), std::nullopt);  // a wrong type reads as missing
    ASSERT_TRUE(s.remove("path"));
    EXPECT_FALSE(other.contains("path"));
    EXPECT_TRUE(other.contains("flag"));
}

TEST(SettingsFileValues, UndecodableFileIsKeptAsideBeforeTheNextWrite) {
    TempDir dir;
    const fs::path file = dir / "settings.json";
    test::writeFile(file, "{ not json");
    SettingsFile s(file);
    EXPECT_FALSE(s.contains("x"));
    ASSERT_TRUE(s.setString("x", "1"));
    EXPECT_EQ(s.string("x"), "1");
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        if (e.path().filename().string().rfind("settings.json.unreadable-", 0) == 0) {
            ++aside;
            EXPECT_EQ(test::readFile(e.path()), "{ not json");
        }
    }
    EXPECT_EQ(aside, 1);
}

// A settings file far beyond any real one is damage: it is not read (a huge one would cost the
// window and the archiving pass seconds and gigabytes), its values do not count, and it is kept
// aside whole like one that does not decode.
TEST(SettingsFileValues, AFileBeyondTheLimitIsNotReadAndIsKeptAside) {
    TempDir dir;
    const fs::path file = dir / "settings.json";
    std::string huge = "{\"serifFont\": true}";
    huge.resize(SettingsFile::kByteLimit + 1, ' ');  // still valid JSON, only too large
    test::writeFile(file, huge);
    SettingsFile s(file);
    EXPECT_FALSE(s.boolean("serifFont").has_value());
    EXPECT_FALSE(s.isUnreadable());
    auto aside = s.setAsideIfUndecodable();
    ASSERT_TRUE(aside);
    EXPECT_EQ(fs::file_size(*aside), huge.size());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(s.setAsideIfUndecodable());  // once

    // One byte less is an ordinary file.
    huge.resize(SettingsFile::kByteLimit);
    test::writeFile(file, huge);
    EXPECT_EQ(SettingsFile(file).boolean("serifFont"), true);
}

TEST(SettingsFileValues, AFileThatCannotBeReadIsNeverWrittenOver) {
    TempDir dir;
    const fs::path file = dir / "settings.json";
    const std::string kept = "{\n  \"serifFont\": true\n}\n";
    test::writeFile(file, kept);
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    {
        test::FileModesHold hold;
        if (!hold.active()) GTEST_SKIP() << "file modes cannot be made to hold here";
        SettingsFile s(file);
        EXPECT_FALSE(s.boolean("serifFont").has_value());
        EXPECT_FALSE(s.setBool("showThinking", true));
        EXPECT_FALSE(s.remove("serifFont"));
    }
    ::chmod(file.c_str(), 0600);
    EXPECT_EQ(test::readFile(file), kept);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 2u);  // the file and its lock file: nothing set aside, nothing left over

    SettingsFile again(file);
    EXPECT_TRUE(again.setBool("showThinking", true));
    EXPECT_EQ(again.boolean("serifFont"), true);
}

}  // namespace
}  // namespace brinquell
