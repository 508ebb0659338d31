#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "FakeClaude.h"
#include "TestSupport.h"
#include "platform/AppPaths.h"
#include "archive/CodeArchive.h"
#include "archive/RawArchive.h"
#include "foundation/ThreadPool.h"
#include "model/ClaudeCodeImporter.h"

namespace brinquell {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A projects folder, an archive folder and an image folder in a temporary data directory.
class CodeArchiveFixture : public ::testing::Test {
protected:
    TempDir tmp;
    fs::path root = AppPaths::normalizedRoot(tmp / "projects");
    fs::path cache = tmp / "code-archive";
    fs::path images = tmp / "code-archive" / "images";

    std::vector<Conversation> load(const CodeArchive::StopTest& stop = {}, const CodeArchive::Progress& progress = {}) {
        return CodeArchive::load(root, cache, {.shouldStop = stop, .progress = progress, .imageDir = images})
            .conversations;
    }

    fs::path writeSession(const std::string& project, const std::string& stem, const std::string& prompt) {
        fs::path file = root / project / (stem + ".jsonl");
        test::writeFile(file, sessionText(prompt));
        return file;
    }

    static std::string sessionText(const std::string& prompt) {
        return R"({"parentUuid":null,"type":"user","uuid":"u1","timestamp":"2026-01-01T10:00:00Z","cwd":"/w","message":{"role":"user","content":")" +
               prompt +
               R"("}}
{"parentUuid":"u1","type":"assistant","uuid":"a1","timestamp":"2026-01-01T10:00:05Z","message":{"role":"assistant","model":"m","content":[{"type":"text","text":"Antwort"}]}}
)";
    }

    CodeArchive::Manifest manifest() {
        auto m = CodeArchive::decodeManifest(test::readFile(CodeArchive::manifestPath(cache)));
        EXPECT_TRUE(m.has_value());
        return m.value_or(CodeArchive::Manifest{});
    }

    // Marks every cache file, so that a conversation read from its cache shows it.
    void markCaches() {
        for (const auto& e : fs::directory_iterator(cache)) {
            if (!e.is_regular_file() || e.path().filename() == "manifest.json" || e.path().extension() != ".json") continue;
            auto c = decodeConversation(test::readFile(e.path()));
            ASSERT_TRUE(c) << e.path();
            if (c->title.rfind("CACHED ", 0) != 0) c->title = "CACHED " + c->title;
            test::writeFile(e.path(), encodeConversation(*c));
        }
    }

    static bool fromCache(const Conversation& c) { return c.title.rfind("CACHED ", 0) == 0; }

    static const Conversation* find(const std::vector<Conversation>& list, const std::string& id) {
        auto it = std::find_if(list.begin(), list.end(), [&](const Conversation& c) { return c.id == id; });
        return it == list.end() ? nullptr : &*it;
    }

    std::vector<fs::path> asideFiles() {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(cache))
            if (e.path().filename().string().rfind("manifest.json.unreadable-", 0) == 0) out.push_back(e.path());
        return out;
    }

    void touch(const fs::path& file, int seconds) {
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(seconds));
    }
};

