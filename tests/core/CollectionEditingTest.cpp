/*
 * Exercises the editing calls for collections of conversations, the JSON form they are stored in,
 * and the file handling around it. The editing tests build a plain State, a list of collections
 * plus an optional active id, pass it to the functions, and read the changed State back. Edits
 * mostly go to whichever collection the active id names, so that id decides what a call touches.
 * The file tests load through an OwnListFile first and then save through the same object, because
 * what happened to an unreadable file at load decides whether a later save may write.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "TestSupport.h"
#include "foundation/Crypto.h"
#include "model/CollectionEditing.h"
#include "model/FavoriteList.h"

using namespace brinquell;
namespace fs = std::filesystem;

namespace {

// The first name becomes the active collection, so tests can edit at once. With no names the
// active id is left as State creates it.
CollectionEditing::State withCollections(std::initializer_list<const char*> names) {
    CollectionEditing::State s;
    for (const char* n : names) s.collections.push_back(ChatCollection::make(n));
    if (!s.collections.empty()) s.activeId = s.collections.front().id;
    return s;
}

// Dereferences the active collection unchecked, so the active id must name an existing collection.
// The reference points into the State; fetch it again after a call that adds or deletes
// collections.
const std::vector<CollectionItem>& items(const CollectionEditing::State& s) { return CollectionEditing::active(s)->items; }

}  // namespace

// The dates 123.25, 1.5 and 2 are exact in binary, so they survive the trip through decimal text
// and the records can be compared with plain equality.
TEST(CollectionRecords, JsonRoundTripAndForm) {
    ChatCollection c = ChatCollection::make("Sammlung");
    c.goal = "Ziel";
    c.createdAt = Date{123.25};
    // No list of message ids means the whole conversation is held; a list, as in the next item,
    // means only those rows.
    c.items.push_back({"11111111-2222-3333-4444-555555555555", "code:a", std::nullopt, Date{1.5}});
    c.items.push_back({"AAAAAAAA-2222-3333-4444-555555555555", "code:b", std::vector<std::string>{"m#1", "m2"}, Date{2}});
    c.results.push_back({"BBBBBBBB-2222-3333-4444-555555555555", HandoverKind::prompt, "Text", Date{3}, "claude-x"});
    const std::string json = encodeCollections({c, ChatCollection::make("")});

    // The whole item holds no "messageIds" key; empty texts and lists are written.
    EXPECT_NE(json.find(R"({"id":"11111111-2222-3333-4444-555555555555","conversationId":"code:a","addedAt":1.5})"),
              std::string::npos) << json;
    EXPECT_NE(json.find(R"("messageIds":["m#1","m2"])"), std::string::npos);
    // Only the second, empty collection can match this, since the first has a goal, items and a
    // result.
    EXPECT_NE(json.find(R"("goal":"","items":[],"results":[])"), std::string::npos);
    EXPECT_NE(json.find(R"("kind":"prompt")"), std::string::npos);

    auto back = decodeCollections(json);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0], c);
    EXPECT_EQ(hashValue((*back)[0]), hashValue(c));
}

TEST(CollectionRecords, StrictDecoding) {
    const std::string item = R"({"id":"aaaaaaaa-2222-3333-4444-555555555555","conversationId":"c","addedAt":1})";
    // Builds an array with one collection around the given items. The extra text lands right after
    // the last value, so it must bring its own leading comma.
    auto wrap = [](const std::string& items, const std::string& extra = "") {
        return R"([{"id":"cccccccc-2222-3333-4444-555555555555","name":"n","goal":"","items":[)" + items +
               R"(],"results":[],"createdAt":0)" + extra + "}]";
    };
    // Lower-case UUIDs are accepted and kept in upper case; unknown keys are ignored.
    auto ok = decodeCollections(wrap(item, R"(,"extra":true)"));
    ASSERT_TRUE(ok);
    EXPECT_EQ((*ok)[0].id, "CCCCCCCC-2222-3333-4444-555555555555");
    EXPECT_EQ((*ok)[0].items[0].id, "AAAAAAAA-2222-3333-4444-555555555555");
    EXPECT_FALSE((*ok)[0].items[0].messageIds);
    // An explicit null for messageIds reads like a missing key, so the item counts as whole. A
    // null conversationId is refused below.
    auto nullIds = decodeCollections(wrap(R"({"id":"aaaaaaaa-2222-3333-4444-555555555555","conversationId":"c","messageIds":null,"addedAt":1})"));
    ASSERT_TRUE(nullIds);
    EXPECT_FALSE((*nullIds)[0].items[0].messageIds);

    // One fault at any depth refuses the entire array, and no partial list comes back. The result
    // entry fails only by its kind, "Prompt", because raw values are matched by exact case.
    const std::string bad[] = {
        wrap(R"({"id":"aaaaaaaa-2222-3333-4444-555555555555","conversationId":"c"})"),             // missing date
        wrap(R"({"id":"not-a-uuid","conversationId":"c","addedAt":1})"),
        wrap(R"({"id":"aaaaaaaa-2222-3333-4444-555555555555","conversationId":null,"addedAt":1})"),
        wrap(R"({"id":"aaaaaaaa-2222-3333-4444-555555555555","conversationId":"c","messageIds":[1],"addedAt":1})"),
        R"([{"id":"cccccccc-2222-3333-4444-555555555555","name":"n","goal":"","items":[],"results":[{"id":"aaaaaaaa-2222-3333-4444-555555555555","kind":"Prompt","text":"","createdAt":0,"model":""}],"createdAt":0}])",
        R"({"not":"an array"})",
        "[",
    };
    for (const auto& json : bad) EXPECT_FALSE(decodeCollections(json)) << json;
}

TEST(CollectionRecords, HandoverKinds) {
    // The raw values are what the JSON stores, while the labels are German display text. Changing
    // a label leaves stored files readable; changing a raw value does not.
    EXPECT_EQ(fromRawValue<HandoverKind>("document"), HandoverKind::document);
    EXPECT_EQ(fromRawValue<HandoverKind>("prompt"), HandoverKind::prompt);
    EXPECT_FALSE(fromRawValue<HandoverKind>("Document"));
    EXPECT_EQ(label(HandoverKind::document), "Übergabedokument");
    EXPECT_EQ(label(HandoverKind::prompt), "Prompt für neuen Chat");
    EXPECT_EQ(allHandoverKinds(), (std::vector<HandoverKind>{HandoverKind::document, HandoverKind::prompt}));
}

TEST(CollectionEditing, StartActiveId) {
    auto s = withCollections({"a", "b"});
    const auto& cs = s.collections;
    std::string lower = cs[1].id;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The id is matched without regard to case, but the answer is the collection's own spelling,
    // so later exact comparisons with it hold.
    EXPECT_EQ(CollectionEditing::startActiveId(cs, lower), cs[1].id);
    // An unknown id, text that is no UUID and no id at all fall back to the first collection. Only
    // an empty list gives no active id, even when a formerly good one is passed.
    EXPECT_EQ(CollectionEditing::startActiveId(cs, makeUUID()), cs[0].id);
    EXPECT_EQ(CollectionEditing::startActiveId(cs, std::string("kaputt")), cs[0].id);
    EXPECT_EQ(CollectionEditing::startActiveId(cs, std::nullopt), cs[0].id);
    EXPECT_EQ(CollectionEditing::startActiveId({}, cs[0].id), std::nullopt);
}

TEST(CollectionEditing, AddAndToggleMakeTheActiveCollectionWhenNeeded) {
    CollectionEditing::State s;
    // Starts with neither collections nor an active id: add first makes a collection, activates it
    // and then puts the conversation in.
    CollectionEditing::add(s, "code:a");
    ASSERT_EQ(s.collections.size(), 1u);
    EXPECT_EQ(s.collections[0].name, "Neue Sammlung");
    EXPECT_EQ(s.activeId, s.collections[0].id);
    EXPECT_TRUE(CollectionEditing::contains(s, "code:a"));
    EXPECT_TRUE(CollectionEditing::contains(s, "any-row", "code:a"));   // whole: every row is held

    // A stale active id: toggling makes a second "Neue Sammlung" active.
    s.activeId = makeUUID();
    // The first collection still holds this conversation, but the lookup goes through the active
    // id alone and does not search the others.
    EXPECT_FALSE(CollectionEditing::contains(s, "code:a"));
    CollectionEditing::toggle(s, "m#1", "code:b");
    ASSERT_EQ(s.collections.size(), 2u);
    EXPECT_EQ(s.activeId, s.collections[1].id);
}

// Walks one conversation through its states: absent, some rows, absent again, whole, narrowed to
// one row, extended, and whole once more. An item whose last row is toggled off disappears; an
// empty row list would otherwise linger as an item that holds nothing.
TEST(CollectionEditing, ToggleRows) {
    auto s = withCollections({"a"});
    // Twice on a row of a conversation not yet held: the item comes and goes.
    CollectionEditing::toggle(s, "m#a0", "code:x");
    ASSERT_EQ(items(s).size(), 1u);
    EXPECT_EQ(items(s)[0].messageIds, (std::vector<std::string>{"m#a0"}));
    EXPECT_TRUE(CollectionEditing::contains(s, "m#a0", "code:x"));
    EXPECT_FALSE(CollectionEditing::contains(s, "code:x"));   // held only partly
    CollectionEditing::toggle(s, "m#a0", "code:x");
    EXPECT_TRUE(items(s).empty());

    // On a conversation held whole: the item then lists only that row, in place.
    CollectionEditing::add(s, "code:y");
    CollectionEditing::add(s, "code:z");
    // The id is copied before the toggles, so the checks show that the same item was edited in
    // place, not removed and made anew. The second conversation gives "in place" a meaning.
    const std::string itemId = items(s)[0].id;
    CollectionEditing::toggle(s, "r1", "code:y");
    EXPECT_EQ(items(s)[0].id, itemId);
    EXPECT_EQ(items(s)[0].messageIds, (std::vector<std::string>{"r1"}));
    CollectionEditing::toggle(s, "r2", "code:y");
    EXPECT_EQ(items(s)[0].messageIds, (std::vector<std::string>{"r1", "r2"}));

    // Adding a partly held conversation makes the same item whole, at the same place.
    const Date addedAt = items(s)[0].addedAt;
    CollectionEditing::add(s, "code:y");
    EXPECT_EQ(items(s)[0].id, itemId);
    EXPECT_EQ(items(s)[0].addedAt, addedAt);
    EXPECT_FALSE(items(s)[0].messageIds);
    // Still two items: adding code:y again widened the existing item and made no duplicate.
    EXPECT_EQ(items(s).size(), 2u);
}

TEST(CollectionEditing, FirstItemDecidesAndRemoveTakesAll) {
    auto s = withCollections({"a"});
    auto& list = CollectionEditing::active(s)->items;
    // Two items for one conversation are pushed in by hand to pin down how such a list is read:
    // the row lookup stops at the first item, the whole-conversation lookup looks at both.
    list.push_back({makeUUID(), "code:x", std::vector<std::string>{"r1"}, Date{}});
    list.push_back({makeUUID(), "code:x", std::nullopt, Date{}});
    EXPECT_FALSE(CollectionEditing::contains(s, "r2", "code:x"));   // the first item decides
    EXPECT_TRUE(CollectionEditing::contains(s, "code:x"));          // any whole item counts
    EXPECT_TRUE(CollectionEditing::remove(s, "code:x"));
    EXPECT_TRUE(items(s).empty());
    // Without an active collection these edits report false and create nothing, unlike add and
    // toggle, which make a collection when they need one.
    s.activeId.reset();
    EXPECT_FALSE(CollectionEditing::remove(s, "code:x"));
    EXPECT_FALSE(CollectionEditing::setGoal(s, "g"));
    EXPECT_FALSE(CollectionEditing::removeItem(s, makeUUID()));
    EXPECT_FALSE(CollectionEditing::deleteResult(s, makeUUID()));
    EXPECT_FALSE(CollectionEditing::moveItems(s, {0}, 1));
}

// Both the source indexes and the target count positions in the list before the move. For {0} to
// 2, the target is the gap before C; A is lifted out and set there, giving BACDE. For {3, 1} to 3,
// A and C stay ahead of the gap, and B and D go in by list order, not argument order, giving
// ACBDE. Index 9 is ignored and target 99 means the end.
TEST(CollectionEditing, MoveItemsLikeDragAndDrop) {
    struct Case { std::vector<std::size_t> from; std::size_t to; const char* order; };
    const Case cases[] = {
        {{0}, 2, "BACDE"}, {{0}, 5, "BCDEA"}, {{4}, 0, "EABCD"}, {{1, 3}, 0, "BDACE"},
        {{1, 3}, 5, "ACEBD"}, {{3, 1}, 3, "ACBDE"}, {{2}, 2, "ABCDE"}, {{2}, 3, "ABCDE"},
        {{9}, 0, "ABCDE"}, {{0}, 99, "BCDEA"},
    };
    for (const auto& c : cases) {
        auto s = withCollections({"a"});
        // One-letter ids let the resulting order be read as a single word.
        for (const char* id : {"A", "B", "C", "D", "E"}) CollectionEditing::active(s)->items.push_back({id, id, {}, {}});
        // True even for moves that change nothing, such as {2} to 2 or an index outside the list.
        EXPECT_TRUE(CollectionEditing::moveItems(s, c.from, c.to));
        std::string order;
        for (const auto& i : items(s)) order += i.id;
        EXPECT_EQ(order, c.order) << "to " << c.to;
    }
}

TEST(CollectionEditing, ResultsKeepTheNewestTwenty) {
    auto s = withCollections({"a", "b"});
    const std::string other = s.collections[1].id;
    std::vector<std::string> ids;
    // One more than the limit of twenty. New results go to the front, so the twenty-first pushes
    // out ids[0] and leaves ids[1] last.
    for (int i = 0; i < 21; ++i) {
        auto r = GeneratedResult::make(HandoverKind::document, "r" + std::to_string(i), "m");
        ids.push_back(r.id);
        EXPECT_TRUE(CollectionEditing::addResult(s, r, other));   // not the active one
    }
    const auto& results = s.collections[1].results;
    ASSERT_EQ(results.size(), 20u);
    EXPECT_EQ(results.front().id, ids[20]);
    EXPECT_EQ(results.back().id, ids[1]);   // the oldest went
    EXPECT_EQ(s.activeId, s.collections[0].id);
    // The target collection is named by id, and an unknown one is refused instead of falling back
    // to the active collection.
    EXPECT_FALSE(CollectionEditing::addResult(s, GeneratedResult::make(HandoverKind::prompt, "", ""), makeUUID()));

    // Only the active collection's results are searched.
    EXPECT_TRUE(CollectionEditing::deleteResult(s, ids[20]));
    // The call above returned true although nothing was removed: the result sits in a collection
    // that is not active. Do not read true as "deleted".
    EXPECT_EQ(s.collections[1].results.size(), 20u);
    s.activeId = other;
    EXPECT_TRUE(CollectionEditing::deleteResult(s, ids[20]));
    EXPECT_EQ(s.collections[1].results.size(), 19u);
}

TEST(CollectionEditing, DeleteAndRename) {
    auto s = withCollections({"a", "b", "c"});
    // Copies, not references, because each deletion shifts the list they come from.
    const auto a = s.collections[0].id, b = s.collections[1].id, c = s.collections[2].id;
    s.activeId = b;
    CollectionEditing::deleteCollection(s, a);   // another one: the active stays
    EXPECT_EQ(s.activeId, b);
    CollectionEditing::deleteCollection(s, b);   // the active one: the first remaining
    EXPECT_EQ(s.activeId, c);
    EXPECT_FALSE(CollectionEditing::rename(s, a, "x"));
    EXPECT_TRUE(CollectionEditing::rename(s, c, "  neu "));
    // The name is stored as given, surrounding spaces included.
    EXPECT_EQ(s.collections[0].name, "  neu ");
    CollectionEditing::deleteCollection(s, c);
    // Deleting the last collection clears the active id, so it does not keep naming something that
    // is gone.
    EXPECT_FALSE(s.activeId);
    EXPECT_TRUE(s.collections.empty());
}

TEST(CollectionEditing, DamagedFileIsSetAsideAndNeverOverwritten) {
    test::TempDir dir;
    const fs::path file = dir / "collections.json";
    // Valid JSON, but goal, items, results and createdAt are missing, so strict decoding refuses
    // it and the file counts as damaged.
    const std::string damaged = R"([{"id":"cccccccc-2222-3333-4444-555555555555","name":"n"}])";
    test::writeFile(file, damaged);
    OwnListFile own(file);
    EXPECT_TRUE(CollectionEditing::load(own).empty());
    ASSERT_TRUE(own.movedAside());
    EXPECT_EQ(own.movedAside()->parent_path(), dir.path());
    EXPECT_TRUE(own.movedAside()->filename().string().starts_with("collections.json.unreadable-"));
    EXPECT_EQ(test::readFile(*own.movedAside()), damaged);
    EXPECT_FALSE(fs::exists(file));

    auto s = withCollections({"neu"});
    // With the damaged file out of the way, its old path is free and saving works through the same
    // object.
    EXPECT_TRUE(CollectionEditing::save(own, s.collections));
    // A fresh object, so the comparison rests on what is on disk.
    OwnListFile again(file);
    EXPECT_EQ(CollectionEditing::load(again), s.collections);
    EXPECT_FALSE(again.movedAside());
    // A missing file simply gives an empty list.
    EXPECT_TRUE(CollectionEditing::load(*std::make_unique<OwnListFile>(dir / "missing.json")).empty());
}

// Collections and favourites beyond the own-file limit are damage: not read (a huge file would
// cost the window its memory), set aside whole, and the store starts empty.
TEST(CollectionEditing, AFileBeyondTheOwnFileLimitIsSetAsideUnread) {
    test::TempDir dir;
    const fs::path file = dir / "collections.json";
    auto s = withCollections({"eine", "zweite"});
    const std::string whole = encodeCollections(s.collections);
    {
        // One byte below the file's size, so intact content is refused for its length alone. The
        // second half sets the limit to exactly that size and the file loads: the limit itself is
        // still allowed.
        test::OwnFileLimit limit(whole.size() - 1);
        test::writeFile(file, whole);
        OwnListFile own(file);
        EXPECT_TRUE(CollectionEditing::load(own).empty());
        ASSERT_TRUE(own.movedAside());
        EXPECT_EQ(test::readFile(*own.movedAside()), whole);
        EXPECT_FALSE(fs::exists(file));
    }
    test::OwnFileLimit limit(whole.size());
    test::writeFile(file, whole);
    OwnListFile own(file);
    EXPECT_EQ(CollectionEditing::load(own), s.collections);
    EXPECT_FALSE(own.movedAside());
}

// The name is 245 bytes long, and ".unreadable-" alone adds 12, which makes 257 where common file
// systems allow 255. The rename must fail, and save then has to refuse, or it would destroy the
// only copy of the damaged data.
TEST(CollectionEditing, DamagedFileThatCannotBeMovedIsNotWrittenOver) {
    test::TempDir dir;
    // A name so long that no ".unreadable-<time>" name can be made beside it.
    const fs::path file = dir / (std::string(240, 'f') + ".json");
    test::writeFile(file, "[{]");
    OwnListFile own(file);
    EXPECT_TRUE(FavoriteList::load(own).empty());
    EXPECT_FALSE(own.movedAside());
    EXPECT_FALSE(FavoriteList::save(own, {}));
    EXPECT_EQ(test::readFile(file), "[{]");
}

TEST(CollectionEditing, DamagedFileIsMovedAsideOnceTheFolderAllowsIt) {
    // Root could rename inside the read-only folder, so the failure this test needs would not
    // occur.
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    test::TempDir dir;
    const fs::path sub = dir / "data";
    fs::create_directory(sub);
    const fs::path file = sub / "favorites.json";
    test::writeFile(file, "[{]");
    ::chmod(sub.c_str(), 0500);   // no renames inside
    OwnListFile own(file);
    EXPECT_TRUE(FavoriteList::load(own).empty());
    EXPECT_FALSE(own.movedAside());
    EXPECT_FALSE(FavoriteList::save(own, {}));
    ::chmod(sub.c_str(), 0700);
    // Checked only after the permissions are back, which the save below needs as well.
    EXPECT_EQ(test::readFile(file), "[{]");
    // The next save moves it aside first.
    EXPECT_TRUE(FavoriteList::save(own, {}));
    ASSERT_TRUE(own.movedAside());
    // The damaged text must have been moved before the new list was written; in the other order it
    // would be lost.
    EXPECT_EQ(test::readFile(*own.movedAside()), "[{]");
    EXPECT_EQ(test::readFile(file), "[]");
}
