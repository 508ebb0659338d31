#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Text.h"
#include "model/Library.h"
#include "model/SearchIndex.h"
#include "model/SourceFilter.h"

using namespace brinquell;

namespace {

Conversation conv(std::string id, ChatSource source, double updated, std::vector<std::string> texts = {},
                  std::string title = "Titel") {
    Conversation c;
    c.id = std::move(id);
    c.source = source;
    c.title = std::move(title);
    c.createdAt = Date{updated - 10};
    c.updatedAt = Date{updated};
    int n = 0;
    for (auto& t : texts) {
        ChatMessage m;
        m.id = c.id + "-" + std::to_string(n);
        m.role = (n++ % 2) ? ChatRole::assistant : ChatRole::user;
        m.blocks.push_back(MessageBlock::makeText(t));
        c.messages.push_back(std::move(m));
    }
    return c;
}

// The library's map of `conversations`, by their ids.
ConversationMap mapOf(std::vector<Conversation> conversations) {
    ConversationMap map;
    for (auto& c : conversations) {
        std::string id = c.id;
        map.insert_or_assign(std::move(id), std::make_shared<const Conversation>(std::move(c)));
    }
    return map;
}

std::vector<SharedConversation> shared(std::vector<Conversation> conversations) {
    std::vector<SharedConversation> out;
    for (auto& c : conversations) out.push_back(std::make_shared<const Conversation>(std::move(c)));
    return out;
}

std::vector<std::string> ids(const std::vector<ConversationSummary>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.id);
    return out;
}

}  // namespace

TEST(SourceFilterTest, RawValuesRoundTripExactly) {
    for (auto f : kAllSourceFilters) EXPECT_EQ(fromRawValue<SourceFilter>(rawValue(f)), f);
    EXPECT_EQ(fromRawValue<SourceFilter>("ClaudeAI"), std::nullopt);
    EXPECT_EQ(fromRawValue<SourceFilter>(""), std::nullopt);
    EXPECT_EQ(rawValue(SourceFilter::claudeCode), "claudeCode");
}

TEST(LibraryMerge, ClaudeCodeWinsAndLaterEntriesWin) {
    auto ai1 = conv("shared", ChatSource::claudeAI, 100, {"from claude.ai"});
    auto ai2 = conv("twice", ChatSource::claudeAI, 100, {"first"});
    auto ai3 = conv("twice", ChatSource::claudeAI, 50, {"second", "entry"});
    auto code1 = conv("shared", ChatSource::claudeCode, 10, {"from code"});
    auto code2 = conv("code:x", ChatSource::claudeCode, 20);
    auto merged = Library::merge({ai1, ai2, ai3}, {code1, code2});
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged.at("shared")->source, ChatSource::claudeCode);
    EXPECT_EQ(merged.at("shared")->messages.at(0).text(), "from code");
    EXPECT_EQ(merged.at("twice")->messages.size(), 2u);  // the later entry of one list
    EXPECT_TRUE(Library::merge({}, {}).empty());
}

TEST(LibrarySummaries, DerivedFieldByFieldNewestFirst) {
    auto a = conv("a", ChatSource::claudeAI, 300, {"x", "y", "z"});
    a.project = "Projekt";
    a.isArchived = true;
    a.automated = true;
    auto b = conv("b", ChatSource::claudeCode, 100);
    b.automated = false;
    auto c = conv("c", ChatSource::claudeCode, 200, {"q"});
    auto map = mapOf({a, b, c});
    auto rows = Library::deriveSummaries(map);
    EXPECT_EQ(ids(rows), (std::vector<std::string>{"a", "c", "b"}));
    ConversationSummary expected{"a", ChatSource::claudeAI, "Titel", Date{300}, "Projekt", 3, true, true};
    EXPECT_EQ(rows[0], expected);
    EXPECT_FALSE(rows[1].isAutomated);  // absent counts as false
    EXPECT_FALSE(rows[2].isAutomated);
    EXPECT_EQ(rows[2].project, std::nullopt);
}

