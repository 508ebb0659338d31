/*
 * Drives the claude.ai importer on real files in temporary directories and checks both what it
 * leaves on disk and what it reads back. An export goes in as a folder, a JSON file or a ZIP
 * archive; importExport stores it in a folder of its own, returns the folder that already holds
 * it, or throws, and loadAll merges the stored exports into one list. Several tests compare
 * listings of the store from before and after a call, so leftovers show up as well as losses. The
 * inflate limit outlasts a test, so the test that lowers it also puts it back.
 */
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "model/ClaudeAIImporter.h"

namespace brinquell {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using Kind = ClaudeAIImporter::ImportError::Kind;

// Writes a ZIP archive holding the given entries (name → bytes) with libarchive.
void writeZip(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& entries) {
    struct archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    ASSERT_EQ(archive_write_open_filename(a, file.c_str()), ARCHIVE_OK);
    for (const auto& [name, bytes] : entries) {
        struct archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, static_cast<la_int64_t>(bytes.size()));
        archive_write_header(a, e);
        archive_write_data(a, bytes.data(), bytes.size());
        archive_entry_free(e);
    }
    // Closing writes the central directory at the end of the ZIP, so the file is complete once
    // this helper returns and can be imported at once.
    archive_write_close(a);
    archive_write_free(a);
}

// Two chats with both message shapes, a plain "text" and a list under "content". c1 has blanks
// around its name and points to project p1; c2 has an empty name. In the raw string \n stays a
// JSON escape of two characters. Other tests search this text for "Erster Chat" and for its last
// bracket.
const char* kExport = R"([
 {"uuid":"c1","name":"  Erster Chat \n","created_at":"2024-10-18T05:30:10Z","updated_at":"2024-10-18T06:00:00Z",
  "project_uuid":"p1","chat_messages":[
   {"uuid":"m1","sender":"human","text":"Hallo","created_at":"2024-10-18T05:30:20Z"},
   {"uuid":"m2","sender":"assistant","content":[{"type":"text","text":"Hi"}]}]},
 {"uuid":"c2","name":"","chat_messages":[{"sender":"human","text":"Zeile eins\nZeile zwei"}]}
])";
const char* kProjects = R"([{"uuid":"p1","name":"Projekt Eins"}])";

// Lists everything below dir, folders and files, as relative paths. With the error code a
// directory that does not exist gives an empty set instead of an exception, so a listing can be
// taken before the store has been created.
std::set<std::string> names(const fs::path& dir) {
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) out.insert(fs::relative(e.path(), dir).string());
    return out;
}

// Indexes by id so that tests do not depend on the order of the list. A repeated id would replace
// the earlier one, so the size counts different ids, not list entries.
std::map<std::string, Conversation> byId(const std::vector<Conversation>& list) {
    std::map<std::string, Conversation> out;
    for (const auto& c : list) out[c.id] = c;
    return out;
}

class ClaudeAIImporterFixture : public ::testing::Test {
protected:
    // Must stay in front of store and source: both are initialised from it, and members are
    // initialised in the order of their declaration.
    TempDir tmp;
    // Just the path is set here. Unless a test writes there first, the importer has to create both
    // levels itself.
    fs::path store = tmp / "data" / "exports";
    fs::path source = tmp / "source";

    void expectKept(const fs::path& folder) {
        EXPECT_EQ(folder.parent_path(), store);
        EXPECT_EQ(test::readFile(folder / "conversations.json"), kExport);
        EXPECT_EQ(test::readFile(folder / "projects.json"), kProjects);
        auto list = byId(ClaudeAIImporter::loadAll(store));
        // Guards the lookups below, since operator[] would add an empty conversation for an id
        // that is not there.
        ASSERT_EQ(list.size(), 2u);
        const auto& c1 = list["ai:c1"];
        EXPECT_EQ(c1.title, "Erster Chat");
        EXPECT_EQ(c1.project, "Projekt Eins");
        EXPECT_EQ(c1.source, ChatSource::claudeAI);
        ASSERT_EQ(c1.messages.size(), 2u);
        // c2 has no name, so its first prompt serves as the title, with the line feed turned into
        // a blank.
        EXPECT_EQ(list["ai:c2"].title, "Zeile eins Zeile zwei");
    }
};