TEST_F(CodeArchiveFixture, CorpusLifecycle) {
    if (!test::hasCorpus()) GTEST_SKIP() << "corpus absent";
    fs::copy(test::corpusDir() / "claude-code" / "projects", root, fs::copy_options::recursive);
    // The corpus's projects folder: 8 session files, of which 6 give a conversation.
    const auto listed = ClaudeCodeImporter::listSessionFiles(root);
    ASSERT_EQ(listed.size(), 8u);

    // First load: every file parsed, cache files and manifest written.
    std::vector<std::pair<std::size_t, std::size_t>> progress;
    auto first = load({}, [&](std::size_t done, std::size_t total) { progress.emplace_back(done, total); });
    ASSERT_EQ(progress.size(), listed.size());
    EXPECT_EQ(progress.back(), std::make_pair(listed.size(), listed.size()));
    ASSERT_EQ(first.size(), 6u);
    auto m = manifest();
    ASSERT_EQ(m.size(), listed.size());
    EXPECT_EQ(std::count_if(m.begin(), m.end(), [](const auto& kv) { return kv.second.conversationId.has_value(); }),
              6);
    for (const auto& f : listed) {
        ASSERT_TRUE(m.count(f.url.string())) << f.url;
        const auto& e = m[f.url.string()];
        EXPECT_EQ(e.path, f.url.string());
        EXPECT_EQ(e.modified, f.modified);
        EXPECT_EQ(e.size, f.size);
        EXPECT_EQ(e.version, CodeArchive::kCurrentVersion);
    }
    for (const auto& c : first) {
        EXPECT_FALSE(c.isArchived);
        EXPECT_TRUE(fs::exists(cache / CodeArchive::cacheFileName(c.id))) << c.id;
    }

    // Second load: nothing parsed, everything from the cache.
    markCaches();
    auto second = load();
    ASSERT_EQ(second.size(), first.size());
    for (const auto& c : second) EXPECT_TRUE(fromCache(c)) << c.id;

    // A touched file is parsed again; the others still come from the cache.
    std::map<std::string, fs::path> fileOf;  // conversation id → session file
    for (const auto& [path, e] : manifest())
        if (e.conversationId) fileOf[*e.conversationId] = path;
    ASSERT_GE(fileOf.size(), 2u);
    const std::string touchedId = fileOf.begin()->first;
    const std::string deletedId = std::next(fileOf.begin())->first;
    touch(fileOf[touchedId], 10);
    auto third = load();
    ASSERT_EQ(third.size(), first.size());
    for (const auto& c : third) EXPECT_EQ(fromCache(c), c.id != touchedId) << c.id;
    EXPECT_FALSE(fromCache(*decodeConversation(test::readFile(cache / CodeArchive::cacheFileName(touchedId)))));

    // A deleted session file comes back archived at every later load.
    const std::string deletedPath = fileOf[deletedId].string();
    fs::remove(fileOf[deletedId]);
    for (int round = 0; round < 2; ++round) {
        auto later = load();
        ASSERT_EQ(later.size(), first.size());
        const Conversation* gone = find(later, deletedId);
        ASSERT_TRUE(gone) << "round " << round;
        EXPECT_TRUE(gone->isArchived);
        EXPECT_EQ(std::count_if(later.begin(), later.end(), [](const Conversation& c) { return c.isArchived; }), 1);
        EXPECT_TRUE(manifest().count(deletedPath));
    }

    // A damaged manifest is kept aside; the archived chat is not lost and the listed files are
    // parsed again.
    auto raw = nlohmann::json::parse(test::readFile(CodeArchive::manifestPath(cache)));
    raw[fileOf[touchedId].string()]["size"] = "damaged";
    const std::string damaged = raw.dump();
    test::writeFile(CodeArchive::manifestPath(cache), damaged);
    markCaches();
    auto afterDamage = load();
    auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(test::readFile(aside[0]), damaged);
    ASSERT_EQ(afterDamage.size(), first.size());
    for (const auto& c : afterDamage) {
        if (c.id == deletedId) {
            EXPECT_TRUE(c.isArchived);
        } else {
            EXPECT_FALSE(fromCache(c)) << c.id;
        }
    }
    EXPECT_TRUE(manifest().count(deletedPath));
    EXPECT_EQ(manifest().size(), listed.size());
    ASSERT_TRUE(find(load(), deletedId));
}

TEST_F(CodeArchiveFixture, EntriesThatAreNotCurrentAreParsedAgain) {
    const fs::path a = writeSession("p", "sa", "Erste Frage");
    const fs::path b = writeSession("p", "sb", "Zweite Frage");
    const fs::path c = writeSession("p", "sc", "Dritte Frage");
    ASSERT_EQ(load().size(), 3u);
    markCaches();
    auto m = manifest();
    m[a.string()].version = 2;
    m[b.string()].version.reset();
    test::writeFile(CodeArchive::manifestPath(cache), CodeArchive::encodeManifest(m));
    fs::remove(cache / "code_sc.json");  // a current entry whose cache file is gone

    auto list = load();
    ASSERT_EQ(list.size(), 3u);
    for (const auto& conv : list) EXPECT_FALSE(fromCache(conv)) << conv.id;
    auto after = manifest();
    for (const auto& f : {a, b, c}) EXPECT_EQ(after[f.string()].version, 3);
    EXPECT_TRUE(fs::exists(cache / "code_sc.json"));
}

TEST_F(CodeArchiveFixture, FileWithoutConversationIsNotReadAgainUntilItChanges) {
    const fs::path file = root / "p" / "empty.jsonl";
    test::writeFile(file, std::string(CodeArchiveFixture::sessionText("x").size(), ' '));
    const auto time = fs::last_write_time(file);
    EXPECT_TRUE(load().empty());
    auto entry = manifest()[file.string()];
    EXPECT_FALSE(entry.conversationId);
    EXPECT_EQ(entry.version, 3);

    // Same size, same date: the archive trusts its entry and does not read the file.
    test::writeFile(file, CodeArchiveFixture::sessionText("x"));
    fs::last_write_time(file, time);
    EXPECT_TRUE(load().empty());
    touch(file, 5);
    ASSERT_EQ(load().size(), 1u);
}

