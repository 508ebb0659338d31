#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utf8proc.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "foundation/Crypto.h"
#include "foundation/Date.h"
#include "foundation/Files.h"
#include "foundation/JsonRead.h"
#include "foundation/Text.h"
#include "foundation/ThreadPool.h"

using namespace brinquell;
namespace fs = std::filesystem;

TEST(Text, GraphemesCountUserPerceivedCharacters) {
    struct Case { const char* text; std::size_t count; };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"a\r\nb", 3},
        {"\r\na\xCC\x81" "b", 3},                               // CR LF, a + combining acute, b
        {"über", 4},
        {"e\xCC\x81", 1},                                    // e + combining acute
        {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB", 1},  // woman technologist (ZWJ sequence)
        {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", 1},              // flag DE
        // Where ASCII meets characters whose clusters depend on what stands beside them.
        {"a\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xA9" "b", 4},  // a, flag DE, lone D, b
        {"\xD8\x80" "1x", 2},                                // Arabic number sign joins the digit after it
        {"x\xE2\x80\x8D" "y", 2},                             // a joiner stays with the letter before it
        {"\r\xCC\x81", 2},                                   // nothing joins a control character
        {"\xF0\x9F\x91\xA9\xE2\x80\x8D" "a", 2},                 // a joiner before a letter joins nothing
    };
    for (const auto& c : cases) EXPECT_EQ(text::graphemeCount(c.text), c.count) << c.text;
}

