/*
 * Checks how favourites are turned into JSON and back, how a list of them is changed in memory,
 * and how it survives a trip through a file. The record tests pin the exact text and what the
 * decoder refuses. The list tests work on a state that holds the favourites and, beside them, the
 * set of their ids, and the two must agree after each toggle.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/FavoriteList.h"

using namespace brinquell;

namespace {

// Fixed values make two calls with the same arguments compare equal, so the tests can build an
// expected list afresh.
Favorite favorite(std::string id, std::string text = "t") {
    Favorite f;
    f.id = std::move(id);
    f.conversationId = "code:c";
    f.messageId = "m";
    f.role = ChatRole::assistant;
    f.text = std::move(text);
    f.conversationTitle = "Titel";
    f.source = ChatSource::claudeAI;
    f.messageDate = Date{10.5};
    f.addedAt = Date{20};
    f.note = "";
    return f;
}

}  // namespace

TEST(FavoriteRecords, JsonFormAndRoundTrip) {
    auto with = favorite("m#1");
    auto without = favorite("m#2");
    without.messageDate.reset();
    const std::string json = encodeFavorites({with, without});
    // An unset messageDate drops its key, while an empty note is still written. Whole dates keep a
    // decimal, so 20 becomes 20.0.
    EXPECT_EQ(json,
              R"([{"id":"m#1","conversationId":"code:c","messageId":"m","role":"assistant","text":"t",)"
              R"("conversationTitle":"Titel","source":"claudeAI","messageDate":10.5,"addedAt":20.0,"note":""},)"
              R"({"id":"m#2","conversationId":"code:c","messageId":"m","role":"assistant","text":"t",)"
              R"("conversationTitle":"Titel","source":"claudeAI","addedAt":20.0,"note":""}])");
    auto back = decodeFavorites(json);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (std::vector<Favorite>{with, without}));
}

TEST(FavoriteRecords, StrictDecoding) {
    const std::string base =
        R"("id":"m#1","conversationId":"c","messageId":"m","role":"user","text":"","conversationTitle":"",)"
        R"("source":"claudeCode","addedAt":1)";
    // A null messageDate reads as unset and an unknown key is passed over, but a null or absent
    // note fails.
    auto ok = decodeFavorites("[{" + base + R"(,"note":"n","messageDate":null,"other":1}])");
    ASSERT_TRUE(ok);
    EXPECT_FALSE((*ok)[0].messageDate);
    EXPECT_EQ((*ok)[0].note, "n");
    std::string wrongRole = base;
    // The 6 covers the word and both its quotes; only the capital makes the role invalid.
    wrongRole.replace(wrongRole.find("\"user\""), 6, "\"User\"");
    const std::string bad[] = {
        "[{" + base + "}]",                                          // no "note"
        "[{" + base + R"(,"note":null}])",
        "[{" + base + R"(,"note":"","messageDate":"gestern"}])",
        "[{" + wrongRole + R"(,"note":""}])",
        "[{" + base + R"(,"note":""},{"id":"x"}])",                  // one bad favourite fails all
    };
    for (const auto& json : bad) EXPECT_FALSE(decodeFavorites(json)) << json;
}

TEST(FavoriteList, ToggleRemoveAndNotes) {
    FavoriteList::State s;
    FavoriteList::toggle(s, favorite("a"));
    FavoriteList::toggle(s, favorite("b"));
    ASSERT_EQ(s.favorites.size(), 2u);
    EXPECT_EQ(s.favorites[0].id, "b");   // newest first
    EXPECT_EQ(s.ids, (std::set<std::string>{"a", "b"}));

    // A second toggle with the same id removes it, whatever the other fields say.
    FavoriteList::toggle(s, favorite("a", "geänderter Text"));
    EXPECT_EQ(s.favorites, (std::vector<Favorite>{favorite("b")}));
    EXPECT_EQ(s.ids, (std::set<std::string>{"b"}));

    // The note comes before the id. An unknown id gives false.
    EXPECT_TRUE(FavoriteList::setNote(s, "Notiz", "b"));
    EXPECT_EQ(s.favorites[0].note, "Notiz");
    EXPECT_FALSE(FavoriteList::setNote(s, "x", "nobody"));

    // Two favourites of one id (as a file may hold): one id in the set, both go together.
    s.favorites = {favorite("d"), favorite("c"), favorite("d")};
    // Assigning the list directly leaves the ids stale, so they are rebuilt before the toggle:
    // three entries, two ids.
    s.ids = FavoriteList::idsOf(s.favorites);
    EXPECT_EQ(s.ids.size(), 2u);
    FavoriteList::toggle(s, favorite("d"));
    EXPECT_EQ(s.favorites, (std::vector<Favorite>{favorite("c")}));
}

TEST(FavoriteList, LoadAndSave) {
    test::TempDir dir;
    OwnListFile file(dir / "favorites.json");
    // A file that does not exist yet loads as an empty list.
    EXPECT_TRUE(FavoriteList::load(file).empty());
    std::vector<Favorite> list{favorite("x"), favorite("y")};
    list[1].messageDate.reset();
    ASSERT_TRUE(FavoriteList::save(file, list));
    // In the compact form pinned above, the first record ends near byte 175 and its messageDate
    // stands near 132, so a search from 200 sees only the second record.
    EXPECT_EQ(test::readFile(dir / "favorites.json").find("messageDate", 200), std::string::npos);
    // A new object on the same path has to take the list from disk.
    OwnListFile again(dir / "favorites.json");
    EXPECT_EQ(FavoriteList::load(again), list);
    EXPECT_FALSE(again.movedAside());
}