TEST_F(CodeArchiveFixture, VanishedFiles) {
    const fs::path kept = writeSession("a", "same", "Frage");
    const fs::path twin = writeSession("b", "same", "Frage");  // gives the same id "code:same"
    const fs::path lone = writeSession("a", "lone", "Frage");
    const fs::path empty = root / "a" / "nothing.jsonl";
    test::writeFile(empty, "{}\n");
    auto first = load();
    ASSERT_EQ(first.size(), 2u);   // the twins give one conversation, read from one of them

    // The file of a twin vanishes while the other file still gives the conversation; the
    // file that gave nothing vanishes too.
    fs::remove(twin);
    fs::remove(empty);
    auto list = load();
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const Conversation& c) { return c.isArchived; }), 0);
    auto m = manifest();
    EXPECT_FALSE(m.count(twin.string()));
    EXPECT_FALSE(m.count(empty.string()));
    EXPECT_TRUE(m.count(kept.string()));

    // An empty projects folder: the conversations with cache files come back archived.
    fs::remove_all(root);
    list = load();
    ASSERT_EQ(list.size(), 2u);
    for (const auto& c : list) EXPECT_TRUE(c.isArchived);
    EXPECT_EQ(manifest().size(), 2u);
    EXPECT_TRUE(manifest().count(lone.string()));
}

TEST_F(CodeArchiveFixture, NothingListedAndNothingKnown) {
    int calls = 0;
    auto list = load({}, [&](std::size_t, std::size_t) { ++calls; });
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(test::readFile(CodeArchive::manifestPath(cache)), "{}");
}

TEST_F(CodeArchiveFixture, UndecodableManifestIsKeptAside) {
    const fs::path gone = writeSession("p", "gone", "Alt");
    writeSession("p", "here", "Neu");
    ASSERT_EQ(load().size(), 2u);
    fs::remove(gone);
    const std::string text = test::readFile(CodeArchive::manifestPath(cache));

    struct Case {
        const char* name;
        std::string bytes;
        bool archivedSurvives;
        std::size_t limit = 0;  // the own-file limit while it is read, when lowered
    };
    const Case cases[] = {
        {"cut in half", text.substr(0, text.size() / 2), true},
        {"not JSON at all", "{\"" + text.substr(0, text.size() / 2), true},
        {"one entry of the wrong shape",
         text.substr(0, text.size() - 1) + R"(,"/x/y.jsonl":{"path":"/x/y.jsonl","modified":null,"size":1})" + "}", true},
        {"a top level that is no object", "[1,2]", true},
        {"larger than an own file may be", text + std::string(100, ' '), true, text.size() + 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& f : asideFiles()) fs::remove(f);
        test::writeFile(CodeArchive::manifestPath(cache), c.bytes);
        markCaches();
        std::optional<test::OwnFileLimit> lowered;
        if (c.limit) lowered.emplace(c.limit);
        auto list = load();
        lowered.reset();
        auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(test::readFile(aside[0]), c.bytes);
        const Conversation* here = find(list, "code:here");
        ASSERT_TRUE(here);
        EXPECT_FALSE(fromCache(*here));  // listed files are parsed again
        // The session whose file is gone is rebuilt from its cache file when no entry names it,
        // and stays reachable at the next load.
        const Conversation* gone = find(list, "code:gone");
        ASSERT_EQ(gone != nullptr, c.archivedSurvives);
        if (c.archivedSurvives) {
            EXPECT_TRUE(gone->isArchived);
            auto m = manifest();
            auto it = std::find_if(m.begin(), m.end(), [](const auto& kv) { return kv.second.conversationId == "code:gone"; });
            ASSERT_NE(it, m.end());
            EXPECT_FALSE(fs::exists(it->first));
            EXPECT_TRUE(find(load(), "code:gone"));
        }
        // Put the full manifest back for the next case.
        test::writeFile(CodeArchive::manifestPath(cache), text);
    }
}

