/*
 * Runs the real executable with --incremental-test on session files and checks what it reports
 * about reading a file piece by piece: the number of steps, two message counts and the verdict
 * "identisch". Every run goes through one helper that points the temporary folder and the home at
 * a throw-away directory. The tests can therefore also check that nothing is left there and that a
 * file already lying there is not touched.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"

using namespace brinquell;
namespace fs = std::filesystem;

namespace {

test::ProcessResult incrementalTest(const std::vector<std::string>& args, const fs::path& tmp) {
    std::vector<std::string> argv{test::brinquellExe().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return test::runProcess(argv, {"TMPDIR=" + tmp.string(), "HOME=" + tmp.string()});
}

}  // namespace

TEST(IncrementalTestMode, EveryCorpusSessionReadsTheSameInPieces) {
    auto files = test::corpusSessionFiles();
    if (files.empty()) GTEST_SKIP() << "no corpus";
    test::TempDir tmp;
    for (const auto& file : files) {
        auto r = incrementalTest({"--incremental-test", file.string()}, tmp.path());
        EXPECT_EQ(r.status, 0) << file;
        EXPECT_TRUE(r.out.starts_with("Schritte: ")) << r.out;
        EXPECT_TRUE(r.out.ends_with(" \u2192 identisch\n")) << file << ": " << r.out;
    }
    // Its private copies are gone.
    EXPECT_TRUE(fs::is_empty(tmp.path()));
}

TEST(IncrementalTestMode, PrintsPiecesAndCounts) {
    test::TempDir tmp, data;
    test::writeFile(data / "p" / "empty.jsonl", "");
    auto empty = incrementalTest({"--incremental-test", (data / "p" / "empty.jsonl").string()}, tmp.path());
    EXPECT_EQ(empty.out, "Schritte: 0, Nachrichten: 0 / 0 \u2192 identisch\n");

    // 7919 + 1000 + (7919 * 13 % 250007) = 111866 bytes in two pieces; one byte more needs a third.
    std::string session;
    // The only line that holds a message; the progress lines after it are mere filling, which is
    // why both counts stay at 1.
    const std::string line = R"({"parentUuid":null,"type":"user","uuid":"u1","message":{"content":"hello"}})" "\n";
    session += line;
    while (session.size() < 111866) session += R"({"type":"progress","data":"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"})" "\n";
    // The loop overshoots the target, so the text is cut to 111865 bytes and closed with a line
    // feed, 111866 in all. The cut may leave the last progress line as broken JSON, which must not
    // change the counts.
    session.resize(111866 - 1);
    session += "\n";
    test::writeFile(data / "p" / "two.jsonl", session);
    auto two = incrementalTest({"--incremental-test", (data / "p" / "two.jsonl").string()}, tmp.path());
    EXPECT_EQ(two.out, "Schritte: 2, Nachrichten: 1 / 1 \u2192 identisch\n");
    // The extra line feed is an empty line: one more byte and so a third step, but no further
    // message.
    test::writeFile(data / "p" / "three.jsonl", session + "\n");
    auto three = incrementalTest({"--incremental-test", (data / "p" / "three.jsonl").string()}, tmp.path());
    EXPECT_EQ(three.out, "Schritte: 3, Nachrichten: 1 / 1 \u2192 identisch\n");

    // An unreadable file is reported on standard output with status 0, whereas a missing argument,
    // tested next, gives a failing status and writes only to standard error.
    auto missing = incrementalTest({"--incremental-test", (data / "missing.jsonl").string()}, tmp.path());
    EXPECT_EQ(missing.status, 0);
    EXPECT_EQ(missing.out, "Datei nicht lesbar\n");

    auto none = incrementalTest({"--incremental-test"}, tmp.path());
    EXPECT_NE(none.status, 0);
    EXPECT_EQ(none.out, "");
    EXPECT_FALSE(none.err.empty());
    EXPECT_TRUE(fs::is_empty(tmp.path()));
}

TEST(IncrementalTestMode, LeavesAFileOfTheSameNameInTheTemporaryFolderAlone) {
    test::TempDir tmp, data;
    // The file in the temporary folder bears the session's own name, so a working copy put there
    // under that name would overwrite it, and the clean-up would delete it.
    test::writeFile(tmp / "S.jsonl", "the user's own file");
    test::writeFile(data / "p" / "S.jsonl", R"({"parentUuid":null,"type":"user","uuid":"u1","message":{"content":"hi"}})" "\n");
    auto r = incrementalTest({"--incremental-test", (data / "p" / "S.jsonl").string()}, tmp.path());
    EXPECT_EQ(r.out, "Schritte: 1, Nachrichten: 1 / 1 \u2192 identisch\n");
    EXPECT_EQ(test::readFile(tmp / "S.jsonl"), "the user's own file");
}