TEST_F(ClaudeAIImporterFixture, EachFormImportsAndIsReadBack) {
    // A folder with the export only deep inside.
    test::writeFile(source / "folder" / "unpacked" / "deep" / "conversations.json", kExport);
    test::writeFile(source / "folder" / "unpacked" / "deep" / "projects.json", kProjects);
    // A JSON file of another name, its extension in capitals.
    test::writeFile(source / "json" / "Mein Export.JSON", kExport);
    test::writeFile(source / "json" / "projects.json", kProjects);
    // A ZIP archive whose entries are in a folder, with entries the import must not touch.
    writeZip(source / "export.ZiP", {{"../../escape.txt", "x"},
                                     {"data-2024/projects.json", kProjects},
                                     {"data-2024/conversations.json", kExport},
                                     {"/abs/conversations.json.bak", "y"}});

    for (const fs::path& from : {source / "folder", source / "json" / "Mein Export.JSON", source / "export.ZiP"}) {
        SCOPED_TRACE(from.string());
        // Each form needs an empty store: the bytes are the same each time, and a store that had
        // them already would return the earlier folder.
        fs::remove_all(store);
        fs::path folder = ClaudeAIImporter::importExport(from, store);
        // The complete listing is compared, so a temporary file left behind or an extra entry
        // unpacked from the ZIP fails the test too.
        EXPECT_EQ(names(store), (std::set<std::string>{folder.filename().string(),
                                                       folder.filename().string() + "/conversations.json",
                                                       folder.filename().string() + "/projects.json"}));
        expectKept(folder);
    }
    // Nothing of the ZIP was unpacked anywhere.
    EXPECT_FALSE(fs::exists(tmp / "escape.txt"));
    // From the store "../../escape.txt" leads to tmp, from the source folder to the directory
    // above tmp; both places are checked.
    EXPECT_FALSE(fs::exists(tmp.path().parent_path() / "escape.txt"));
}

// The imports normally fall into the same second, so the stamp alone can't tell the folders apart
// and the importer has to find a free name for each.
TEST_F(ClaudeAIImporterFixture, FolderNamesAreStampedAndTwoImportsInOneSecondGetTwoFolders) {
    // Three exports that differ (a chat renamed in each): each is kept.
    auto content = [](int i) {
        // 11 is the length of "Erster Chat". Number 0 gives kExport itself, number 1 the title
        // "Chat Nummer 1".
        std::string text = kExport;
        return i == 0 ? text : text.replace(text.find("Erster Chat"), 11, "Chat Nummer " + std::to_string(i));
    };
    std::vector<fs::path> folders;
    for (int i = 0; i < 3; ++i) {
        // The same source path is written anew each time. The bytes have to differ, because an
        // identical export would return the folder it already has.
        test::writeFile(source / "c.json", content(i));
        folders.push_back(ClaudeAIImporter::importExport(source / "c.json", store));
    }
    std::set<fs::path> distinct(folders.begin(), folders.end());
    EXPECT_EQ(distinct.size(), 3u);
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const fs::path& f = folders[i];
        const std::string name = f.filename().string();
        // 27 is 7 characters of "export-" plus 20 of the stamp. A longer name is allowed, as
        // folders made in the same second need something to set them apart. The ASSERT also keeps
        // substr and the indexes below within the name.
        ASSERT_GE(name.size(), 27u) << name;
        EXPECT_EQ(name.substr(0, 7), "export-");
        // export-yyyy-MM-ddTHH-mm-ssZ
        const std::string stamp = name.substr(7, 20);
        // Counted from 0, the T stands at 10 and the Z at 19; the time has hyphens, not colons,
        // between its parts.
        EXPECT_EQ(stamp[4], '-');
        EXPECT_EQ(stamp[10], 'T');
        EXPECT_EQ(stamp[13], '-');
        EXPECT_EQ(stamp[19], 'Z');
        EXPECT_EQ(test::readFile(f / "conversations.json"), content(static_cast<int>(i)));
    }
    // Three stored exports still give two chats, since each holds the ids c1 and c2 again.
    EXPECT_EQ(ClaudeAIImporter::loadAll(store).size(), 2u);
}

