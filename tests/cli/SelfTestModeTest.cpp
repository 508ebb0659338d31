/*
 * Runs the program as a child process with --selftest and checks what it prints, line by line. A
 * shared fixture prepares a German locale and sets the time zone to UTC for the test process and
 * the children started through its helper. The tests lay out session files in temporary folders or
 * take the corpus, run the child, split its output and compare the file lines, prompt lines and
 * closing total. Many expected values come from calling the importer and formatter in the test
 * process, so they show that the mode reports what the model yields; literal strings pin the
 * layout itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "foundation/DateDisplay.h"
#include "foundation/Text.h"
#include "model/ClaudeCodeImporter.h"
#include "model/Transcript.h"
#include "model/TranscriptFormatter.h"

using namespace brinquell;
namespace fs = std::filesystem;

namespace {

// Output that ends in a newline leaves an empty last part, which is dropped so that "a\nb\n"
// counts as two lines. Just one is removed: a blank line elsewhere still counts and makes the size
// checks in the tests fail.
std::vector<std::string> lines(const std::string& out) {
    std::vector<std::string> result;
    for (auto part : text::split(out, '\n')) result.emplace_back(part);
    if (!result.empty() && result.back().empty()) result.pop_back();
    return result;
}

bool allDigits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// "<digits>.<decimals digits>s" with a point, whatever the locale says.
bool isSeconds(std::string_view s, std::size_t decimals) {
    // The suffix test comes first because remove_suffix on an empty view is undefined. For
    // "12.34s" with two decimals, the view becomes "12.34", the dot is at 2, and 5 - 2 - 1 gives
    // the two digits wanted. A decimal comma finds no dot and is refused.
    if (!text::endsWith(s, "s")) return false;
    s.remove_suffix(1);
    auto dot = s.find('.');
    if (dot == std::string_view::npos) return false;
    // allDigits refuses an empty string, so ".50s" fails for want of a leading digit, and a second
    // dot fails in the last part.
    return allDigits(s.substr(0, dot)) && s.size() - dot - 1 == decimals && allDigits(s.substr(dot + 1));
}

// The line the self test prints for a conversation, after its time.
std::string fileLineTail(const Conversation& c) {
    std::size_t users = 0;
    for (const auto& m : c.messages) users += m.role == ChatRole::user ? 1 : 0;
    // Starts with the separator because callers cut the printed line at its first " | " and keep
    // that separator. A conversation without a project shows "-", and the material is counted in
    // graphemes, not bytes.
    return " | " + c.title + " | " + c.project.value_or("-") + " | Nachrichten: " + std::to_string(c.messages.size()) +
           " Nutzer: " + std::to_string(users) + " Zeilen: " + std::to_string(Transcript::rows(c).size()) +
           " | Material: " + std::to_string(text::graphemeCount(TranscriptFormatter::format(c))) + " Zeichen";
}

class SelfTestMode : public ::testing::Test {
protected:
    // A German locale for the child: generated privately when the system has none.
    static void SetUpTestSuite() {
        locales_ = std::make_unique<test::TempDir>();
        auto r = test::runProcess({"/usr/bin/localedef", "-i", "de_DE", "-f", "UTF-8",
                                   (locales_->path() / "de_DE.UTF-8").string()});
        // localedef can report a non-zero status for mere warnings and still write the locale, so
        // an existing result counts as success too. If both checks fail, the tests still run, but
        // without LOCPATH.
        haveLocale_ = r.status == 0 || fs::exists(locales_->path() / "de_DE.UTF-8");
        // With a private locale folder, a system library's start-up keeps one locale object
        // for good; that is not ours to report.
        test::writeFile(locales_->path() / "lsan.supp", "leak:libp11-kit\nleak:__argz_add_sep\n");
        // The value is copied into a string before setenv, which may invalidate the pointer from
        // getenv. An empty optional records that TZ was unset, which differs from being set to an
        // empty value.
        oldTz_ = std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
        // Expected dates are formatted in this process and compared with dates printed by the
        // child, so both need the same zone.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    static void TearDownTestSuite() {
        locales_.reset();
        // Puts back the exact earlier state, including "not set", so suites that run later in this
        // process see the zone they started with.
        if (oldTz_) setenv("TZ", oldTz_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

    // Runs the child with the given paths and a home folder of the test's choosing. With empty
    // args the child looks for sessions below that home, so its content decides the result.
    test::ProcessResult selftest(const std::vector<std::string>& args, const fs::path& home) {
        std::vector<std::string> argv{test::brinquellExe().string(), "--selftest"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> env{"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string(),
                                     "BRINQUELL_DATA_DIR=" + (home / "data").string(), "LANG=de_DE.UTF-8",
                                     "LC_ALL=de_DE.UTF-8", "TZ=UTC", "DISPLAY", "WAYLAND_DISPLAY",
                                     "QT_QPA_PLATFORM"};
        // LOCPATH makes the C library look for de_DE.UTF-8 in the private folder. The suppression
        // file matters just when that folder is in use.
        if (haveLocale_) {
            env.push_back("LOCPATH=" + locales_->path().string());
            env.push_back("LSAN_OPTIONS=suppressions=" + (locales_->path() / "lsan.supp").string());
        }
        return test::runProcess(argv, env);
    }

    // Static because the suite set-up and tear-down are static and gtest builds a new fixture
    // object for each test.
    static inline std::unique_ptr<test::TempDir> locales_;
    static inline bool haveLocale_ = false;
    static inline std::optional<std::string> oldTz_;
};

}  // namespace

TEST_F(SelfTestMode, EveryCorpusFileGivesOneLineAndTheTotal) {
    auto files = test::corpusSessionFiles();
    if (files.empty()) GTEST_SKIP() << "no corpus";
    test::TempDir home;
    std::vector<std::string> args;
    for (const auto& f : files) args.push_back(f.string());
    auto r = selftest(args, home.path());
    ASSERT_EQ(r.status, 0) << r.err;
    auto out = lines(r.out);
    // One line per file plus the total. This must be an ASSERT, since the loop below indexes out
    // by file number.
    ASSERT_EQ(out.size(), files.size() + 1) << r.out;

    std::size_t totalMessages = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].string());
        // Parsing the same file here gives the expected values. A file without a conversation
        // still takes up its own line, so index i stays in step, but it adds nothing to the
        // message total.
        auto c = ClaudeCodeImporter::parse(files[i], std::nullopt);
        if (!c) {
            EXPECT_EQ(out[i], "\u2013 " + files[i].filename().string() + " (keine Nachrichten)");
            continue;
        }
        totalMessages += c->messages.size();
        // The time comes before the first separator, so a title that itself contains " | " does
        // not disturb the cut.
        auto bar = out[i].find(" | ");
        ASSERT_NE(bar, std::string::npos) << out[i];
        EXPECT_TRUE(isSeconds(std::string_view(out[i]).substr(0, bar), 2)) << out[i];
        EXPECT_EQ(out[i].substr(bar), fileLineTail(*c));
    }
    const std::string prefix = "Gesamt: " + std::to_string(files.size()) + " Dateien, " + std::to_string(totalMessages) +
                               " Nachrichten in ";
    ASSERT_TRUE(out.back().starts_with(prefix)) << out.back();
    EXPECT_TRUE(isSeconds(std::string_view(out.back()).substr(prefix.size()), 1)) << out.back();
    // Keeps the test from passing when no corpus file yields a message.
    EXPECT_GT(totalMessages, 0u);
}

TEST_F(SelfTestMode, WithoutPathsReadsTheProjectsFolderOfHome) {
    if (!test::hasCorpus()) GTEST_SKIP() << "no corpus";
    test::TempDir home;
    fs::create_directories(home / ".claude");
    fs::create_directory_symlink(test::corpusDir() / "claude-code" / "projects", home / ".claude" / "projects");
    // The expected count comes from listing the same folder through the same link the child will
    // follow.
    auto listed = ClaudeCodeImporter::listSessionFiles(home / ".claude" / "projects");
    auto r = selftest({}, home.path());
    ASSERT_EQ(r.status, 0);
    auto out = lines(r.out);
    ASSERT_EQ(out.size(), listed.size() + 1) << r.out;
    EXPECT_TRUE(out.back().starts_with("Gesamt: " + std::to_string(listed.size()) + " Dateien, ")) << out.back();

    // A home without a .claude folder is no error: the exit status is 0 and the total, with zero
    // counts, is the sole line.
    test::TempDir empty;
    auto none = selftest({}, empty.path());
    EXPECT_EQ(none.status, 0);
    ASSERT_EQ(lines(none.out).size(), 1u);
    EXPECT_TRUE(none.out.starts_with("Gesamt: 0 Dateien, 0 Nachrichten in 0.")) << none.out;
}

TEST_F(SelfTestMode, OneCorpusFileAlsoListsItsPrompts) {
    auto files = test::corpusSessionFiles();
    if (files.empty()) GTEST_SKIP() << "no corpus";
    // The file with the most prompts.
    std::optional<Conversation> best;
    fs::path bestFile;
    for (const auto& f : files) {
        auto c = ClaudeCodeImporter::parse(f, std::nullopt);
        // The strict comparison keeps the earlier file when two have equally many messages.
        if (c && (!best || c->messages.size() > best->messages.size())) {
            best = c;
            bestFile = f;
        }
    }
    ASSERT_TRUE(best);
    test::TempDir home;
    auto r = selftest({bestFile.string()}, home.path());
    auto out = lines(r.out);
    std::vector<std::string> prompts;
    for (const auto& m : best->messages) {
        if (m.role != ChatRole::user || prompts.size() == 400) continue;
        // A message without a date gives an empty date string, which leaves two spaces after the
        // ">". The text is cut to 110 graphemes first, and line breaks in that piece then become
        // spaces.
        prompts.push_back("  > " + (m.date ? DateDisplay::germanShort(*m.date, Date::now()) : std::string()) + " " +
                          text::replaceAll(text::graphemePrefix(m.text(), 110), "\n", " "));
    }
    // The two extra lines are the file line before the prompts and the total after them.
    ASSERT_EQ(out.size(), prompts.size() + 2) << r.out;
    EXPECT_TRUE(out[0].ends_with(fileLineTail(*best)));
    for (std::size_t i = 0; i < prompts.size(); ++i) EXPECT_EQ(out[i + 1], prompts[i]);
    EXPECT_TRUE(out.back().starts_with("Gesamt: 1 Dateien, " + std::to_string(best->messages.size()) + " Nachrichten in "));
}

TEST_F(SelfTestMode, PromptLinesAndFilesWithoutMessages) {
    test::TempDir home, data;
    // A prompt without a date and one of 300 characters with line breaks.
    std::string longText;
    // The doubled backslash writes a JSON escape, because a real line break would split the record
    // in a file that holds one record per line. Once parsed, each round is 9 graphemes, 270 in
    // all, well over the limit of 110.
    for (int i = 0; i < 30; ++i) longText += "Zeile " + std::to_string(i % 10) + "ü\\n";
    const std::string session =
        R"({"parentUuid":null,"type":"user","uuid":"u1","sessionId":"s","cwd":"/w","message":{"role":"user","content":"ohne Datum"}})" "\n"
        R"({"parentUuid":"u1","type":"assistant","uuid":"a1","sessionId":"s","timestamp":"2024-05-06T07:08:09Z","message":{"role":"assistant","content":[{"type":"text","text":"ok"}]}})" "\n"
        R"({"parentUuid":"a1","type":"user","uuid":"u2","sessionId":"s","timestamp":"2024-05-06T07:09:00Z","message":{"role":"user","content":")" +
        longText + R"("}})" "\n";
    test::writeFile(data / "werk" / "s.jsonl", session);
    test::writeFile(data / "werk" / "leer.jsonl", "");
    test::writeFile(data / "werk" / "nur-meta.jsonl", R"({"type":"summary","summary":"x","leafUuid":"q"})" "\n");

    auto one = selftest({(data / "werk" / "s.jsonl").string()}, home.path());
    auto out = lines(one.out);
    ASSERT_EQ(out.size(), 4u) << one.out;
    auto parsed = ClaudeCodeImporter::parse(data / "werk" / "s.jsonl", std::nullopt);
    ASSERT_TRUE(parsed);
    EXPECT_NE(out[0].find(" | ohne Datum | w | Nachrichten: 3 Nutzer: 2 Zeilen: 3 | Material: "), std::string::npos) << out[0];
    EXPECT_TRUE(out[0].ends_with(fileLineTail(*parsed))) << out[0];
    EXPECT_EQ(out[1], "  >  ohne Datum");
    // This lead is 16 graphemes long, the trailing space included, which is where the 16 in the
    // sums below comes from.
    std::string expected = "  > 6. Mai 2024 ";
    // Each round adds 9 graphemes, so the loop stops after 13 rounds at 16 + 117 = 133. The cut to
    // 126 then keeps 12 whole pieces, 108 graphemes, and the "Ze" of the thirteenth.
    for (int i = 0; i < 30 && text::graphemeCount(expected) < 16 + 110; ++i) expected += "Zeile " + std::to_string(i % 10) + "ü ";
    expected = text::graphemePrefix(expected, 16 + 110);
    EXPECT_EQ(out[2], expected);
    EXPECT_EQ(text::graphemeCount(out[2]), 16u + 110u);
    EXPECT_TRUE(out[3].starts_with("Gesamt: 1 Dateien, 3 Nachrichten in "));

    // Files that give no conversation, or cannot be read, print their line and the run goes on;
    // a relative path is taken from the working folder.
    std::vector<std::string> argv{test::brinquellExe().string(), "--selftest", (data / "werk" / "leer.jsonl").string(),
                                  "werk/nur-meta.jsonl", (data / "fehlt.jsonl").string(), data.path().string(),
                                  (data / "werk" / "s.jsonl").string()};
    auto r = test::runProcess(argv, {"HOME=" + home.path().string(), "LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8"}, {},
                              data.path());
    EXPECT_EQ(r.status, 0);
    auto many = lines(r.out);
    ASSERT_EQ(many.size(), 6u) << r.out;
    EXPECT_EQ(many[0], "\u2013 leer.jsonl (keine Nachrichten)");
    EXPECT_EQ(many[1], "\u2013 nur-meta.jsonl (keine Nachrichten)");
    EXPECT_EQ(many[2], "\u2013 fehlt.jsonl (keine Nachrichten)");
    EXPECT_EQ(many[3], "\u2013 " + data.path().filename().string() + " (keine Nachrichten)");
    EXPECT_TRUE(many[4].find(" | ohne Datum | w | Nachrichten: 3 ") != std::string::npos) << many[4];
    // The file count includes the four paths that gave no conversation.
    EXPECT_TRUE(many[5].starts_with("Gesamt: 5 Dateien, 3 Nachrichten in ")) << many[5];
}

TEST_F(SelfTestMode, APromptListOnlyForOneGivenPathNotForOneListedFile) {
    // Without paths the projects folder is listed; even when it holds one file, the prompt lines
    // are only for a path given on the command line.
    test::TempDir home;
    const std::string session =
        R"({"parentUuid":null,"type":"user","uuid":"u1","sessionId":"s","cwd":"/w","message":{"role":"user","content":"eine Frage"}})" "\n"
        R"({"parentUuid":"u1","type":"assistant","uuid":"a1","sessionId":"s","message":{"role":"assistant","content":[{"type":"text","text":"ok"}]}})" "\n";
    test::writeFile(home / ".claude" / "projects" / "werk" / "s.jsonl", session);
    auto listed = selftest({}, home.path());
    ASSERT_EQ(listed.status, 0);
    auto out = lines(listed.out);
    ASSERT_EQ(out.size(), 2u) << listed.out;
    EXPECT_NE(out[0].find(" | eine Frage | w | Nachrichten: 2 "), std::string::npos) << out[0];
    EXPECT_TRUE(out[1].starts_with("Gesamt: 1 Dateien, 2 Nachrichten in ")) << out[1];

    // The same file as before, now named as an argument, so the extra prompt line can come from
    // nothing but the way it was chosen.
    auto given = selftest({(home / ".claude" / "projects" / "werk" / "s.jsonl").string()}, home.path());
    auto withPrompts = lines(given.out);
    ASSERT_EQ(withPrompts.size(), 3u) << given.out;
    EXPECT_EQ(withPrompts[1], "  >  eine Frage");
}

TEST_F(SelfTestMode, LineBreaksInTitlesAndNamesStayOnOneOutputLine) {
    test::TempDir home, data;
    const std::string session =
        R"({"type":"custom-title","customTitle":"Titel\nmit Umbruch\u001b[31m\u202eexe.txt"})" "\n"
        R"({"parentUuid":null,"type":"user","uuid":"u1","cwd":"/w/Pro\rjekt","message":{"role":"user","content":"frage"}})" "\n";
    test::writeFile(data / "werk" / "s.jsonl", session);
    test::writeFile(data / "werk" / "leer\nzwei.jsonl", "");

    auto r = selftest({(data / "werk" / "s.jsonl").string(), (data / "werk" / "leer\nzwei.jsonl").string()}, home.path());
    auto out = lines(r.out);
    // Two file lines and the total: a line break let through from the title, the folder or the
    // file name would raise this count. Two paths are given, so no prompt lines appear.
    ASSERT_EQ(out.size(), 3u) << r.out;
    // Control characters, bidi controls among them, are shown, not obeyed.
    EXPECT_NE(out[0].find(" | Titel mit Umbruch\u241B[31m\uFFFDexe.txt | Pro jekt | Nachrichten: 1 "), std::string::npos)
        << out[0];
    EXPECT_EQ(out[1], "\u2013 leer zwei.jsonl (keine Nachrichten)");
    EXPECT_TRUE(out[2].starts_with("Gesamt: 2 Dateien, 1 Nachrichten in ")) << out[2];
}