TEST(LibrarySummaries, EqualDatesAreOrderedById) {
    // Enough rows that the hash map's order differs from the ids' order.
    ConversationMap map;
    std::vector<std::string> expected{"new"};
    map = mapOf({conv("new", ChatSource::claudeCode, 500)});
    for (int i = 0; i < 40; ++i) {
        std::string id = "code:" + std::to_string(1000 + (i * 37) % 40);
        map.emplace(id, std::make_shared<const Conversation>(conv(id, ChatSource::claudeCode, 100)));
    }
    for (int i = 0; i < 40; ++i) expected.push_back("code:" + std::to_string(1000 + i));
    EXPECT_EQ(ids(Library::deriveSummaries(map)), expected);
}

TEST(LibraryVisible, FiltersBySourceAutomatedAndHits) {
    auto ai = conv("ai", ChatSource::claudeAI, 400);
    auto code = conv("code", ChatSource::claudeCode, 300);
    auto bot = conv("bot", ChatSource::claudeCode, 200);
    bot.automated = true;
    auto old = conv("old", ChatSource::claudeAI, 100);
    auto rows = Library::deriveSummaries(mapOf({ai, code, bot, old}));
    SearchHits hits{{"old", {"old", "", 1}}, {"bot", {"bot", "", 2}}, {"gone", {"gone", "", 1}}};
    struct Case {
        SourceFilter filter;
        bool showAutomated;
        bool hasTerms;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {SourceFilter::all, true, false, {"ai", "code", "bot", "old"}},
        {SourceFilter::all, false, false, {"ai", "code", "old"}},
        {SourceFilter::claudeAI, true, false, {"ai", "old"}},
        {SourceFilter::claudeCode, true, false, {"code", "bot"}},
        {SourceFilter::claudeCode, false, false, {"code"}},
        {SourceFilter::all, true, true, {"bot", "old"}},  // hits in list order; unknown ids ignored
        {SourceFilter::all, false, true, {"old"}},
        {SourceFilter::claudeCode, false, true, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ids(Library::visibleSummaries(rows, c.filter, c.showAutomated, c.hasTerms, hits)), c.expected)
            << rawValue(c.filter) << " " << c.showAutomated << " " << c.hasTerms;
    EXPECT_TRUE(Library::visibleSummaries(rows, SourceFilter::all, true, true, {}).empty());
}

TEST(LibraryLiveChanges, ChangedReplaceAndRemovedBecomeArchived) {
    auto live = conv("code:live", ChatSource::claudeCode, 10, {"one"});
    auto gone = conv("code:gone", ChatSource::claudeCode, 10, {"keep me"});
    auto back = conv("code:back", ChatSource::claudeCode, 10, {"old"});
    back.isArchived = true;
    auto map = mapOf({live, gone, back});
    const auto shownGone = map.at("code:gone");

    EXPECT_FALSE(Library::applyLiveChanges(map, {}, {}));

    auto grown = conv("code:live", ChatSource::claudeCode, 20, {"one", "two"});
    auto restored = conv("code:back", ChatSource::claudeCode, 30, {"new"});
    auto fresh = conv("code:new", ChatSource::claudeCode, 40, {"hello"});
    EXPECT_TRUE(Library::applyLiveChanges(map, shared({grown, restored, fresh}),
                                          {Library::conversationIdForSessionFile("/p/proj/gone.jsonl"),
                                           "code:never-seen"}));
    EXPECT_EQ(map.size(), 4u);
    EXPECT_EQ(map.at("code:live")->messages.size(), 2u);
    EXPECT_FALSE(map.at("code:back")->isArchived);
    EXPECT_EQ(map.at("code:new")->messages.size(), 1u);
    EXPECT_TRUE(map.at("code:gone")->isArchived);
    EXPECT_EQ(map.at("code:gone")->messages.at(0).text(), "keep me");  // messages stay
    EXPECT_FALSE(map.count("code:never-seen"));
    // A value handed out before stays as it was: the archived one is a new value.
    EXPECT_FALSE(shownGone->isArchived);
}

TEST(LibraryLiveChanges, RowsFollowEachBatchAsIfDerivedAnew) {
    // Random batches over a library with many equal dates: after each, the rows kept up to date
    // batch by batch equal the rows derived from the whole library, and so do the counts.
    std::mt19937 random(7);
    ConversationMap map;
    for (int i = 0; i < 60; ++i) {
        auto c = conv("code:" + std::to_string(i), i % 3 ? ChatSource::claudeCode : ChatSource::claudeAI,
                      double(i % 9) * 10);
        c.automated = i % 5 == 0;
        map.emplace(c.id, std::make_shared<const Conversation>(c));
    }
    auto rows = Library::deriveSummaries(map);
    auto counts = Library::countSummaries(rows);
    for (int batch = 0; batch < 200; ++batch) {
        std::vector<Conversation> changed;
        std::vector<std::string> removed;
        for (int k = int(random() % 4); k > 0; --k) {
            const std::string id = "code:" + std::to_string(random() % 80);  // some new
            auto c = conv(id, ChatSource::claudeCode, double(random() % 12) * 10,
                          std::vector<std::string>(random() % 3, "x"), "Titel " + std::to_string(batch));
            c.automated = random() % 4 == 0;
            changed.push_back(std::move(c));
        }
        for (int k = int(random() % 2); k > 0; --k) removed.push_back("code:" + std::to_string(random() % 90));
        auto touched = Library::applyLiveChanges(map, rows, shared(changed), removed);
        for (const auto& r : touched.previous) counts.remove(r);
        for (const auto& r : touched.current) counts.add(r);
        ASSERT_EQ(rows, Library::deriveSummaries(map)) << "batch " << batch;
        ASSERT_EQ(counts, Library::countSummaries(rows)) << "batch " << batch;
    }
}

TEST(LibraryLiveChanges, TouchedRowsNameBeforeAndAfter) {
    auto map = mapOf({conv("code:a", ChatSource::claudeCode, 10, {"x"}), conv("code:b", ChatSource::claudeCode, 20, {"x"})});
    auto rows = Library::deriveSummaries(map);
    auto touched = Library::applyLiveChanges(
        map, rows, shared({conv("code:a", ChatSource::claudeCode, 30, {"x", "y"}), conv("code:n", ChatSource::claudeCode, 5)}),
        {"code:b"});
    EXPECT_EQ(ids(touched.previous), (std::vector<std::string>{"code:a", "code:b"}));  // none for the new one
    EXPECT_EQ(ids(touched.current), (std::vector<std::string>{"code:a", "code:b", "code:n"}));
    EXPECT_EQ(touched.current[0].messageCount, 2u);
    EXPECT_TRUE(touched.current[1].isArchived);
    EXPECT_EQ(ids(rows), (std::vector<std::string>{"code:a", "code:b", "code:n"}));
}

TEST(SearchIndexText, TitleAndMessagesJoinedAndFolded) {
    auto c = conv("a", ChatSource::claudeAI, 1, {"Erste Nachricht", "", "Caf\xC3\xA9 \xEF\xBC\xA1"}, "Mein Titel");
    EXPECT_EQ(SearchIndex::plainText(c), "Mein Titel\nErste Nachricht\n\nCaf\xC3\xA9 \xEF\xBC\xA1");
    auto t = SearchIndex::searchText(c);
    EXPECT_EQ(t->folded, "mein titel\nerste nachricht\n\ncafe a");
    EXPECT_EQ(SearchIndex::plainText(conv("b", ChatSource::claudeAI, 1, {}, "Nur Titel")), "Nur Titel");

    auto map = mapOf({c, conv("b", ChatSource::claudeAI, 1, {"x"})});
    auto index = SearchIndex::build(map);
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index.at("a")->folded, t->folded);

    auto fresh = SearchIndex::build(std::vector<Conversation>{conv("b", ChatSource::claudeAI, 2, {"neu"})});
    SearchIndex::merge(index, fresh);
    EXPECT_EQ(index.at("b")->plain, "Titel\nneu");
    EXPECT_EQ(index.at("a")->plain, t->plain);
}