// An export is kept once, whatever form it comes in again (its ZIP, the unpacked folder, the
// conversations file beside its projects file): the import writes nothing and says that no chat
// is new. Another export counts only the chats it brings new or changed, and is kept when its
// bytes differ even if no chat does.
TEST_F(ClaudeAIImporterFixture, AnExportIsKeptOnceAndOnlyNewOrChangedChatsCount) {
    test::writeFile(source / "folder" / "conversations.json", kExport);
    test::writeFile(source / "folder" / "projects.json", kProjects);
    writeZip(source / "export.zip", {{"data/conversations.json", kExport}, {"data/projects.json", kProjects}});
    ClaudeAIImporter::ImportOutcome outcome;
    const fs::path first = ClaudeAIImporter::importExport(source / "export.zip", store, &outcome);
    EXPECT_FALSE(outcome.alreadyKept);
    EXPECT_EQ(outcome.newChats, 2u);
    const auto kept = names(store);
    for (const fs::path& again : {source / "export.zip", source / "folder", source / "folder" / "conversations.json"}) {
        SCOPED_TRACE(again.string());
        // Cleared so that values from the previous import can't satisfy the checks.
        outcome = {};
        EXPECT_EQ(ClaudeAIImporter::importExport(again, store, &outcome), first);
        EXPECT_TRUE(outcome.alreadyKept);
        EXPECT_EQ(outcome.newChats, 0u);
        EXPECT_EQ(names(store), kept);
    }

    struct Case {
        const char* name;
        std::string conversations;
        bool withProjects;
        std::size_t newChats;
    };
    std::string renamed = kExport;
    renamed.replace(renamed.find("Erster Chat"), 11, "Umbenannt");
    // Cuts kExport before its outermost closing bracket, which is the last one in the text, and
    // appends a third chat and a new bracket.
    const std::string added = std::string(kExport).substr(0, std::string(kExport).rfind(']')) +
                              R"(, {"uuid":"c3","chat_messages":[{"sender":"human","text":"Neu"}]}])";
    // The store grows from case to case. In the last one c1 has its old title again after a
    // renamed copy was kept, and still c3 alone counts.
    const Case cases[] = {
        {"the same chats without the projects file", kExport, false, 0},
        {"the same chats written otherwise", std::string(kExport) + "\n", true, 0},
        {"one chat changed", renamed, true, 1},
        {"one chat added", added, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's files, so that no projects file is left over for a case that
        // has none.
        fs::remove_all(source / "other");
        test::writeFile(source / "other" / "conversations.json", c.conversations);
        if (c.withProjects) test::writeFile(source / "other" / "projects.json", kProjects);
        outcome = {};
        const fs::path folder = ClaudeAIImporter::importExport(source / "other", store, &outcome);
        // The first case has the same conversations file as the first import and lacks just the
        // projects file; that is enough to make it another export.
        EXPECT_NE(folder, first);
        EXPECT_FALSE(outcome.alreadyKept);
        EXPECT_EQ(outcome.newChats, c.newChats);
        EXPECT_EQ(test::readFile(folder / "conversations.json"), c.conversations);
    }
}

TEST_F(ClaudeAIImporterFixture, FailuresGiveTheirMessageAndChangeNothing) {
    // An export is stored beforehand, so a failed import that removed or added something in the
    // store would change the listing.
    test::writeFile(store / "export-2024-01-01T00-00-00Z" / "conversations.json", "[]");
    test::writeFile(source / "empty-folder" / "readme.txt", "nothing here");
    test::writeFile(source / "notes.txt", "a plain file");
    test::writeFile(source / "broken.zip", "PK\x03\x04 this is not really a zip archive");
    writeZip(source / "without.zip", {{"data/readme.txt", "no conversations"}, {"data/projects.json", kProjects}});
    test::writeFile(source / "object.json", R"({"uuid":"x"})");
    test::writeFile(source / "text.json", "not json at all");
    writeZip(source / "object.zip", {{"conversations.json", "{}"}});

    struct Case {
        fs::path from;
        Kind kind;
        const char* message;
    };
    // The kind depends on how far the import gets: notes.txt is not taken for an export and
    // reports that no conversations.json was found, while text.json is read because of its
    // extension and then fails on its format. An object instead of an array gives the same error
    // from a plain file and from a ZIP.
    const Case cases[] = {
        {source / "without.zip", Kind::noConversationsFile, "Im ausgewählten Export wurde keine conversations.json gefunden."},
        {source / "empty-folder", Kind::noConversationsFile, "Im ausgewählten Export wurde keine conversations.json gefunden."},
        {source / "notes.txt", Kind::noConversationsFile, "Im ausgewählten Export wurde keine conversations.json gefunden."},
        {source / "broken.zip", Kind::unzipFailed, "Das ZIP-Archiv konnte nicht entpackt werden."},
        {source / "object.json", Kind::invalidFormat, "Die Datei hat nicht das erwartete Format eines claude.ai-Exports."},
        {source / "text.json", Kind::invalidFormat, "Die Datei hat nicht das erwartete Format eines claude.ai-Exports."},
        {source / "object.zip", Kind::invalidFormat, "Die Datei hat nicht das erwartete Format eines claude.ai-Exports."},
    };
    const auto before = names(store);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.string());
        try {
            ClaudeAIImporter::importExport(c.from, store);
            ADD_FAILURE() << "no error";
        } catch (const ClaudeAIImporter::ImportError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(names(store), before);
    }
    // A file that is not there is the file system's error.
    EXPECT_THROW(ClaudeAIImporter::importExport(source / "missing.json", store), fs::filesystem_error);
    // The ZIP form is tried as well, because a file that does not exist must not be reported as a
    // broken archive.
    EXPECT_THROW(ClaudeAIImporter::importExport(source / "missing.zip", store), fs::filesystem_error);
    EXPECT_EQ(names(store), before);
}