TEST_F(CodeArchiveFixture, ASessionThatShrankKeepsTheCacheOfItsLongerForm) {
    const std::string shorter = sessionText("Frage");
    const std::string longer =
        shorter +
        R"({"parentUuid":"a1","type":"user","uuid":"u2","timestamp":"2026-01-01T10:01:00Z","cwd":"/w","message":{"role":"user","content":"Noch eine Frage"}}
{"parentUuid":"u2","type":"assistant","uuid":"a2","timestamp":"2026-01-01T10:01:05Z","message":{"role":"assistant","model":"m","content":[{"type":"text","text":"Zweite Antwort"}]}}
)";
    const fs::path file = root / "p" / "s.jsonl";
    test::writeFile(file, longer);
    auto first = load();
    ASSERT_EQ(first.size(), 1u);
    const std::size_t longCount = first[0].messages.size();

    auto kept = [&] {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(cache))
            if (e.path().filename().string().rfind("code_s.json.longer-", 0) == 0) out.push_back(e.path());
        return out;
    };

    // Cut back: the library shows the file as it is now; the longer form stays beside it.
    test::writeFile(file, shorter);
    auto second = load();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_LT(second[0].messages.size(), longCount);
    auto aside = kept();
    ASSERT_EQ(aside.size(), 1u);
    auto longForm = decodeConversation(test::readFile(aside[0]));
    ASSERT_TRUE(longForm);
    EXPECT_EQ(longForm->messages.size(), longCount);

    // Growing again replaces nothing kept; shrinking and growing again and again, by a load or
    // by live watching, keeps that longer form once.
    for (int cycle = 0; cycle < 3; ++cycle) {
        test::writeFile(file, longer);
        ASSERT_EQ(load()[0].messages.size(), longCount);
        test::writeFile(file, shorter);
        if (cycle == 1) CodeArchive::store(*ClaudeCodeImporter::parse(file, images), file, cache);
        else load();
    }
    aside = kept();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(decodeConversation(test::readFile(aside[0]))->messages.size(), longCount);

    // Another longer form is another content: kept beside the first.
    test::writeFile(
        file,
        shorter +
            R"({"parentUuid":"a1","type":"user","uuid":"u3","timestamp":"2026-01-01T10:02:00Z","cwd":"/w","message":{"role":"user","content":"Eine andere Frage"}}
)");
    load();
    test::writeFile(file, shorter);
    load();
    EXPECT_EQ(kept().size(), 2u);
}

TEST_F(CodeArchiveFixture, ADamagedCacheIsKeptAsideBeforeItIsReplaced) {
    writeSession("p", "s", "Frage");
    ASSERT_EQ(load().size(), 1u);
    const fs::path cacheFile = cache / "code_s.json";
    const std::string garbled = test::readFile(cacheFile).substr(0, 40);
    test::writeFile(cacheFile, garbled);

    auto list = load();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(decodeConversation(test::readFile(cacheFile)));
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(cache))
        if (e.path().filename().string().rfind("code_s.json.unreadable-", 0) == 0) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(test::readFile(aside[0]), garbled);
}

