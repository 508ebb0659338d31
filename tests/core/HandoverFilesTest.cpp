#include "sessions/HandoverFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "FakeClaude.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using namespace brinquell;
using brinquell::test::TempDir;
using brinquell::test::writeFile;

namespace {

// HOME points at a test folder while the object lives.
struct HomeGuard : test::ScopedEnv {
    explicit HomeGuard(const fs::path& home) : ScopedEnv({{"HOME", home.string()}}) {}
};

void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    writeFile(file, "# " + file.filename().string() + "\n");
}

std::vector<std::string> relativeTo(const fs::path& root, const std::vector<fs::path>& files) {
    std::vector<std::string> out;
    for (const auto& f : files) out.push_back(f.lexically_relative(root).string());
    return out;
}

}  // namespace

TEST(HandoverFilesWalk, FindsFoldersUpToThreeLevelsSkippingNamedAndHiddenFolders) {
    TempDir tmp;
    const fs::path root = tmp / "Claude";
    const std::string h = "werkstatt/uebergabe/";
    const std::vector<std::string> tree = {
             // found: the root's own folder, each level down to the third
             h + "a.md", "x/" + h + "b.md", "x/y/" + h + "c.md", "x/y/z/" + h + "d.md",
             // not found: a fourth level
             "w/x/y/z/" + h + "e.md",
             // a second-level skip name is examined itself, but not entered
             "p/docs/" + h + "f.md", "p/docs/q/" + h + "g.md",
             // skip names at the first and third level do not matter
             "docs/q/" + h + "h.md", "p/q/docs/" + h + "i.md", "p/app/" + h + "j.md",
             "p/web/r/" + h + "k.md", "p/backups/r/" + h + "l.md", "p/daten/r/" + h + "m.md",
             "p/aufnahmen/r/" + h + "n.md", "p/Docs/r/" + h + "o.md",
             // hidden folders are neither examined nor entered, at every level
             ".hidden/" + h + "p.md", ".hidden/q/" + h + "q.md", "p/.hidden/" + h + "r.md",
             "p/q/.hidden/" + h + "s.md",
             // only ".md" files, hidden ones included; nothing from subfolders
             h + ".x.md", h + "Notes.MD", h + "a.markdown", h + "sub/t.md",
             // a handover folder must sit exactly at werkstatt/uebergabe
             "u/uebergabe/u.md", "v/werkstatt/v.md"};
    for (const auto& rel : tree) touch(root / rel);

    EXPECT_EQ(relativeTo(root, HandoverFiles::all(root)),
              (std::vector<std::string>{
                  "docs/q/" + h + "h.md", "p/Docs/r/" + h + "o.md", "p/app/" + h + "j.md",
                  "p/docs/" + h + "f.md", "p/q/docs/" + h + "i.md", h + ".x.md", h + "a.md",
                  "x/" + h + "b.md", "x/y/" + h + "c.md", "x/y/z/" + h + "d.md"}))
        << "sorted by the plain path string";
}

TEST(HandoverFilesWalk, MissingRootAndLinkedFoldersGiveNothing) {
    TempDir tmp;
    EXPECT_TRUE(HandoverFiles::all(tmp / "Claude").empty());

    // A link to a folder is not walked into (a link back up would loop), but a linked
    // handover folder itself counts.
    const fs::path root = tmp / "Claude";
    touch(tmp / "elsewhere/werkstatt/uebergabe/a.md");
    fs::create_directories(root);
    fs::create_directory_symlink(tmp / "elsewhere", root / "link");
    fs::create_directory_symlink(root, root / "loop");
    touch(tmp / "real/b.md");
    fs::create_directories(root / "p/werkstatt");
    fs::create_directory_symlink(tmp / "real", root / "p/werkstatt/uebergabe");
    EXPECT_EQ(relativeTo(root, HandoverFiles::all(root)),
              (std::vector<std::string>{"p/werkstatt/uebergabe/b.md"}));
}

TEST(HandoverFilesWalk, HomeFolderRootAndFifoDoNotBlock) {
    TempDir tmp;
    HomeGuard home(tmp.path());
    const fs::path folder = tmp / "Claude/p/werkstatt/uebergabe";
    touch(folder / "a.md");
    ASSERT_EQ(::mkfifo((folder / "x.md").c_str(), 0600), 0);

    auto files = HandoverFiles::all();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], folder / "a.md");
    EXPECT_EQ(files[1], folder / "x.md");
    // Nobody writes to the FIFO: a blocking open would never return.
    EXPECT_EQ(HandoverFiles::read(files[1]), "");
    EXPECT_EQ(HandoverFiles::read(files[0]), "# a.md\n");
    EXPECT_EQ(HandoverFiles::read(folder), "");
    EXPECT_EQ(HandoverFiles::read(folder / "missing.md"), "");
}