TEST(Text, PrefixNeverSplitsACluster) {
    EXPECT_EQ(text::graphemePrefix("abcdef", 3), "abc");
    EXPECT_EQ(text::graphemePrefix("ab", 5), "ab");
    EXPECT_EQ(text::graphemePrefix("e\xCC\x81x", 1), "e\xCC\x81");
    EXPECT_EQ(text::graphemePrefix("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAAz", 1), "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
    EXPECT_EQ(text::graphemePrefix("a\r\nb", 2), "a\r\n");
    // CR LF in ASCII, then a decomposed accent right at the cut.
    EXPECT_EQ(text::graphemePrefix("\r\na\xCC\x81" "b", 2), "\r\na\xCC\x81");
    EXPECT_EQ(text::graphemePrefixBytes("\r\na\xCC\x81" "b", 2), 5u);
    EXPECT_EQ(text::graphemePrefix("ab\xCC\x81", 1), "a");
    EXPECT_EQ(text::graphemePrefix("\xD8\x80" "1x", 1), "\xD8\x80" "1");
    EXPECT_EQ(text::graphemeSuffix("abcdef", 2), "ef");
}

TEST(Text, FoldingIgnoresCaseDiacriticsAndWidth) {
    EXPECT_EQ(text::fold("ÜBER"), "uber");
    EXPECT_EQ(text::fold("über"), text::fold("UBER"));
    EXPECT_EQ(text::fold("\xEF\xBC\xA1\xEF\xBD\x82"), "ab");  // full-width Ａｂ
    EXPECT_EQ(text::fold("Straße"), "strasse");
    EXPECT_EQ(text::fold("Hello"), "hello");
    // Invalid bytes never throw or vanish silently into nothing.
    EXPECT_FALSE(text::fold("a\xFF" "b").empty());
}

TEST(Text, FoldWithOffsetsPointsBackIntoTheSource) {
    std::vector<std::size_t> offsets;
    std::string src = "xÜber";
    auto folded = text::foldWithOffsets(src, offsets);
    EXPECT_EQ(folded, "xuber");
    ASSERT_EQ(offsets.size(), folded.size() + 1);
    EXPECT_EQ(offsets[1], 1u);      // "u" came from "Ü" at byte 1
    EXPECT_EQ(offsets[2], 3u);      // "b" after the two-byte "Ü"
    EXPECT_EQ(offsets.back(), src.size());
}

TEST(Text, TrimSets) {
    EXPECT_EQ(text::trimWhitespace("  \tab c\t "), "ab c");
    EXPECT_EQ(text::trimWhitespace("\n ab \n"), "\n ab \n");
    EXPECT_EQ(text::trimWhitespaceAndNewlines("\n\r\n ab \u2028\n"), "ab");
    EXPECT_EQ(text::trimWhitespaceAndNewlines("\u00A0x\u3000"), "x");
    EXPECT_EQ(text::trimWhitespaceAndNewlines("   "), "");
}

// The one UTF-8 decoder takes what the Unicode library takes, and the same number of bytes: every
// sequence of one and two bytes, and longer ones through every lead byte with continuation bytes
// at the edges of their ranges, whole and cut short.
TEST(Text, DecoderReadsAsTheUnicodeLibraryDoes) {
    const unsigned char edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    int checked = 0;
    auto check = [&](const unsigned char* p, std::size_t n) {
        utf8proc_int32_t expected = 0;
        const auto length = utf8proc_iterate(p, static_cast<utf8proc_ssize_t>(n), &expected);
        const auto got = text::decodeUtf8At(p, n);
        ASSERT_EQ(got.length, length > 0 ? static_cast<std::size_t>(length) : 1u) << int(p[0]) << " " << n;
        ASSERT_EQ(got.codePoint, length > 0 ? static_cast<char32_t>(expected) : 0xFFFDu) << int(p[0]) << " " << n;
        ++checked;
    };
    unsigned char p[4];
    for (unsigned a = 0; a < 256; ++a) {
        p[0] = static_cast<unsigned char>(a);
        check(p, 1);
        for (unsigned b = 0; b < 256; ++b) {
            p[1] = static_cast<unsigned char>(b);
            check(p, 2);
            if (a < 0xE0) continue;
            for (unsigned char c : edges) {
                p[2] = c;
                check(p, 3);
                for (unsigned char d : edges) {
                    p[3] = d;
                    check(p, 4);
                }
            }
        }
    }
    EXPECT_GT(checked, 1000000);
}

// The one walk over a text: every code point in order, where it stands, as the decoder reads it,
// invalid bytes and a character cut off at the end included; a step that answers false stops it.
TEST(Text, TheWalkReadsEveryCodePointAsTheDecoderDoes) {
    const std::string s = "a\xC3\xA4\xE2\x80\x8B\x80z\xF0\x9F\x98\x80\xED\xA0\x80\r\n\xC3";
    std::vector<text::CodePointAt> walked;
    text::forEachCodePoint(s, [&walked](text::CodePointAt c) { walked.push_back(c); });
    std::vector<text::CodePointAt> decoded;
    for (std::size_t pos = 0; pos < s.size();) {
        const std::size_t start = pos;
        const char32_t c = text::decodeUtf8(s, pos);
        decoded.push_back({c, start, pos});
    }
    ASSERT_EQ(walked.size(), decoded.size());
    for (std::size_t i = 0; i < walked.size(); ++i) {
        EXPECT_EQ(walked[i].codePoint, decoded[i].codePoint) << i;
        EXPECT_EQ(walked[i].start, decoded[i].start) << i;
        EXPECT_EQ(walked[i].end, decoded[i].end) << i;
    }
    EXPECT_EQ(std::count_if(walked.begin(), walked.end(), [](auto c) { return c.invalid(); }), 5);
    std::size_t steps = 0;
    text::forEachCodePoint(s, [&steps](text::CodePointAt c) {
        ++steps;
        return c.codePoint != 0x200B;
    });
    EXPECT_EQ(steps, 3u);
}

TEST(Json, BigIntegersFallBackToDoubles) {
    auto& parser = json::threadParser();
    json::element root;
    ASSERT_EQ(json::parse(parser, R"({"n": 123456789012345678901234567890, "s": "12345678901234567890123"})", root),
              simdjson::SUCCESS);
    auto n = json::getNumber(root, "n");
    ASSERT_TRUE(n);
    EXPECT_NEAR(*n, 1.2345678901234568e29, 1e15);
    EXPECT_EQ(*json::getString(root, "s"), "12345678901234567890123");
}

TEST(Json, NumbersBeyondTheirRangesNextToOthers) {
    // The retry that widens big integers leaves every other literal whole: the digits of a long
    // fraction or of an exponent are no integer of their own.
    struct Case {
        const char* text;
        bool parses, clampedParses;
        double n;   // "n" as read by parseClamped
    };
    const Case cases[] = {
        {R"({"n": 1.1234567890123456789012345, "b": 123456789012345678901234567890})", true, true, 1.1234567890123457},
        {R"({"n": 2e-12345678901234567890123, "b": -99999999999999999999})", true, true, 0.0},
        {R"({"n": 1e400})", false, true, 1.7976931348623157e308},
        {R"({"n": -1e400, "s": "1e400"})", false, true, -1.7976931348623157e308},
        {R"({"n": [1e400, 18446744073709551616]})", false, true, 0},
        {R"({"n": 1e400.5})", false, false, 0},
    };
    auto& parser = json::threadParser();
    for (const auto& c : cases) {
        json::element root;
        EXPECT_EQ(json::parse(parser, c.text, root) == simdjson::SUCCESS, c.parses) << c.text;
        ASSERT_EQ(json::parseClamped(parser, c.text, root) == simdjson::SUCCESS, c.clampedParses) << c.text;
        if (!c.clampedParses) continue;
        if (auto n = json::getNumber(root, "n")) { EXPECT_EQ(*n, c.n) << c.text; }
        if (auto s = json::getString(root, "s")) { EXPECT_EQ(*s, "1e400"); }
    }
}

TEST(Json, LenientReadsWrongTypesAsMissing) {
    auto& parser = json::threadParser();
    json::element root;
    ASSERT_EQ(json::parse(parser, R"({"a": null, "b": 5, "c": "x"})", root), simdjson::SUCCESS);
    EXPECT_FALSE(json::getString(root, "a"));
    EXPECT_FALSE(json::getString(root, "b"));
    EXPECT_EQ(*json::getString(root, "c"), "x");
    EXPECT_FALSE(json::getNumber(root, "c"));
    EXPECT_EQ(*json::getInt(root, "b"), 5);
}

TEST(Json, StrictThrowsOnMissingNullAndWrongType) {
    auto& parser = json::threadParser();
    json::element root;
    ASSERT_EQ(json::parse(parser, R"({"a": null, "b": 5})", root), simdjson::SUCCESS);
    auto o = json::requireObject(root);
    EXPECT_THROW(json::requireString(o, "a"), json::JsonError);
    EXPECT_THROW(json::requireString(o, "b"), json::JsonError);
    EXPECT_THROW(json::requireBool(o, "zz"), json::JsonError);
    EXPECT_FALSE(json::optionalString(o, "a"));
    EXPECT_THROW(json::optionalString(o, "b"), json::JsonError);
}

TEST(Crypto, DigestsAndEncodings) {
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::pair<std::string, std::string> cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
                                                         {std::string("\0\xff", 2), "AP8="}};
    for (const auto& [raw, encoded] : cases) {
        EXPECT_EQ(base64Encode(raw), encoded);
        EXPECT_EQ(base64Decode(encoded), raw);
    }
    EXPECT_FALSE(base64Decode("Zm9"));
    EXPECT_FALSE(base64Decode("Zm9v\n"));
    EXPECT_FALSE(base64Decode("Z*9v"));
    Sha256 pieces;
    for (std::string_view piece : {"a", "", "bc"}) pieces.update(piece);
    EXPECT_EQ(pieces.finish(), sha256("abc"));
    auto id = makeUUID();
    EXPECT_TRUE(isUUID(id));
    EXPECT_NE(id, makeUUID());
    EXPECT_EQ(id[14], '4');
}

