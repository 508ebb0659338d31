/*
 * Checks how AppPaths settles on its folders and on the user's name from environment variables,
 * the settings file and what is already on disk. The tests work in temporary folders and change
 * the environment through EnvVar, which puts the old value back at the end of its scope.
 * locateSupport takes its inputs as arguments and can be tried case by case, while
 * AppPaths::support and SettingsFile::standard depend on the environment at their first use in the
 * process. The variables must therefore be set before the first call, and two tests assert the
 * resulting path before they go on.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "TestSupport.h"
#include "platform/AppPaths.h"
#include "platform/SettingsFile.h"

namespace brinquell {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Sets (or, with nothing, unsets) an environment variable for the scope.
class EnvVar {
public:
    // The old value is copied before the change, since setenv may invalidate the pointer that
    // getenv returned. The name is kept as a pointer only, so it must outlive the object, as a
    // literal does. An empty string sets the variable to empty, which is not the same as unsetting
    // it.
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Keeps the permission bits with setuid, setgid and sticky and drops the file type. A failed stat
// gives 0, which no comparison with 0700 mistakes for success.
unsigned modeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(AppPathsSupport, EnvironmentFolderIsExpandedCreatedPrivateAndNothingIsMoved) {
    TempDir home, appSupport;
    EnvVar h("HOME", home.path().string());
    test::writeFile(appSupport / "Talkarchivist" / "favorites.json", "[]");
    // "~" becomes the HOME set above, and both missing levels, "my data" and "x", are created. A
    // folder named by the environment leaves the former one where it is.
    fs::path dir = AppPaths::locateSupport(std::string("~/my data/x"), appSupport.path());
    EXPECT_EQ(dir, home / "my data" / "x");
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(modeOf(dir), 0700u);
    EXPECT_TRUE(fs::exists(appSupport / "Talkarchivist" / "favorites.json"));
    EXPECT_FALSE(fs::exists(appSupport / "Brinquell"));
}

TEST(AppPathsSupport, DefaultFolderAndTheMoveOfTheFormerOne) {
    struct Case {
        const char* name;
        std::optional<std::string> env;
        bool former, fresh, freshIsFile;
        bool expectMoved;
    };
    // The former folder moves only when nothing occupies the new path: a folder there blocks the
    // move, and so does a plain file.
    const Case cases[] = {
        {"unset, nothing there", std::nullopt, false, false, false, false},
        {"empty counts as unset, only the former", std::string(), true, false, false, true},
        {"only the former", std::nullopt, true, false, false, true},
        {"both exist", std::nullopt, true, true, false, false},
        {"a file at the new path", std::nullopt, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir appSupport;
        const fs::path fresh = appSupport / "Brinquell";
        const fs::path former = appSupport / "Talkarchivist";
        if (c.former) test::writeFile(former / "code-archive" / "manifest.json", "{}");
        if (c.fresh) test::writeFile(fresh / "favorites.json", "[]");
        if (c.freshIsFile) test::writeFile(fresh, "not a folder");

        fs::path dir = AppPaths::locateSupport(c.env, appSupport.path());
        EXPECT_EQ(dir, fresh);
        // The former folder is gone only after a move; in the other cases it stays if it was
        // there.
        EXPECT_EQ(fs::exists(former), c.former && !c.expectMoved);
        if (c.expectMoved) { EXPECT_EQ(test::readFile(fresh / "code-archive" / "manifest.json"), "{}"); }
        // The path is returned even though a file occupies it, and that file is left in place.
        if (c.freshIsFile) {
            EXPECT_TRUE(fs::is_regular_file(fresh));
        } else {
            EXPECT_TRUE(fs::is_directory(fresh));
        }
        // The mode is checked only where locateSupport had to create the folder itself; a moved or
        // existing one was made by the test.
        if (!c.former && !c.fresh && !c.freshIsFile) { EXPECT_EQ(modeOf(fresh), 0700u); }
        if (c.fresh) { EXPECT_TRUE(fs::exists(fresh / "favorites.json")); }
    }
}

TEST(AppPathsSupport, SubdirCreatesTheFolderEveryTime) {
    // The process fixes its data directory at the first use; ctest runs every test in a process
    // of its own, so this one is the first and takes a throw-away folder.
    TempDir data;
    EnvVar e("BRINQUELL_DATA_DIR", data.path().string());
    ASSERT_EQ(AppPaths::support(), data.path()) << "an earlier test in this process fixed the data directory";
    fs::path dir = AppPaths::subdir("code-archive");
    EXPECT_EQ(dir, data.path() / "code-archive");
    EXPECT_TRUE(fs::is_directory(dir));
    // support() stays fixed after its first use, but subdir must not remember that the folder once
    // existed: deleted in between, it has to come back.
    fs::remove_all(dir);
    EXPECT_EQ(AppPaths::subdir("code-archive"), dir);
    EXPECT_TRUE(fs::is_directory(dir));
}

TEST(AppPathsCodeRoot, HasOneSpellingWhateverTheSetting) {
    TempDir home, config;
    EnvVar h("HOME", home.path().string());
    EnvVar x("XDG_CONFIG_HOME", config.path().string());
    SettingsFile& settings = SettingsFile::standard();
    // Stops the test before setString could write into a settings file outside the temporary
    // folder, as would happen if standard() had been used before the variable was set.
    ASSERT_EQ(settings.path(), config / "brinquell" / "settings.json");

    const fs::path expectedDefault = home / ".claude" / "projects";
    EXPECT_EQ(AppPaths::codeRoot(), expectedDefault);
    EXPECT_EQ(AppPaths::defaultCodeRoot(), expectedDefault);

    struct Case {
        std::string setting;
        fs::path expected;
    };
    // "." and ".." are resolved in the text of the path, so /srv/sessions need not exist: "a/.."
    // cancels out and the closing slash goes.
    const Case cases[] = {
        {"", expectedDefault},
        {"~/p", home / "p"},
        {"~/p/", home / "p"},
        {"/srv//sessions/./a/../b/", "/srv/sessions/b"},
        {"~", home.path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        ASSERT_TRUE(settings.setString("codeProjectsPath", c.setting));
        // Compared as strings, because paths compare by their elements and "/a//b" would equal
        // "/a/b".
        EXPECT_EQ(AppPaths::codeRoot().string(), c.expected.string());
    }
    ASSERT_TRUE(settings.setNumber("codeProjectsPath", 3));  // not a string: the default
    EXPECT_EQ(AppPaths::codeRoot(), expectedDefault);
}

TEST(AppPathsCodeRoot, NormalizedRootGivesIdenticalListingKeys) {
    const fs::path cwd = fs::current_path();
    struct Case {
        fs::path in;
        fs::path out;
    };
    // A relative path is placed below the current folder, and "/" keeps its only slash although
    // closing slashes are otherwise removed.
    const Case cases[] = {
        {"/a/b", "/a/b"},   {"/a/b/", "/a/b"},     {"/a//b", "/a/b"},
        {"//a/b", "/a/b"},  {"/a/./c/../b", "/a/b"}, {"rel/x/", cwd / "rel" / "x"},
        {"/", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.string());
        fs::path root = AppPaths::normalizedRoot(c.in);
        EXPECT_EQ(root.string(), c.out.string());
        // What the listing forms below it is the same for every spelling.
        EXPECT_EQ((root / "proj" / "s.jsonl").string(),
                  (AppPaths::normalizedRoot(c.out) / "proj" / "s.jsonl").string());
    }
}

TEST(AppPathsUserName, EnvironmentElseTheAccountsFullName) {
    {
        EnvVar n("BRINQUELL_USER_NAME", std::string("Ana Silva"));
        EXPECT_EQ(AppPaths::userName(), "Ana Silva");
    }
    // An empty variable and an unset one must both lead to the account's name, which in turn may
    // not be empty.
    for (std::optional<std::string> value : {std::optional<std::string>(std::string()), std::optional<std::string>()}) {
        EnvVar n("BRINQUELL_USER_NAME", value);
        EXPECT_EQ(AppPaths::userName(), AppPaths::accountFullName());
        EXPECT_FALSE(AppPaths::userName().empty());
    }
}

}  // namespace
}  // namespace brinquell