TEST(HandoverFilesRead, CapsTheSizeAndRefusesBrokenUtf8) {
    TempDir tmp;
    const fs::path big = tmp / "big.md";
    // A sparse file: 1 MiB past the cap, with a three-byte character cut by the cap.
    {
        writeFile(big, "");
        ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(HandoverFiles::maxTextBytes + (1 << 20))), 0);
        FILE* f = std::fopen(big.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fseek(f, static_cast<long>(HandoverFiles::maxTextBytes - 1), SEEK_SET);
        std::fputs("\u2026", f);
        std::fclose(f);
    }
    std::string text = HandoverFiles::read(big);
    EXPECT_EQ(text.size(), HandoverFiles::maxTextBytes - 1) << "the cut character is dropped";

    writeFile(tmp / "bad.md", "local_0123abcd \xC3\x28");
    EXPECT_EQ(HandoverFiles::read(tmp / "bad.md"), "");
}

TEST(HandoverFilesText, LocalPrefixes) {
    struct Case {
        std::string text;
        std::vector<std::string> prefixes;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"see local_0123abcd and local_0123abcd again, local_0123ABCD", {"0123abcd"}},
        {"xlocal_0123abcd9", {"0123abcd"}},
        {"local_0123abc local_0123abcg", {}},
        {"local_local_89abcdef-1 then local_00000000", {"89abcdef", "00000000"}},
        {"local_11111111local_22222222", {"11111111", "22222222"}},
    };
    for (const auto& c : cases) EXPECT_EQ(HandoverFiles::localPrefixes(c.text), c.prefixes) << c.text;
}