// A cache file, manifest entry or raw copy counts for a session only when it is that session's.
// One that holds or names another session, or a link in its place, is damage: the session is
// made again from its own raw copy, or counted as lost when none serves; the other session is
// never hidden, shown under two ids, or written through a link.
TEST_F(CodeArchiveFixture, ArchiveFilesOfAnotherSessionAreDamage) {
    const std::string a = "a1a1a1a1-0000-4000-8000-000000000001", b = "b2b2b2b2-0000-4000-8000-000000000002";
    auto lines = [](const std::string& id, const std::string& prompt) {
        return R"({"parentUuid":null,"type":"user","sessionId":")" + id +
               R"(","uuid":"u1","timestamp":"2026-01-01T10:00:00Z","cwd":"/w","message":{"role":"user","content":")" +
               prompt + R"("}}
{"parentUuid":"u1","type":"assistant","sessionId":")" + id +
               R"(","uuid":"a1","timestamp":"2026-01-01T10:00:05Z","message":{"role":"assistant","model":"m","content":[{"type":"text","text":"Antwort"}]}}
)";
    };
    const fs::path cacheA = cache / CodeArchive::cacheFileName("code:" + a);
    const fs::path cacheB = cache / CodeArchive::cacheFileName("code:" + b);
    const fs::path rawA = cache / "raw" / ("p__" + a + ".jsonl.zlib");
    const fs::path rawB = cache / "raw" / ("p__" + b + ".jsonl.zlib");
    const fs::path outside = tmp / "elsewhere" / "copy";
    auto linkInPlace = [](const fs::path& target, const fs::path& at) {
        fs::remove(at);
        fs::create_symlink(target, at);
    };
    struct Case {
        const char* name;
        std::function<void()> damage;
        bool rebuilt;  // A comes back from its raw copy; otherwise it is counted as lost
    };
    const std::vector<Case> cases = {
        {"B's cache copied over A's", [&] { fs::copy_file(cacheB, cacheA, fs::copy_options::overwrite_existing); }, true},
        {"a link to B's cache in A's place", [&] { linkInPlace(cacheB, cacheA); }, true},
        {"a link to A's own content outside", [&] {
             fs::create_directories(outside.parent_path());
             fs::copy_file(cacheA, outside);
             linkInPlace(outside, cacheA);
         }, true},
        {"A's entry naming B", [&] {
             auto m = manifest();
             m[(root / "p" / (a + ".jsonl")).string()].conversationId = "code:" + b;
             test::writeFile(CodeArchive::manifestPath(cache), CodeArchive::encodeManifest(m));
         }, true},
        {"A's cache gone and B's raw copy in place of A's", [&] {
             fs::remove(cacheA);
             fs::copy_file(rawB, rawA, fs::copy_options::overwrite_existing);
         }, false},
        {"A's cache gone and a link to B's raw copy in place of A's", [&] {
             fs::remove(cacheA);
             linkInPlace(rawB, rawA);
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        fs::remove_all(cache);
        fs::remove_all(outside.parent_path());
        test::writeFile(root / "p" / (a + ".jsonl"), lines(a, "Kolibri im Garten"));
        test::writeFile(root / "p" / (b + ".jsonl"), lines(b, "Zaunkönig am Zaun"));
        ASSERT_EQ(load().size(), 2u);
        RawArchive::sync(ClaudeCodeImporter::listSessionFiles(root), cache / "raw", {});
        fs::remove_all(root);  // both only in the archive now
        c.damage();
        const std::string bBefore = test::readFile(cacheB);

        auto [list, listing, report] = CodeArchive::load(root, cache, {.imageDir = images});
        EXPECT_EQ(report.lostSessions.size(), c.rebuilt ? 0u : 1u);
        ASSERT_EQ(list.size(), c.rebuilt ? 2u : 1u);
        const Conversation* gotB = find(list, "code:" + b);
        ASSERT_TRUE(gotB);
        EXPECT_EQ(gotB->messages.front().text(), "Zaunkönig am Zaun");
        const Conversation* gotA = find(list, "code:" + a);
        ASSERT_EQ(gotA != nullptr, c.rebuilt);
        if (gotA) {
            EXPECT_EQ(gotA->messages.front().text(), "Kolibri im Garten");
            EXPECT_FALSE(fs::is_symlink(cacheA));
            EXPECT_EQ(decodeConversation(test::readFile(cacheA))->id, "code:" + a);
        }
        EXPECT_EQ(test::readFile(cacheB), bBefore);
        EXPECT_FALSE(fs::is_symlink(cacheB));
        // What stood in A's place is kept aside, not lost; a later load agrees.
        auto again = load();
        EXPECT_EQ(again.size(), list.size());
    }
}

// What the load sets aside it names: a cache beyond what its session can give is not read (a
// sparse gigabyte costs nothing), and a raw copy is inflated no further than the size its entry
// records (a few kilobytes of DEFLATE can stand for gigabytes); one that goes past it is set
// aside uninflated and the session, with nothing else to come back from, counts as lost.
TEST_F(CodeArchiveFixture, FilesBeyondWhatTheirSessionCanHoldAreSetAsideUnread) {
    const std::string a = "a1a1a1a1-0000-4000-8000-000000000001";
    const fs::path file = writeSession("p", a, "Kolibri im Garten");
    const std::string content = test::readFile(file);
    const fs::path cacheA = cache / CodeArchive::cacheFileName("code:" + a);
    const fs::path rawA = cache / "raw" / ("p__" + a + ".jsonl.zlib");
    EXPECT_EQ(CodeArchive::cacheByteLimit(static_cast<std::int64_t>(content.size())),
              CodeArchive::kCacheGrowth * content.size() + CodeArchive::kCacheRoom);
    auto asideOf = [](const fs::path& f, const std::vector<fs::path>& list) {
        return std::count_if(list.begin(), list.end(), [&](const fs::path& p) {
            return p.string().rfind(f.string() + ".unreadable-", 0) == 0;
        });
    };
    struct Case {
        const char* name;
        std::string copy;  // what the raw copy holds, compressed
        bool rebuilt;
    };
    const std::vector<Case> cases = {
        {"a copy of the session", RawArchive::compress(content), true},
        {"a copy far longer than the session", RawArchive::compress(content + std::string(std::size_t{64} << 20, '\n')),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        fs::remove_all(cache);
        writeSession("p", a, "Kolibri im Garten");
        ASSERT_EQ(load().size(), 1u);
        RawArchive::sync(ClaudeCodeImporter::listSessionFiles(root), cache / "raw", {});
        fs::remove_all(root);
        fs::resize_file(cacheA, std::uintmax_t{1} << 30);
        test::writeFile(rawA, c.copy);

        auto [list, listing, report] = CodeArchive::load(root, cache, {.imageDir = images});
        const auto& setAside = report.setAside;
        EXPECT_EQ(list.size(), c.rebuilt ? 1u : 0u);
        EXPECT_EQ(report.lostSessions, c.rebuilt ? std::vector<std::string>{}
                                                 : std::vector<std::string>{(root / "p" / (a + ".jsonl")).string()});
        EXPECT_EQ(asideOf(cacheA, setAside), 1);
        EXPECT_EQ(asideOf(rawA, setAside), c.rebuilt ? 0 : 1);
        EXPECT_EQ(setAside.size(), c.rebuilt ? 1u : 2u);
        for (const auto& aside : setAside) EXPECT_TRUE(fs::exists(aside)) << aside;
        EXPECT_TRUE(manifest().count((root / "p" / (a + ".jsonl")).string()));
    }
}

TEST_F(CodeArchiveFixture, StopRequests) {
    const std::size_t width = ThreadPool::defaultThreadCount();
    const std::size_t count = width * 3 + 4;
    for (std::size_t i = 0; i < count; ++i) writeSession("p", "s" + std::to_string(i), "Frage " + std::to_string(i));
    const fs::path archivedFile = writeSession("q", "archived", "Alt");
    ASSERT_EQ(load().size(), count + 1);
    fs::remove(archivedFile);
    for (std::size_t i = 0; i < count; ++i) touch(root / "p" / ("s" + std::to_string(i) + ".jsonl"), 7);
    const std::string before = test::readFile(CodeArchive::manifestPath(cache));
    writeSession("p", "fresh", "Neu");  // listed, never known, never started

    // A stop before the first file: nothing read, old entries carried over, only archived
    // conversations returned, the manifest rewritten.
    markCaches();
    int progressCalls = 0;
    auto list = load([] { return true; }, [&](std::size_t, std::size_t) { ++progressCalls; });
    EXPECT_EQ(progressCalls, 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].isArchived);
    EXPECT_EQ(test::readFile(CodeArchive::manifestPath(cache)), before);
    EXPECT_FALSE(manifest().count((root / "p" / "fresh.jsonl").string()));

    // A stop after the first finished file: the files already in work finish (as many as the
    // pool had started, at most the load's width), no further one starts.
    std::size_t finished = 0;
    list = load([&] { return finished >= 1; }, [&](std::size_t done, std::size_t) { finished = done; });
    EXPECT_GE(finished, 1u);
    EXPECT_LE(finished, width);
    std::size_t parsed = std::count_if(list.begin(), list.end(), [](const Conversation& c) { return !c.isArchived; });
    EXPECT_EQ(parsed, finished);
    for (const auto& c : list) EXPECT_EQ(fromCache(c), c.isArchived);  // in work means parsed

    // A stop that is answered false again lets starting go on.
    std::size_t calls = 0;
    finished = 0;
    list = load([&] { return ++calls == 2; }, [&](std::size_t done, std::size_t) { finished = done; });
    EXPECT_EQ(finished, count + 1);
}

// A progress report that throws (memory running out, say) ends the load only once every file in
// work has ended, as the workers report into the load's own frame; the exception comes through,
// no further file starts, and the next load finds everything in order.
TEST_F(CodeArchiveFixture, AProgressReportThatThrowsEndsTheLoadAfterItsWorkers) {
    const std::size_t width = ThreadPool::defaultThreadCount();
    const std::size_t count = width * 4;
    // Long enough that the other files are still in work when the first one is reported.
    std::string answers;
    for (int i = 0; i < 2000; ++i)
        answers += R"({"type":"assistant","uuid":"a)" + std::to_string(i) +
                   R"(","message":{"role":"assistant","content":[{"type":"text","text":"Antwort"}]}})" + "\n";
    for (std::size_t i = 0; i < count; ++i) {
        const fs::path file = writeSession("p", "s" + std::to_string(i), "Frage " + std::to_string(i));
        test::writeFile(file, test::readFile(file) + answers);
    }
    std::size_t reports = 0;
    EXPECT_THROW(load({},
                      [&](std::size_t, std::size_t) {
                          ++reports;
                          throw std::runtime_error("report");
                      }),
                 std::runtime_error);
    EXPECT_EQ(reports, 1u);
    std::size_t cached = 0;
    for (const auto& e : fs::directory_iterator(cache)) cached += e.path().filename().string().rfind("code_", 0) == 0;
    // The files in work when it threw, at most the load's width.
    EXPECT_GE(cached, 1u);
    EXPECT_LE(cached, std::min(width, count));
    EXPECT_EQ(load().size(), count);
}