TEST_F(ClaudeAIImporterFixture, AnEntryInflatingBeyondTheLimitIsRefused) {
    // 8 MiB of blanks pack into a few KiB; the limit, lowered here, stops the read long before.
    const std::string inflated = "[" + std::string(std::size_t{8} << 20, ' ') + "]";
    fs::create_directories(source);
    writeZip(source / "bomb.zip", {{"data/projects.json", kProjects}, {"data/conversations.json", inflated}});
    // Makes sure the archive itself is small, so that the refusal below can come only from the
    // inflated size.
    ASSERT_LT(fs::file_size(source / "bomb.zip"), 64u << 10);
    // The destructor resets the limit even when an ASSERT returns early or an exception leaves the
    // test. It has to be declared before the limit is lowered.
    struct Restore {
        ~Restore() { ClaudeAIImporter::setInflateLimit(0); }
    } restore;

    const auto before = names(store);
    ClaudeAIImporter::setInflateLimit(std::uint64_t{1} << 20);
    try {
        ClaudeAIImporter::importExport(source / "bomb.zip", store);
        ADD_FAILURE() << "no error";
    } catch (const ClaudeAIImporter::ImportError& e) {
        EXPECT_EQ(e.kind(), Kind::tooLarge);
        EXPECT_STREQ(e.what(), "Die conversations.json im ZIP-Archiv wäre entpackt zu groß für den verfügbaren "
                               "Speicher; das Archiv wurde nicht importiert.");
    }
    EXPECT_EQ(names(store), before);

    // Exactly at the limit is still read.
    ClaudeAIImporter::setInflateLimit(inflated.size());
    // The limit now equals the entry's 8,388,610 bytes, so a refusal may start only at one byte
    // more.
    fs::path folder = ClaudeAIImporter::importExport(source / "bomb.zip", store);
    EXPECT_EQ(fs::file_size(folder / "conversations.json"), inflated.size());

    // Without a test's limit: at most 4 GiB, and never below what a real export needs.
    ClaudeAIImporter::setInflateLimit(0);
    // The real limit depends on the machine's free memory, so its bounds are checked rather than a
    // value. The 64-bit type is needed, as 4 << 30 does not fit a 32-bit int.
    EXPECT_LE(ClaudeAIImporter::inflateLimit(), std::uint64_t{4} << 30);
    EXPECT_GE(ClaudeAIImporter::inflateLimit(), std::uint64_t{256} << 20);
}