TEST(HandoverFilesText, MentionTextsFollowThePattern) {
    struct Case {
        std::string prompt;
        std::vector<std::string> mentions;
    };
    const std::vector<Case> cases = {
        {"Lies \u201E~/Claude/p/werkstatt/uebergabe/2024-05-01.md\u201C bitte",
         {"~/Claude/p/werkstatt/uebergabe/2024-05-01.md"}},
        {"see werkstatt/uebergabe/a.mdx now", {"werkstatt/uebergabe/a.md"}},
        {"first werkstatt/uebergabe/a.md.md", {"werkstatt/uebergabe/a.md"}},
        {"/Users/u/My Claude/werkstatt/uebergabe/a.md", {"Claude/werkstatt/uebergabe/a.md"}},
        {"werkstatt/uebergabe/ a.md", {}},
        {"werkstatt/uebergabe/.md", {}},
        {"werkstatt/uebergabe/x.md", {"werkstatt/uebergabe/x.md"}},
        {"`werkstatt/uebergabe/a.md` (werkstatt/uebergabe/b.md) <werkstatt/uebergabe/c.md>",
         {"werkstatt/uebergabe/a.md", "werkstatt/uebergabe/b.md", "werkstatt/uebergabe/c.md"}},
        {"'werkstatt/uebergabe/a.md'\"werkstatt/uebergabe/b.md\"",
         {"werkstatt/uebergabe/a.md", "werkstatt/uebergabe/b.md"}},
        // One run: the greedy start reaches the last folder mark that still has a name.
        {"werkstatt/uebergabe/a.md,werkstatt/uebergabe/b.md",
         {"werkstatt/uebergabe/a.md,werkstatt/uebergabe/b.md"}},
        {"werkstatt/uebergabe/a.md,werkstatt/uebergabe/.md", {"werkstatt/uebergabe/a.md"}},
        {"werkstatt/uebergabe/a.md;x;werkstatt/uebergabe/", {"werkstatt/uebergabe/a.md"}},
        {"werkstatt/uebergabe/a.md.werkstatt/uebergabe/b.md",
         {"werkstatt/uebergabe/a.md.werkstatt/uebergabe/b.md"}},
        {"Ordner\u00A0werkstatt/uebergabe/\u00FCber.md\u3000und", {"werkstatt/uebergabe/\u00FCber.md"}},
        {"werkstatt/uebergabe\n/a.md", {}},
        {"WERKSTATT/uebergabe/a.md", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(HandoverFiles::mentionTexts(c.prompt), c.mentions) << c.prompt;
}

// A first prompt can be megabytes long (the head is read up to 8 MiB): a mention near its start
// followed by many words must not make every later word look back over the text before it.
// Quadratic work here runs for hours, far past the test's time-out.
TEST(HandoverFilesText, MentionsOfALongPromptAreFoundInOnePass) {
    std::string prompt = "Lies ~/Claude/p/werkstatt/uebergabe/anfang.md und dann";
    while (prompt.size() < (std::size_t{4} << 20)) prompt += " wort";
    prompt += " werkstatt/uebergabe/ende.md";
    EXPECT_EQ(HandoverFiles::mentionTexts(prompt),
              (std::vector<std::string>{"~/Claude/p/werkstatt/uebergabe/anfang.md", "werkstatt/uebergabe/ende.md"}));
}

TEST(HandoverFilesText, MentionedResolvesDirectThenKnownFiles) {
    TempDir tmp;
    HomeGuard home(tmp.path());
    const fs::path project = tmp / "Claude/p";
    const fs::path other = tmp / "Claude/q/werkstatt/uebergabe";
    touch(project / "werkstatt/uebergabe/2024-05-01.md");
    touch(other / "a.md");
    touch(other / "b.md");
    touch(tmp / "Claude/r/werkstatt/uebergabe/a.md");
    const std::vector<fs::path> known = HandoverFiles::all();
    const std::string cwd = project.string();

    // Home-relative, in German quotes.
    EXPECT_EQ(HandoverFiles::mentioned("\u201E~/Claude/p/werkstatt/uebergabe/2024-05-01.md\u201C", std::nullopt, known),
              (std::vector<fs::path>{project / "werkstatt/uebergabe/2024-05-01.md"}));
    // Relative below the working folder; the same file again, absolutely, comes out once.
    EXPECT_EQ(HandoverFiles::mentioned("werkstatt/uebergabe/2024-05-01.md und " + project.string() +
                                           "/./werkstatt/uebergabe/../uebergabe/2024-05-01.md",
                                       cwd, known),
              (std::vector<fs::path>{project / "werkstatt/uebergabe/2024-05-01.md"}));
    // Not below the working folder: the first known file of that name, in path order.
    EXPECT_EQ(HandoverFiles::mentioned("werkstatt/uebergabe/a.md", cwd, known),
              (std::vector<fs::path>{other / "a.md"}));
    // Without a working folder only known files count.
    EXPECT_EQ(HandoverFiles::mentioned("werkstatt/uebergabe/b.md werkstatt/uebergabe/c.md", std::nullopt, known),
              (std::vector<fs::path>{other / "b.md"}));
    // "a.mdx" names a.md.
    EXPECT_EQ(HandoverFiles::mentioned("werkstatt/uebergabe/a.mdx", std::nullopt, known),
              (std::vector<fs::path>{other / "a.md"}));
    // An absolute mention outside the walked folders counts when it exists.
    touch(tmp / "deep/1/2/3/4/werkstatt/uebergabe/z.md");
    EXPECT_EQ(HandoverFiles::mentioned((tmp / "deep/1/2/3/4/werkstatt/uebergabe/z.md").string(), std::nullopt, known),
              (std::vector<fs::path>{tmp / "deep/1/2/3/4/werkstatt/uebergabe/z.md"}));
    EXPECT_TRUE(HandoverFiles::mentioned("nothing here", cwd, known).empty());
}

TEST(HandoverFilesText, TildeExpandsOnlyForTheOwnHome) {
    TempDir tmp;
    HomeGuard home(tmp.path() / "home");
    touch(tmp / "home/werkstatt/uebergabe/a.md");
    // "~bob/…" is no home folder of ours: kept as written, so it only resolves through
    // known files, never into $HOME.
    EXPECT_TRUE(HandoverFiles::mentioned("~bob/werkstatt/uebergabe/a.md", std::nullopt, {}).empty());
    EXPECT_TRUE(HandoverFiles::mentioned("~werkstatt/uebergabe/a.md", std::nullopt, {}).empty());
    EXPECT_EQ(HandoverFiles::mentioned("~/werkstatt/uebergabe/a.md", std::nullopt, {}),
              (std::vector<fs::path>{tmp / "home/werkstatt/uebergabe/a.md"}));
}

TEST(HandoverFilesText, Head) {
    struct Case {
        std::string text;
        std::string head;
    };
    std::string forty;
    std::string fifteen;
    for (int i = 1; i <= 40; ++i) {
        forty += "line " + std::to_string(i) + "\n";
        if (i <= 15) fifteen += (i > 1 ? "\n" : "") + ("line " + std::to_string(i));
    }
    const std::vector<Case> cases = {
        {"", ""},
        {"## Start\ntext", ""},
        {"# Title\nlocal_0123abcd\n\n## Stand\nmore", "# Title\nlocal_0123abcd\n"},
        {"# T\n### three\n##two\n# one\n## end", "# T\n### three\n##two\n# one"},
        {"one line", "one line"},
        {"a\n", "a\n"},
        {forty, fifteen},
    };
    for (const auto& c : cases) EXPECT_EQ(HandoverFiles::head(c.text), c.head) << c.text;
}