// Two copies of one process (as every child of a fork is) must not make the same ids.
TEST(Crypto, ForkedProcessesMakeDifferentUUIDs) {
    (void)makeUUID();  // whatever state the generator keeps is set up before the fork
    std::string ids[2];
    for (auto& id : ids) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::string made = makeUUID();
            ssize_t n = ::write(fds[1], made.data(), made.size());
            ::_exit(n == static_cast<ssize_t>(made.size()) ? 0 : 1);
        }
        ::close(fds[1]);
        char buf[64];
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_GT(n, 0);
        id.assign(buf, static_cast<std::size_t>(n));
        EXPECT_TRUE(isUUID(id)) << id;
    }
    EXPECT_NE(ids[0], ids[1]);
}

TEST(Files, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    auto target = dir / "data.json";
    ASSERT_TRUE(files::writeAtomically(target, "one"));
    ASSERT_TRUE(files::writeAtomically(target, "two"));
    EXPECT_EQ(test::readFile(target), "two");
    int count = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++count;
    EXPECT_EQ(count, 1);
    std::string error;
    EXPECT_FALSE(files::writeAtomically(dir / "missing" / "x.json", "x", &error));
    EXPECT_FALSE(error.empty());

    // Written in pieces, small ones gathered and one larger than a run between them: the same
    // content in the same order.
    const std::string large(3u << 20, 'L');
    std::string expected;
    ASSERT_TRUE(files::writeAtomically(target, [&](const files::PieceWriter& write) {
        for (int i = 0; i < 40000; ++i) {
            const std::string piece = std::to_string(i) + ",";
            write(piece);
            expected += piece;
            if (i == 20000) {
                write(large);
                expected += large;
            }
        }
    }));
    EXPECT_EQ(test::readFile(target), expected);
    count = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++count;
    EXPECT_EQ(count, 1);
}