TEST(ClaudeAIImporterLoad, CorpusExportsAndTheirShapes) {
    if (!test::hasCorpus()) GTEST_SKIP() << "corpus absent";
    TempDir tmp;
    const fs::path dir = test::corpusDir() / "claude-ai";
    auto viewer = ClaudeAIImporter::importExport(dir / "claude-chat-viewer-conversations.json", tmp / "exports");
    auto sqlite = ClaudeAIImporter::importExport(dir / "claude-to-sqlite-example.json", tmp / "exports");
    EXPECT_EQ(test::readFile(viewer / "conversations.json"), test::readFile(dir / "claude-chat-viewer-conversations.json"));
    EXPECT_EQ(test::readFile(sqlite / "conversations.json"), test::readFile(dir / "claude-to-sqlite-example.json"));
    auto list = byId(ClaudeAIImporter::loadAll(tmp / "exports"));
    ASSERT_EQ(list.size(), 3u);
    const auto& real = list["ai:1db4c66e-b369-4e3a-96a9-6c16f8301ee8"];
    EXPECT_EQ(real.title, "Bash Command for OpenAI API");
    ASSERT_EQ(real.messages.size(), 2u);
    EXPECT_EQ(real.messages[0].role, ChatRole::user);
    // The text, then the file named in "files" as an attachment without content.
    ASSERT_EQ(real.messages[0].blocks.size(), 2u);
    EXPECT_EQ(real.messages[0].blocks[1], MessageBlock::makeAttachment("CleanShot 20241017 at 22.29.542x.png", std::nullopt));
    EXPECT_TRUE(list.count("ai:test-conv-1"));
    EXPECT_TRUE(list.count("ai:test-conv-2"));

    // A single conversation object is not an export.
    try {
        ClaudeAIImporter::importExport(dir / "claude-chat-viewer-rendering-tests.json", tmp / "exports");
        ADD_FAILURE() << "no error";
    } catch (const ClaudeAIImporter::ImportError& e) {
        EXPECT_EQ(e.kind(), Kind::invalidFormat);
    }
}

TEST(ClaudeAIImporterParse, MessagesBlocksAndTools) {
    // The answers x1 to x4 stand in a row, and their tool results come in the same message as the
    // call, in a later one, or without a call. The three chats behind them lack a uuid, a text and
    // a usable name.
    const std::string data = R"([
      {"uuid":"a","chat_messages":[
        {"uuid":"h1","sender":"human","content":[],"text":"Bitte",
         "attachments":[{"extracted_content":"Inhalt"}],"files":[{"file_name":"f.png"}],"files_v2":[{"file_name":"f.png"},{}]},
        {"uuid":"x1","sender":"assistant","content":[{"type":"tool_use","id":"t1","name":"bash","input":{"command":"ls"}},
                                                    {"type":"tool_result","tool_use_id":"t1","content":[{"type":"text","text":"a"},{"text":"b"}],"is_error":true}]},
        {"uuid":"x2","sender":"assistant","content":[{"type":"tool_use","id":"t2","name":"read"},{"type":"text","text":"zwei"}]},
        {"uuid":"x3","sender":"assistant","content":[{"type":"tool_use","id":"t3","name":"other"},
                                                    {"type":"tool_result","tool_use_id":"t2","content":"Ergebnis t2"}]},
        {"uuid":"x4","sender":"assistant","content":[{"type":"tool_result","tool_use_id":"nie","name":"lonely","content":"o"}]},
        {"uuid":"h2","sender":"human","content":[{"type":"mystery","text":"?"}],"text":"ignored"},
        {"uuid":"h3","sender":"human","text":"Noch eine"},
        {"uuid":"h4","sender":"human","text":"Und noch eine"}
      ]},
      {"chat_messages":[{"sender":"human","text":"ohne uuid"}]},
      {"uuid":"empty","chat_messages":[{"sender":"human","text":""}]},
      {"uuid":"untitled","name":" ","chat_messages":[{"sender":"assistant","text":"nur Antwort"}],
       "project":{"name":"Aus dem Objekt"},"project_uuid":"unbekannt","model":"claude-x"}
    ])";
    auto list = ClaudeAIImporter::parse(data, {});
    // Four chats go in and two come out: the one without a uuid and the one whose single text is
    // empty are dropped.
    ASSERT_EQ(list.size(), 2u);
    const Conversation& c = list[0];
    ASSERT_EQ(c.messages.size(), 4u);  // h1, the merged answers, h3, h4
    const auto& h1 = c.messages[0].blocks;
    // One text and three attachments: f.png is named in both file lists but appears once, the
    // attachment without a name becomes "Anhang" and the empty file entry "Datei".
    ASSERT_EQ(h1.size(), 4u);
    // The content list is empty, so the plain "text" is used. In h2 the content does hold a block,
    // if an unknown one, and the "text" beside it is not used.
    EXPECT_EQ(h1[0], MessageBlock::makeText("Bitte"));
    EXPECT_EQ(h1[1], MessageBlock::makeAttachment("Anhang", std::string("Inhalt")));
    EXPECT_EQ(h1[2], MessageBlock::makeAttachment("f.png", std::nullopt));
    EXPECT_EQ(h1[3], MessageBlock::makeAttachment("Datei", std::nullopt));

    const ChatMessage& answer = c.messages[1];
    EXPECT_EQ(answer.id, "x1");
    // In order: t1, t2, the text "zwei", t3 and the result without a call. A result that finds its
    // call adds no block of its own.
    ASSERT_EQ(answer.blocks.size(), 5u);
    EXPECT_EQ(answer.blocks[0].tool->id, "t1");
    EXPECT_EQ(answer.blocks[0].tool->output, "a\nb");
    EXPECT_TRUE(answer.blocks[0].tool->isError);
    // A result for a tool of an earlier answer that was merged into this one finds its tool,
    // not the block at the same position of the message being read.
    EXPECT_EQ(answer.blocks[1].tool->id, "t2");
    EXPECT_EQ(answer.blocks[1].tool->output, "Ergebnis t2");
    EXPECT_EQ(answer.blocks[3].tool->id, "t3");
    // No result came for t3, which leaves its output unset rather than empty.
    EXPECT_FALSE(answer.blocks[3].tool->output);
    // No call has the id "nie", so this result becomes a tool block of its own, under its own
    // name.
    EXPECT_EQ(answer.blocks[4].tool->name, "lonely");
    EXPECT_EQ(answer.blocks[4].tool->summary, "");
    EXPECT_EQ(answer.blocks[4].tool->output, "o");
    EXPECT_EQ(c.messages[2].id, "h3");  // h2 gave no block; two prompts in a row stay two
    EXPECT_EQ(c.messages[3].id, "h4");
    EXPECT_EQ(c.title, "Bitte");

    const Conversation& u = list[1];
    EXPECT_EQ(u.title, "Unbenannter Chat");
    // No projects were passed to parse, so the project_uuid can't be resolved and the name inside
    // the project object has to serve.
    EXPECT_EQ(u.project, "Aus dem Objekt");
    EXPECT_EQ(u.model, "claude-x");
    EXPECT_EQ(u.updatedAt, u.createdAt);

    // One element that is no object makes the whole text count as no export, even beside a good
    // chat.
    EXPECT_TRUE(ClaudeAIImporter::parse(R"([{"uuid":"a","chat_messages":[{"sender":"human","text":"x"}]}, 3])", {}).empty());
    EXPECT_TRUE(ClaudeAIImporter::parse("{}", {}).empty());
}