// One session file name in two project folders gives one conversation id and one cache file.
// The cache follows the larger file, as the session index does; the smaller one's content never
// replaces it, and content the cache held for another file stays beside it.
TEST_F(CodeArchiveFixture, NamesakesInTwoProjectsCacheOnlyTheLargerFile) {
    const fs::path first = writeSession("p1", "same", "Kurz");
    const fs::path second = writeSession("p2", "same", "Eine deutlich längere erste Frage");
    auto cachedPrompt = [&] {
        auto c = decodeConversation(test::readFile(cache / "code_same.json"));
        return c ? c->messages.front().text() : std::string("(nicht lesbar)");
    };

    auto list = load();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].messages.front().text(), "Eine deutlich längere erste Frage");
    EXPECT_EQ(cachedPrompt(), "Eine deutlich längere erste Frage");
    EXPECT_TRUE(manifest().count(second.string()));
    EXPECT_FALSE(manifest().count(first.string()));

    // The first one grows past the second: it takes the cache over, the other content is kept.
    test::writeFile(first, sessionText("Jetzt ist die erste Datei die weitaus längste von beiden"));
    list = load();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(cachedPrompt(), "Jetzt ist die erste Datei die weitaus längste von beiden");
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(cache))
        if (e.path().filename().string().rfind("code_same.json.namesake-", 0) == 0) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(decodeConversation(test::readFile(aside[0]))->messages.front().text(), "Eine deutlich längere erste Frage");

    // The smaller one changes, in a load and in live watching: the cache stays the larger's.
    test::writeFile(second, sessionText("Geändert, aber kürzer"));
    load();
    CodeArchive::store(*ClaudeCodeImporter::parse(second, images), second, cache);
    EXPECT_EQ(cachedPrompt(), "Jetzt ist die erste Datei die weitaus längste von beiden");
    EXPECT_FALSE(manifest().count(second.string()));
}