// A write cut short by a kill leaves a full copy of the file behind; such copies go, while a
// write under way in a running process and files of any other naming stay.
TEST(Files, OrphanedTemporaryFilesOfEndedWritersAreRemoved) {
    test::TempDir dir;
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const std::string gone = std::to_string(ended);
    const std::string running = std::to_string(::getppid());
    const std::string own = std::to_string(::getpid());
    struct Case {
        std::string name;
        bool removed;
    };
    const std::vector<Case> cases = {
        {".collections.json.tmp-" + gone + "-3-0123456789abcdef", true},
        {".favorites.json.tmp-" + gone + "-0-fedcba9876543210", true},
        {".collections.json.tmp-" + running + "-1-0123456789abcdef", false},  // another live process
        {".collections.json.tmp-" + own + "-7-0123456789abcdef", false},      // this process
        {".collections.json.tmp-" + gone + "-3-0123456789abcdeX", false},     // not our naming
        {"collections.json.tmp-" + gone + "-3-0123456789abcdef", false},
        {".collections.json.tmp-" + gone, false},
        {"collections.json", false},
    };
    for (const auto& c : cases) test::writeFile(dir / c.name, "[]");
    fs::create_directories(dir / (".folder.tmp-" + gone + "-1-0123456789abcdef"));
    EXPECT_EQ(files::removeOrphanedTemporaryFiles(dir.path()), 2);
    for (const auto& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(dir / (".folder.tmp-" + gone + "-1-0123456789abcdef")));
}

TEST(Files, MoveAsideKeepsTheBytes) {
    test::TempDir dir;
    auto target = dir / "collections.json";
    test::writeFile(target, "{broken");
    auto aside = files::moveAsideUnreadable(target);
    ASSERT_TRUE(aside);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_NE(aside->filename().string().find("collections.json.unreadable-"), std::string::npos);
    EXPECT_EQ(test::readFile(*aside), "{broken");
    EXPECT_FALSE(files::moveAsideUnreadable(target));
}

TEST(Files, InputFileRefusesWhatIsNotARegularFile) {
    test::TempDir dir;
    auto fifo = dir / "x.jsonl";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(files::InputFile::open(fifo));  // must not hang
    EXPECT_FALSE(files::InputFile::open(dir.path()));
    EXPECT_FALSE(files::InputFile::open(dir / "absent"));
    test::writeFile(dir / "f", "hello world");
    auto in = files::InputFile::open(dir / "f");
    ASSERT_TRUE(in);
    EXPECT_EQ(in->size(), 11);
    EXPECT_EQ(*in->readFrom(6), "world");
    EXPECT_EQ(*in->readFrom(0, 5), "hello");
}

// A bounded read refuses a file beyond its limit from the size alone (a sparse gigabyte costs
// nothing), tells the causes apart, with Links::refuse opens no link, and never waits on a FIFO
// or reads a device: what is no file is told apart from a file that cannot be read.
TEST(Files, BoundedReadsRefuseLargeFilesAndLinksBeforeReading) {
    test::TempDir dir;
    test::writeFile(dir / "small", "12345");
    test::writeFile(dir / "huge", "{}");
    std::filesystem::resize_file(dir / "huge", std::uintmax_t{1} << 30);
    std::filesystem::create_symlink(dir / "small", dir / "link");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero");
    std::filesystem::create_directory(dir / "folder");
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
    using files::Links;
    using files::ReadFailure;
    struct Case {
        const char* name;
        std::size_t limit;
        Links links;
        std::optional<std::string> bytes;
        ReadFailure why;
    };
    const Case cases[] = {
        {"small", 5, Links::refuse, "12345", ReadFailure::missing},
        {"small", 4, Links::follow, std::nullopt, ReadFailure::tooLarge},
        {"huge", 64 << 20, Links::follow, std::nullopt, ReadFailure::tooLarge},
        {"link", 5, Links::follow, "12345", ReadFailure::missing},
        {"link", 5, Links::refuse, std::nullopt, ReadFailure::notAFile},
        {"absent", 5, Links::follow, std::nullopt, ReadFailure::missing},
        {"fifo", 5, Links::follow, std::nullopt, ReadFailure::notAFile},
        {"zero", 5, Links::follow, std::nullopt, ReadFailure::notAFile},
        {"zero", 5, Links::refuse, std::nullopt, ReadFailure::notAFile},
        {"folder", 5, Links::follow, std::nullopt, ReadFailure::notAFile},
        {"dangling", 5, Links::follow, std::nullopt, ReadFailure::unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.limit) + (c.links == Links::refuse ? " refuse" : ""));
        ReadFailure why = ReadFailure::missing;
        EXPECT_EQ(files::readAll(dir / c.name, c.limit, c.links, &why), c.bytes);
        if (!c.bytes) {
            EXPECT_EQ(why, c.why);
        }
    }
    EXPECT_FALSE(files::InputFile::open(dir / "link", Links::refuse));
    EXPECT_EQ(files::ownFileLimit(), files::kOwnFileLimit);
}