// The text is folded a message at a time: the same as folding the joined text, also where a
// message starts with a combining mark, ends in a cut UTF-8 sequence or a carriage return, and
// for a text long enough to be a mapping of its own.
TEST(SearchIndexText, FoldedByMessageAsTheWholeText) {
    const std::string longText(3u << 20, 'W');
    const std::vector<Conversation> cases = {
        conv("marks", ChatSource::claudeCode, 1, {"\xCC\x81" "Akzent am Anfang", "e\xCC\x81", "\xCC\x88"}, "Tite\xCC\x81l"),
        conv("cut", ChatSource::claudeCode, 1, {"halb \xC3", "\xA9weiter", "\xE2\x82", "\x80"}),
        conv("returns", ChatSource::claudeCode, 1, {"Zeile\r", "\rweiter\r\n", "\xEF\xBC\xA1\r"}),
        conv("long", ChatSource::claudeCode, 1, {longText, "\xC3\x9C" + longText}),
    };
    for (const auto& c : cases) {
        auto t = SearchIndex::searchText(c);
        EXPECT_TRUE(std::string_view(t->plain) == SearchIndex::plainText(c)) << c.id;
        EXPECT_TRUE(std::string_view(t->folded) == text::fold(SearchIndex::plainText(c))) << c.id;
        const auto hits = SearchIndex::search(SearchIndex::build(std::vector<Conversation>{c}), SearchQuery("weiter"));
        EXPECT_EQ(hits->count(c.id), t->plain.find("weiter") != std::string::npos ? 1u : 0u) << c.id;
    }
}