// Cache files and manifests that cannot be written are reported with why, not passed over in
// silence.
TEST_F(CodeArchiveFixture, FailedWritesAreReported) {
    writeSession("p", "a", "Frage a");
    writeSession("p", "b", "Frage b");
    auto loaded = CodeArchive::load(root, cache, {.imageDir = images});
    ASSERT_EQ(loaded.conversations.size(), 2u);
    EXPECT_TRUE(loaded.report.failedWrites.empty());

    writeSession("p", "c", "Frage c");
    test::ScopedEnv full({{"BRINQUELL_TEST_FAIL_WRITES", cache.string()}});
    loaded = CodeArchive::load(root, cache, {.imageDir = images});
    ASSERT_EQ(loaded.conversations.size(), 3u);
    const auto& report = loaded.report;
    // The new session's cache file and the manifest, each with the system's reason.
    ASSERT_EQ(report.failedWrites.size(), 2u);
    std::set<fs::path> failed;
    for (const auto& f : report.failedWrites) {
        failed.insert(f.file);
        EXPECT_FALSE(f.cause.empty()) << f.file;
    }
    EXPECT_EQ(failed, (std::set<fs::path>{cache / "code_c.json", cache / "manifest.json"}));
    EXPECT_FALSE(fs::exists(cache / "code_c.json"));
}