TEST(Files, ExclusiveLockExcludesSharedAndIsNotInherited) {
    test::TempDir dir;
    auto a = files::FileLock::open(dir / "gui.lock");
    auto b = files::FileLock::open(dir / "gui.lock");
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(a->tryLock(files::FileLock::Mode::shared));
    EXPECT_FALSE(b->tryLock(files::FileLock::Mode::exclusive));
    EXPECT_TRUE(b->tryLock(files::FileLock::Mode::shared));
    EXPECT_TRUE(fcntl(a->fd(), F_GETFD) & FD_CLOEXEC);
}

TEST(ThreadPool, ParallelForRunsEveryIndexOnceEvenWhenNested) {
    ThreadPool pool(3);
    std::vector<std::atomic<int>> hits(200);
    pool.parallelFor(20, [&](std::size_t i) {
        pool.parallelFor(10, [&](std::size_t j) { hits[i * 10 + j]++; });
    });
    for (auto& h : hits) EXPECT_EQ(h.load(), 1);
    EXPECT_EQ(pool.submit([] { return 42; }).get(), 42);
    EXPECT_GE(ThreadPool::defaultThreadCount(), 2u);
}

// A body that throws, on the calling thread or on a helper: no further index is handed out, every
// call that began has ended when the exception reaches the caller, and it is the first one thrown.
TEST(ThreadPool, ParallelForStopsWaitsAndRethrowsWhenTheBodyThrows) {
    for (const bool callerThrows : {true, false}) {
        SCOPED_TRACE(callerThrows ? "thrown on the caller" : "thrown on a helper");
        constexpr std::size_t count = 1'000'000;
        const auto caller = std::this_thread::get_id();
        std::mutex mutex;
        std::condition_variable changed;
        bool partnerIn = false, thrown = false;
        std::atomic<std::size_t> calls{0}, inside{0};
        std::atomic<bool> first{true};
        // One thread throws from its first call once the other is inside one of its own; the
        // other leaves that call only after the throw, and every call after is a plain one.
        const std::function<void(std::size_t)> body = [&](std::size_t) {
            ++inside;
            ++calls;
            const bool onCaller = std::this_thread::get_id() == caller;
            if (onCaller == callerThrows && first.exchange(false)) {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return partnerIn; });
                thrown = true;
                changed.notify_all();
                --inside;
                throw std::runtime_error("first");
            }
            if (onCaller != callerThrows) {
                std::unique_lock lock(mutex);
                if (!partnerIn) {
                    partnerIn = true;
                    changed.notify_all();
                    changed.wait(lock, [&] { return thrown; });
                }
            }
            --inside;
        };
        std::size_t insideWhenCaught = 0;
        {
            ThreadPool pool(2);
            try {
                pool.parallelFor(count, body);
                ADD_FAILURE() << "no exception";
            } catch (const std::runtime_error& e) {
                insideWhenCaught = inside.load();
                EXPECT_STREQ(e.what(), "first");
            }
        }
        EXPECT_EQ(insideWhenCaught, 0u);
        // Far from every index: the other thread stopped soon after the throw.
        EXPECT_LT(calls.load(), count / 2);
    }
}

TEST(Date, FileModificationDatesRoundTrip) {
    test::TempDir dir;
    test::writeFile(dir / "f", "x");
    auto s1 = statFile(dir / "f");
    auto s2 = statFile(dir / "f");
    ASSERT_TRUE(s1 && s2);
    EXPECT_EQ(s1->modified, s2->modified);
    EXPECT_EQ(Date{0}.iso8601(), "2001-01-01T00:00:00Z");
    EXPECT_EQ(Date::fromUnix(0).iso8601(), "1970-01-01T00:00:00Z");
}