// A grown value of a conversation (the messages it keeps are the very ones of the value before)
// takes the text of those messages over and makes only the rest: the same text, folding, line
// marks and message starts as a text made whole, whichever message the growth changed first.
TEST(SearchIndexText, AGrownValueMakesTheSameTextAsAWholeOne) {
    std::vector<std::string> texts;
    for (int i = 0; i < 90; ++i)
        texts.push_back("Zeile " + std::to_string(i) + "\n\xC3\x84\xC3\x96\xC3\x9C \xEF\xBC\xA1\n" +
                        std::string(i % 7, 'x'));
    const Conversation before = conv("g", ChatSource::claudeCode, 1, texts);
    auto message = [](const std::string& id, const std::string& text) {
        ChatMessage m;
        m.id = id;
        m.blocks.push_back(MessageBlock::makeText(text));
        return m;
    };
    struct Case {
        const char* name;
        std::function<void(Conversation&)> grow;
    };
    const Case cases[] = {
        {"appended",
         [&](Conversation& c) {
             for (int i = 0; i < 40; ++i)
                 c.messages.push_back(message("n" + std::to_string(i), "neu \xC3\x9C\nZiel " + std::to_string(i)));
         }},
        {"last changed",
         [&](Conversation& c) {
             c.messages.edit(c.messages.size() - 1).blocks[0].value += "\nmehr \xEF\xBC\xA2";
             c.messages.push_back(message("n", "Ziel"));
         }},
        {"middle changed", [&](Conversation& c) { c.messages.edit(45).blocks[0].value = "anders\nZiel"; }},
        {"first changed", [&](Conversation& c) { c.messages.edit(0).blocks[0].value = "Ziel"; }},
        {"shrunk",
         [&](Conversation& c) {
             MessageList fewer;
             for (std::size_t i = 0; i < 50; ++i) fewer.pushShared(c.messages, i);
             c.messages = fewer;
         }},
        {"retitled", [&](Conversation& c) { c.title = "Neuer Titel mit Ziel"; }},
        {"the same", [](Conversation&) {}},
    };
    const auto beforeText = SearchIndex::searchText(before);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Conversation after = before;
        k.grow(after);
        const auto grown = SearchIndex::grownText(after, before, *beforeText);
        const auto whole = SearchIndex::searchText(after);
        EXPECT_TRUE(std::string_view(grown->plain) == std::string_view(whole->plain));
        EXPECT_TRUE(std::string_view(grown->folded) == std::string_view(whole->folded));
        EXPECT_EQ(grown->lineMarks, whole->lineMarks);
        EXPECT_EQ(grown->messageStarts, whole->messageStarts);
    }
}

TEST(SearchIndexCount, NonOverlappingAndCapped) {
    struct Case {
        std::string text;
        std::string term;
        std::size_t count;
    };
    const Case cases[] = {
        {"aaaa", "aa", 2}, {"aaa", "aa", 1}, {"", "a", 0}, {"abc", "", 0},
        {std::string(1500, 'x'), "x", 999}, {"ab ab ab", "ab", 3},
    };
    for (const auto& c : cases) EXPECT_EQ(SearchIndex::countOccurrences(c.text, c.term), c.count) << c.text;
}