TEST_F(CodeArchiveFixture, StoreWritesCacheAndEntry) {
    const fs::path file = writeSession("p", "live", "Frage");
    Conversation c;
    c.id = "code:live";
    c.title = "Live";
    c.messages.push_back(ChatMessage{"m1", ChatRole::user, std::nullopt, {MessageBlock::makeText("hi")}, std::nullopt});
    test::writeFile(CodeArchive::manifestPath(cache), "garbage");
    const fs::path missing = root / "p" / "missing.jsonl";
    CodeArchive::store(c, file, cache);
    CodeArchive::store(c, missing, cache);

    auto m = manifest();
    ASSERT_EQ(m.size(), 2u);
    auto stat = statFile(file);
    EXPECT_EQ(m[file.string()].modified, stat->modified);
    EXPECT_EQ(m[file.string()].size, stat->size);
    EXPECT_EQ(m[file.string()].conversationId, "code:live");
    EXPECT_EQ(m[file.string()].version, 3);
    EXPECT_EQ(m[missing.string()].size, 0);
    EXPECT_EQ(asideFiles().size(), 1u);
    auto cached = decodeConversation(test::readFile(cache / "code_live.json"));
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->title, "Live");
}

TEST_F(CodeArchiveFixture, StoreDuringLoadIsKept) {
    const std::size_t count = ThreadPool::defaultThreadCount() * 2 + 2;
    for (std::size_t i = 0; i < count; ++i) writeSession("p", "s" + std::to_string(i), "Frage");
    ASSERT_EQ(load().size(), count);
    for (std::size_t i = 0; i < count; ++i) touch(root / "p" / ("s" + std::to_string(i) + ".jsonl"), 3);

    // While the load runs, live watching stores a newer read of one of its files and of a
    // file the load never listed.
    const fs::path liveFile = root / "p" / "s0.jsonl";
    const fs::path newFile = tmp / "elsewhere" / "n.jsonl";
    test::writeFile(newFile, "{}");
    Conversation live;
    live.id = "code:s0";
    live.title = "LIVE";
    live.messages.push_back(ChatMessage{"m", ChatRole::user, std::nullopt, {MessageBlock::makeText("x")}, std::nullopt});
    Conversation other = live;
    other.id = "code:n";
    bool stored = false;
    load({}, [&](std::size_t, std::size_t) {
        if (stored) return;
        stored = true;
        CodeArchive::store(live, liveFile, cache);
        CodeArchive::store(other, newFile, cache);
    });
    auto m = manifest();
    EXPECT_EQ(m.size(), count + 1);
    EXPECT_TRUE(m.count(newFile.string()));
    // The cache file and the entry both stay those of the store.
    EXPECT_EQ(decodeConversation(test::readFile(cache / "code_s0.json"))->title, "LIVE");
    EXPECT_EQ(m[liveFile.string()].modified, statFile(liveFile)->modified);
}

TEST(CodeArchiveManifest, DatesReadBackExactlyAndDecodingIsStrict) {
    CodeArchive::Manifest m;
    const double dates[] = {0.0, 1.0 / 3.0, 787654321.123456789, -63114076800.0, 1e-9, 8.5e8 + 0.1};
    int i = 0;
    for (double d : dates) {
        std::string p = "/r/p/" + std::to_string(i++) + ".jsonl";
        m[p] = CodeArchive::Entry{p, Date{d}, 1234567890123, i % 2 ? std::optional<std::string>("code:x") : std::nullopt,
                                  i % 3 ? std::optional<std::int64_t>(3) : std::nullopt};
    }
    auto back = CodeArchive::decodeManifest(CodeArchive::encodeManifest(m));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, m);

    const char* bad[] = {
        R"({"a":{"modified":1,"size":1}})",
        R"({"a":{"path":"a","size":1}})",
        R"({"a":{"path":"a","modified":1}})",
        R"({"a":{"path":"a","modified":"1","size":1}})",
        R"({"a":{"path":"a","modified":1,"size":1.5}})",
        R"({"a":{"path":"a","modified":1,"size":1,"version":"3"}})",
        R"({"a":{"path":"a","modified":1,"size":1,"conversationId":5}})",
        R"({"a":1})",
        R"([])",
        "",
    };
    for (const char* text : bad) EXPECT_FALSE(CodeArchive::decodeManifest(text)) << text;
    auto ok = CodeArchive::decodeManifest(R"({"a":{"path":"a","modified":1,"size":1,"conversationId":null,"version":null,"x":[]}})");
    ASSERT_TRUE(ok);
    EXPECT_FALSE(ok->at("a").conversationId);
    EXPECT_FALSE(ok->at("a").version);
    EXPECT_EQ(CodeArchive::cacheFileName("code:a/b:c"), "code_a_b_c.json");
}

}  // namespace
}  // namespace brinquell