TEST(ClaudeAIImporterParse, DamagedExportsKeepEveryConversation) {
    // One damaged spot must neither refuse the export nor lose a conversation.
    auto exportWith = [](const std::string& message) {
        return R"([{"uuid":"c1","chat_messages":[{"sender":"human","text":"vorher"}]},
                   {"uuid":"c2","chat_messages":[)" + message + R"(]}])";
    };
    struct Case {
        const char* what;
        std::string data;
        std::string text;
    };
    // The first two numbers lie one step outside the signed and the unsigned 64-bit range. The cut
    // sequence e2 82 becomes two replacement characters, one for each byte. In the last case 1e400
    // also stands inside the text, where it must stay as it is.
    const Case cases[] = {
        {"number below 64 bits", exportWith(R"({"sender":"human","text":"x","n":-9223372036854775809})"), "x"},
        {"number above 64 bits", exportWith(R"({"sender":"human","text":"x","n":18446744073709551616})"), "x"},
        {"lone high surrogate", exportWith(R"({"sender":"human","text":"Herz \ud83d"})"), "Herz \uFFFD"},
        {"lone low surrogate", exportWith(R"({"sender":"human","text":"\udc9bHerz"})"), "\uFFFDHerz"},
        {"invalid byte", exportWith("{\"sender\":\"human\",\"text\":\"a\xe2\x82z\"}"), "a\uFFFD\uFFFDz"},
        {"byte-order mark", "\xEF\xBB\xBF" + exportWith(R"({"sender":"human","text":"x"})"), "x"},
        {"number beyond a double", exportWith(R"({"sender":"human","text":"x","n":1e400})"), "x"},
        {"negative number beyond a double", exportWith(R"({"sender":"human","text":"x","n":-1E+400})"), "x"},
        {"number beyond a double and a lone surrogate",
         exportWith(R"({"sender":"human","text":"\ud83d 1e400","n":[1e400,2]})"), "\uFFFD 1e400"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = ClaudeAIImporter::parse(c.data, {});
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].messages.at(0).text(), "vorher");
        ASSERT_EQ(list[1].messages.size(), 1u);
        EXPECT_EQ(list[1].messages[0].text(), c.text);
    }
}