TEST(SearchIndexSearch, EveryTermMustOccurAndTheFirstIsCounted) {
    std::string longBefore(200, 'b');
    auto map = mapOf({
        conv("both", ChatSource::claudeAI, 1, {"Plan A and plan B", "the Projekt"}),
        conv("first-only", ChatSource::claudeCode, 1, {"a plan without the other"}),
        conv("reversed", ChatSource::claudeCode, 1, {"projekt first", "then PLAN"}, "Plan"),
        conv("accents", ChatSource::claudeAI, 1, {"Der Pl\xC3\xA1n f\xC3\xBCr das PROJEKT"}),
        conv("many", ChatSource::claudeAI, 1, {std::string(1500 * 5, ' ') + "projekt plan"}),
        conv("late", ChatSource::claudeAI, 1, {longBefore, "x", "Ende: Plan im Projekt"}),
        conv("none", ChatSource::claudeAI, 1, {"nothing here"}),
    });
    auto index = SearchIndex::build(map);
    auto hits = SearchIndex::search(index, SearchQuery("PLAN projekt"));
    ASSERT_TRUE(hits);
    std::set<std::string> found;
    for (const auto& [id, hit] : *hits) {
        found.insert(id);
        EXPECT_EQ(hit.id, id);
    }
    EXPECT_EQ(found, (std::set<std::string>{"both", "reversed", "accents", "many", "late"}));
    EXPECT_EQ(hits->at("both").matchCount, 2u);
    EXPECT_EQ(hits->at("reversed").matchCount, 2u);  // title and message
    EXPECT_EQ(hits->at("accents").matchCount, 1u);
    // The snippet is cut from the plain text: accents and case as written.
    EXPECT_EQ(hits->at("accents").snippet, "Titel Der Pl\xC3\xA1n f\xC3\xBCr das PROJEKT");
    EXPECT_EQ(hits->at("late").snippet,
              "\xE2\x80\xA6" + std::string(61, 'b') + " x Ende: Plan im Projekt");

    // 1500 occurrences count 999.
    auto big = mapOf({conv("big", ChatSource::claudeAI, 1, {[] {
                              std::string s;
                              for (int i = 0; i < 1500; ++i) s += "wort ";
                              return s;
                          }()})});
    EXPECT_EQ(SearchIndex::search(SearchIndex::build(big), SearchQuery("wort"))->at("big").matchCount, 999u);

    // A phrase with a blank does not match across the line feed between title and message.
    EXPECT_TRUE(SearchIndex::search(index, SearchQuery("\"plan der\""))->empty());
    EXPECT_TRUE(SearchIndex::search(index, SearchQuery("zzz"))->empty());
    EXPECT_FALSE(SearchIndex::search(index, SearchQuery("  ")));
}

TEST(SearchIndexSearch, SnippetOfALateMatchEqualsTheQuerySnippet) {
    // Many lines whose folded form is shorter than the plain one (ÄÖÜ, full-width letters):
    // the search finds the line of the match without folding what comes before it.
    for (std::size_t matchLine : {0u, 5u, 31u, 32u, 33u, 64u, 150u, 199u}) {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < 200; ++i)
            lines.push_back(i == matchLine ? "dort steht das Ziel\xC3\xA4nderung hier"
                                           : "\xC3\x84\xC3\x96\xC3\x9C \xEF\xBC\xA1\xEF\xBC\xA2 Zeile " + std::to_string(i));
        auto c = conv("x", ChatSource::claudeCode, 1, lines);
        auto index = SearchIndex::build(mapOf({c}));
        SearchQuery q("ZIELANDERUNG");
        auto hits = SearchIndex::search(index, q);
        ASSERT_TRUE(hits && hits->count("x")) << matchLine;
        EXPECT_EQ(hits->at("x").snippet, q.snippet(SearchIndex::plainText(c), 70)) << matchLine;
        EXPECT_NE(hits->at("x").snippet.find("Ziel\xC3\xA4nderung"), std::string::npos);
    }
}

TEST(SearchIndexSearch, CancelledSearchGivesNothing) {
    auto map = mapOf({conv("a", ChatSource::claudeAI, 1, {"plan"})});
    auto index = SearchIndex::build(map);
    CancelToken cancel;
    cancel.cancel();
    EXPECT_FALSE(SearchIndex::search(index, SearchQuery("plan"), &cancel));
    CancelToken open;
    EXPECT_TRUE(SearchIndex::search(index, SearchQuery("plan"), &open));
}