// 1e400 is above the largest double, about 1.8e308. A repair made for parsing must not reach the
// stored file, so loadAll meets the same number again.
TEST_F(ClaudeAIImporterFixture, AnExportWithANumberBeyondADoubleIsImportedUnchanged) {
    const std::string data = R"([{"uuid":"c1","name":"Zahl","score":1e400,"chat_messages":[{"sender":"human","text":"x"}]}])";
    test::writeFile(source / "big.json", data);
    writeZip(source / "big.zip", {{"conversations.json", data}});
    for (const fs::path& from : {source / "big.json", source / "big.zip"}) {
        SCOPED_TRACE(from.string());
        fs::remove_all(store);
        fs::path folder = ClaudeAIImporter::importExport(from, store);
        EXPECT_EQ(test::readFile(folder / "conversations.json"), data);
        auto list = byId(ClaudeAIImporter::loadAll(store));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list["ai:c1"].title, "Zahl");
    }
}

TEST(ClaudeAIImporterLimit, TheInflatedTextAndItsParsingFitTheFreeMemory) {
    constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
    struct Case {
        std::uint64_t available;
        std::uint64_t limit;
    };
    // A third of the free memory, held between 256 MiB and 4 GiB: 300 MiB would give 100 and is
    // raised to 256, while 64 GiB would give more than 21 GiB and is cut to 4.
    const Case cases[] = {
        {0, std::uint64_t{4} << 30},                   // unknown: the ceiling
        {3000 * MiB, 1000 * MiB},                      // a third for the text, the rest for its parsing
        {900 * MiB, 300 * MiB},
        {300 * MiB, 256 * MiB},                        // never below what a real export needs
        {std::uint64_t{64} << 30, std::uint64_t{4} << 30},
    };
    for (const auto& c : cases) EXPECT_EQ(ClaudeAIImporter::inflateLimitFor(c.available), c.limit) << c.available;
}

TEST_F(ClaudeAIImporterFixture, AnExportWithAByteOrderMarkIsImportedUnchanged) {
    const std::string withMark = std::string("\xEF\xBB\xBF") + kExport;
    test::writeFile(source / "export" / "conversations.json", withMark);
    test::writeFile(source / "marked.json", withMark);
    writeZip(source / "marked.zip", {{"conversations.json", withMark}});
    for (const fs::path& from : {source / "export", source / "marked.json", source / "marked.zip"}) {
        SCOPED_TRACE(from.string());
        fs::remove_all(store);
        fs::path folder = ClaudeAIImporter::importExport(from, store);
        // The stored copy keeps the mark, so loadAll has to step over it again when it reads the
        // export back.
        EXPECT_EQ(test::readFile(folder / "conversations.json"), withMark);
        auto list = byId(ClaudeAIImporter::loadAll(store));
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list["ai:c1"].title, "Erster Chat");
    }
}

TEST(ClaudeAIImporterLoad, LatestUpdateWinsAcrossStoredExports) {
    TempDir tmp;
    auto conv = [](const char* updated, const char* title) {
        return std::string(R"([{"uuid":"same","name":")") + title + R"(","updated_at":")" + updated +
               R"(","chat_messages":[{"sender":"human","text":"x"}]}])";
    };
    test::writeFile(tmp / "export-2024-01-01T00-00-00Z" / "conversations.json", conv("2024-05-01T00:00:00Z", "neuer"));
    test::writeFile(tmp / "export-2024-02-01T00-00-00Z" / "conversations.json", conv("2024-04-01T00:00:00Z", "älter"));
    // Has the same update time as the first export. On a tie the export read later wins, which
    // gives a fixed result only if the folders are read in the order of their names.
    test::writeFile(tmp / "export-2024-03-01T00-00-00Z" / "conversations.json", conv("2024-05-01T00:00:00Z", "gleich, später gelesen"));
    test::writeFile(tmp / "a-plain-file", "x");
    // A folder that can't be parsed must be passed over without costing the chats read from the
    // others.
    test::writeFile(tmp / "zz-broken" / "conversations.json", "nope");
    auto list = ClaudeAIImporter::loadAll(tmp.path());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].title, "gleich, später gelesen");
    EXPECT_TRUE(ClaudeAIImporter::loadAll(tmp / "missing").empty());
}

}  // namespace
}  // namespace brinquell
