/*
 * Drives the model behind the list of favourites in two setups. The tests of filtering, grouping
 * and text cutting fill a model directly through setFavorites and setFilter. The tests of card
 * state, collecting and opening a chat build it on real stores in a temporary directory, where a
 * change to the favourites or to the library's query must reach the model by itself. Results are
 * read through the model's roles, as a view would read them, and checked right after each call
 * without running an event loop in between.
 */
#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "StoreContext.h"
#include "TestSupport.h"
#include "foundation/Text.h"
#include "screens/FavoritesScreenModel.h"
#include "stores/AppState.h"
#include "stores/CollectionStore.h"
#include "stores/FavoritesStore.h"
#include "stores/LibraryStore.h"
#include "texts/SessionText.h"

using namespace brinquell;
using Model = FavoritesScreenModel;

namespace {

const QTimeZone kZone("Europe/Berlin");

// Noon keeps the day, and so the month, the same in nearby time zones, which matters to tests that
// group by month without setting a zone.
Date at(int year, int month, int day) {
    return Date::fromUnix(static_cast<double>(QDateTime(QDate(year, month, day), QTime(12, 0), kZone).toSecsSinceEpoch()));
}

// The message id equals the favourite's id, so tests can use one string for the card, the
// collected message and the scroll target. The fixed addedAt only matters where messageDate is
// missing.
Favorite fav(std::string id, std::string conversation, std::string title, std::optional<Date> messageDate,
             std::string text = "Text", std::string note = "", ChatSource source = ChatSource::claudeCode) {
    Favorite f;
    f.id = std::move(id);
    f.conversationId = std::move(conversation);
    f.messageId = f.id;
    f.role = ChatRole::assistant;
    f.text = std::move(text);
    f.conversationTitle = std::move(title);
    f.source = source;
    f.messageDate = messageDate;
    f.addedAt = at(2026, 12, 1);
    f.note = std::move(note);
    return f;
}

// Values are read as strings, so a bool role comes back as "true" or "false".
QStringList column(const QAbstractItemModel& m, int role) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) out << m.index(r, 0).data(role).toString();
    return out;
}

// An id without a row gives an invalid QVariant, which reads as false or as an empty string.
// Filtered out and removed favourites look the same here.
QVariant cell(const Model& m, const QString& id, int role) {
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.index(r, 0).data(Model::IdRole).toString() == id) return m.index(r, 0).data(role);
    return {};
}

// Filter fixtures: what each favourite holds where, so a case names only what it expects.
std::vector<Favorite> filterFixture() {
    // Each favourite lies in a month of its own, newest first, so grouping by month leaves the
    // order a, b, c as it is. One comes from claudeCode and two from claudeAI, and the counts in
    // the filter texts rely on that.
    return {
        fav("a", "code:1", "Parser umbauen", at(2026, 12, 10), "Wir ändern den Lexer", "", ChatSource::claudeCode),
        fav("b", "ai:2", "Reise", at(2026, 11, 3), "ÜBERSICHT der Route", "merken: Zug", ChatSource::claudeAI),
        fav("c", "ai:3", "Rezepte", at(2026, 10, 5), "Pasta mit Tomaten", "", ChatSource::claudeAI),
    };
}

}  // namespace

class FavoritesScreenModelTest : public QObject {
    Q_OBJECT

private slots:
    void filtering_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("source");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("no filter") << "" << int(SourceFilter::all) << QStringList{"a", "b", "c"};
        QTest::newRow("blanks only are no term") << "   " << int(SourceFilter::all) << QStringList{"a", "b", "c"};
        // Matching ignores case and accents: "ubersicht" finds "ÜBERSICHT".
        QTest::newRow("accented capital, typed plain") << "ubersicht" << int(SourceFilter::all) << QStringList{"b"};
        QTest::newRow("only in the note") << "zug" << int(SourceFilter::all) << QStringList{"b"};
        QTest::newRow("only in the chat title") << "parser" << int(SourceFilter::all) << QStringList{"a"};
        // Each term may be found in a different field: "route" is in the text of b, "zug" in its
        // note.
        QTest::newRow("two terms across text and note") << "route zug" << int(SourceFilter::all) << QStringList{"b"};
        // All terms must be found in the same favourite: b has only "route" and c only "pasta".
        QTest::newRow("two terms, one missing") << "route pasta" << int(SourceFilter::all) << QStringList{};
        // Quotes keep the blank inside the term, so the two words must stand next to each other.
        QTest::newRow("quoted phrase is one term") << "\"mit tomaten\"" << int(SourceFilter::all) << QStringList{"c"};
        QTest::newRow("source only") << "" << int(SourceFilter::claudeAI) << QStringList{"b", "c"};
        // "lexer" is found in a only, and a has the other source, so the two conditions together
        // leave nothing.
        QTest::newRow("source and query") << "lexer" << int(SourceFilter::claudeAI) << QStringList{};
        QTest::newRow("query within the source") << "pasta" << int(SourceFilter::claudeAI) << QStringList{"c"};
    }

    void filtering() {
        QFETCH(QString, query);
        QFETCH(int, source);
        QFETCH(QStringList, shown);
        // The texts are folded on a worker; a query typed before they are back folds them itself.
        for (bool foldedOnWorker : {false, true}) {
            // A new model for each pass, so that texts folded in the first pass cannot serve the
            // second.
            Model m;
            // The tester watches the model's signals while filters remove and insert rows, and
            // fails the test when they do not fit the rows. It is declared after the model so that
            // it is destroyed first.
            QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
            m.setFavorites(filterFixture());
            if (foldedOnWorker) m.waitForFoldsForTesting();
            m.setFilter({query, static_cast<SourceFilter>(source)});
            QCOMPARE(column(m, Model::IdRole), shown);
            QCOMPARE(m.count(), shown.size());
            // The total ignores the filter, while count gives the shown rows.
            QCOMPARE(m.totalCount(), 3);
            // Back to everything: the diff brings the cards back in the store's order.
            m.setFilter({});
            QCOMPARE(column(m, Model::IdRole), (QStringList{"a", "b", "c"}));
        }
    }

    void filterTexts_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("banner");
        QTest::addColumn<QString>("description");
        // The search is quoted as typed, with its blanks, although the blanks play no part in the
        // matching.
        QTest::newRow("query") << "  Route " << int(SourceFilter::all) << true
                               << "1 von 3 Favoriten · gefiltert nach Suche „  Route “";
        QTest::newRow("source") << "" << int(SourceFilter::claudeCode) << true
                                << "1 von 3 Favoriten · gefiltert nach nur Claude Code";
        QTest::newRow("both, search first") << "xyz" << int(SourceFilter::claudeCode) << true
                                            << "0 von 3 Favoriten · gefiltert nach Suche „xyz“, nur Claude Code";
        // A search of blanks is no filter, so only the source is named.
        QTest::newRow("blanks and a source") << "  " << int(SourceFilter::claudeAI) << true
                                             << "2 von 3 Favoriten · gefiltert nach nur claude.ai";
        // The empty description is not compared, because no banner is expected in this row.
        QTest::newRow("blanks alone") << "  " << int(SourceFilter::all) << false << "";
    }

    void filterTexts() {
        QFETCH(QString, query);
        QFETCH(int, source);
        QFETCH(bool, banner);
        QFETCH(QString, description);
        Model m;
        m.setFavorites(filterFixture());
        m.setFilter({query, static_cast<SourceFilter>(source)});
        QCOMPARE(m.showBanner(), banner);
        QCOMPARE(m.isFiltered(), banner);
        if (banner) QCOMPARE(m.filterDescription(), description);
        // Only the "xyz" row gets here. The button counts all three favourites, since that is what
        // clearing the filter brings back.
        if (m.count() == 0) {
            QCOMPARE(m.emptyTitle(), QStringLiteral("Kein Favorit passt zum Filter"));
            QCOMPARE(m.showAllTitle(), QStringLiteral("Alle 3 Favoriten anzeigen"));
        }
    }

    // A filter can be set while there is nothing to filter. isFiltered then stays true, but the
    // banner is held back and the title speaks of missing favourites, not of a filter without
    // matches.
    void emptyStoreNeverShowsTheBanner() {
        Model m;
        m.setFilter({"etwas", SourceFilter::claudeCode});
        QVERIFY(m.isFiltered());
        QVERIFY(!m.showBanner());
        QCOMPARE(m.emptyTitle(), QStringLiteral("Noch keine Favoriten"));
    }

    void groupingByMonthKeepsYearsApartInFirstSeenOrder() {
        Model m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Setting the locale and zone fixes the month names and the month limits, whatever the
        // interface language or the machine's zone.
        m.setLocale(QLocale(QLocale::German, QLocale::Germany), kZone);
        // Newest starred first: an old message starred today leads its month.
        Favorite undated = fav("e", "code:1", "T", std::nullopt);
        // Without a message date the day of starring decides, which puts "e" in December 2026.
        undated.addedAt = at(2026, 12, 2);
        m.setFavorites({fav("a", "code:1", "T", at(2025, 3, 9)), fav("b", "code:2", "T", at(2026, 3, 9)),
                        fav("c", "code:3", "T", at(2025, 3, 1)), undated, fav("d", "code:2", "T", at(2026, 3, 20))});
        // The rows arrive as a, b, c, e, d. March 2025 is opened by a, March 2026 by b and
        // December 2026 by e; c and d then move up to their months.
        QCOMPARE(column(m, Model::IdRole), (QStringList{"a", "c", "b", "d", "e"}));
        const QStringList sections = column(m, Model::SectionRole);
        // Three keys for five rows: the two months of March must not share a key, or a view that
        // groups by it would merge them.
        QCOMPARE(QSet<QString>(sections.begin(), sections.end()).size(), 3);
        QCOMPARE(column(m, Model::SectionLabelRole),
                 (QStringList{"März 2025", "März 2025", "März 2026", "März 2026", "Dezember 2026"}));
        // A key can be turned into its label without knowing a row.
        QCOMPARE(m.sectionLabel(sections[2]), QStringLiteral("März 2026"));

        // The labels follow the locale they are given, not the interface language.
        m.setLocale(QLocale(QLocale::English, QLocale::UnitedStates), kZone);
        // The rows were loaded before the locale changed, so the labels already there have to be
        // renewed.
        QCOMPARE(column(m, Model::SectionLabelRole).first(), QStringLiteral("March 2025"));
    }

    // Groups go by the conversation id, not by the title: a and c belong to "code:1", while b has
    // the same title but belongs to "ai:2".
    void groupingByChatKeepsEqualTitlesApart() {
        Model m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.setFavorites({fav("a", "code:1", "Neuer Chat", at(2026, 1, 1)), fav("b", "ai:2", "Neuer Chat", at(2026, 2, 1)),
                        fav("c", "code:1", "Neuer Chat", at(2026, 3, 1)), fav("d", "ai:3", "Andere", at(2026, 4, 1))});
        QSignalSpy groupingChanged(&m, &Model::groupingChanged);
        m.setGrouping(Model::Grouping::Chat);
        QCOMPARE(groupingChanged.count(), 1);
        QCOMPARE(column(m, Model::IdRole), (QStringList{"a", "c", "b", "d"}));
        const QStringList sections = column(m, Model::SectionRole);
        QCOMPARE(sections[0], sections[1]);
        // The keys differ although the labels of both groups are equal, so a view has to group by
        // the key.
        QVERIFY(sections[1] != sections[2]);
        // Labels pass through SessionText::isolated, so the expected text is built the same way
        // instead of from the bare title.
        const QString neu = SessionText::isolated(QStringLiteral("Neuer Chat"));
        QCOMPARE(column(m, Model::SectionLabelRole),
                 (QStringList{neu, neu, neu, SessionText::isolated(QStringLiteral("Andere"))}));
    }

    // The first card of each group carries the group's title; when a filter takes that card
    // away, the next card of the group takes the title over, and the view is told.
    void theFirstCardOfAGroupCarriesItsTitle() {
        Model m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.setGrouping(Model::Grouping::Chat);
        m.setFavorites({fav("a", "code:1", "Eins", at(2026, 1, 1), "Apfel"), fav("b", "code:1", "Eins", at(2026, 2, 1)),
                        fav("c", "code:2", "Zwei", at(2026, 3, 1))});
        QCOMPARE(column(m, Model::StartsSectionRole), (QStringList{"true", "false", "true"}));
        QCOMPARE(m.sectionLabelAt(1), SessionText::isolated(QStringLiteral("Eins")));
        QCOMPARE(m.sectionLabelAt(2), SessionText::isolated(QStringLiteral("Zwei")));
        // A row past the end gives an empty label, so a caller may ask without checking the count
        // first.
        QCOMPARE(m.sectionLabelAt(3), QString());

        // Created after the setup, so it records only what the filter causes.
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        m.setFilter({QStringLiteral("text"), SourceFilter::all});  // "a" holds "Apfel" only
        QCOMPARE(column(m, Model::IdRole), (QStringList{"b", "c"}));
        QCOMPARE(column(m, Model::StartsSectionRole), (QStringList{"true", "true"}));
        QVERIFY(!changed.isEmpty());
        // "b" was in row 1 and is not inserted anew, so only dataChanged can tell the view that it
        // now starts the group. The first signal must name row 0, the place of "b" once "a" is
        // gone.
        QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 0);
    }

    // The limit is 900 characters as a reader counts them. One family emoji is three emoji tied by
    // two joiners, eight UTF-16 units, so 900 of them make 7200 units and still fit. An "e" with a
    // combining accent is two units but counts once, so 901 of them are just one over.
    void cutCountsUserPerceivedCharacters_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("repeat");
        QTest::addColumn<bool>("isLong");
        QTest::newRow("900 letters") << "a" << 900 << false;
        QTest::newRow("901 letters") << "a" << 901 << true;
        QTest::newRow("900 family emoji") << "👨‍👩‍👧" << 900 << false;
        QTest::newRow("901 family emoji") << "👨‍👩‍👧" << 901 << true;
        QTest::newRow("901 combined accents") << "e\u0301" << 901 << true;
    }

    void cutCountsUserPerceivedCharacters() {
        QFETCH(QString, unit);
        QFETCH(int, repeat);
        QFETCH(bool, isLong);
        const std::string text = unit.repeated(repeat).toStdString();
        Model m;
        m.setFavorites({fav("a", "code:1", "T", at(2026, 1, 1), text)});
        // The index is used again after each toggle, which works because expanding changes the
        // data of the row and does not move it.
        const QModelIndex row = m.index(0, 0);
        QCOMPARE(row.data(Model::IsLongRole).toBool(), isLong);
        // The cut falls between whole characters: exactly 900 units are kept, followed by a blank
        // and the ellipsis.
        const QString expected = isLong ? unit.repeated(900) + QStringLiteral(" …") : unit.repeated(repeat);
        QCOMPARE(row.data(Model::ShownTextRole).toString(), expected);
        QCOMPARE(row.data(Model::ExpandTitleRole).toString(), QStringLiteral("Ganze Nachricht anzeigen"));

        m.toggleExpanded("a");
        QCOMPARE(row.data(Model::ShownTextRole).toString(), unit.repeated(repeat));
        // The title follows the expanded state alone; for short texts it changes too, so
        // IsLongRole is what tells whether there is anything to expand.
        QCOMPARE(row.data(Model::ExpandTitleRole).toString(), QStringLiteral("Weniger anzeigen"));
        // Being long is a property of the text, so expanding must not change it.
        QCOMPARE(row.data(Model::IsLongRole).toBool(), isLong);
        m.toggleExpanded("a");
        QCOMPARE(row.data(Model::ShownTextRole).toString(), expected);
    }

    // The open editor with its unsaved text and the expanded text belong to the favourite, not
    // to a row: they outlive a change of the store, a filter and a regrouping.
    void cardStateFollowsTheFavourite() {
        // The order of declaration matters: the model refers to the stores and the stores to the
        // context, so each is declared after what it uses and destroyed before it.
        test::TempDir dir;
        test::StoreContext context;
        FavoritesStore favorites(dir.path() / "favorites.json", context.errors);
        LibraryStore library(context.settings, context.errors);
        CollectionStore collections(dir.path() / "collections.json", context.settings, context.errors);
        AppState state;
        // 1000 characters are above the limit of 900, so expanding this card makes a visible
        // difference.
        Favorite a = fav("a", "code:1", "T", at(2026, 1, 1), std::string(1000, 'x'));
        favorites.toggle(a);
        favorites.toggle(fav("b", "code:2", "U", at(2026, 2, 1)));
        Model m(favorites, library, collections, state);
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);

        m.toggleExpanded("a");
        m.editNote("a");
        // The draft lives in the model and is not stored until finishNote.
        m.setNoteDraft("a", "halb getippt");
        favorites.toggle(fav("c", "code:3", "V", at(2026, 3, 1)));  // a reload of the store
        // The note of another favourite changes while the editor of "a" is open, which must not
        // touch the draft.
        favorites.setNote("anderswo", "b");
        // The query is set on the library and not on the model, so this also checks that the model
        // follows the library.
        library.setQuery("qqq");  // every card filtered away and back
        QCOMPARE(m.count(), 0);
        library.setQuery("");
        m.setGrouping(Model::Grouping::Chat);
        QCOMPARE(cell(m, "a", Model::EditingNoteRole).toBool(), true);
        QCOMPARE(cell(m, "a", Model::NoteDraftRole).toString(), QStringLiteral("halb getippt"));
        QCOMPARE(cell(m, "a", Model::ExpandedRole).toBool(), true);
        QCOMPARE(cell(m, "a", Model::NoteRole).toString(), QString());  // nothing stored yet

        // Finishing stores the draft as the note and closes the editor.
        m.finishNote("a");
        QCOMPARE(cell(m, "a", Model::NoteRole).toString(), QStringLiteral("halb getippt"));
        QCOMPARE(cell(m, "a", Model::EditingNoteRole).toBool(), false);
        // Opening again starts from the stored note; an emptied editor clears it.
        m.editNote("a");
        QCOMPARE(cell(m, "a", Model::NoteDraftRole).toString(), QStringLiteral("halb getippt"));
        m.setNoteDraft("a", "");
        m.finishNote("a");
        QCOMPARE(cell(m, "a", Model::NoteRole).toString(), QString());

        // A favourite that leaves the store forgets its card; starred again it starts closed.
        m.remove("a");
        QCOMPARE(cell(m, "a", Model::IdRole), QVariant());
        favorites.toggle(a);
        QCOMPARE(cell(m, "a", Model::ExpandedRole).toBool(), false);
        test::settleWrites();
    }

    void collectAllAddsTheShownFavouritesOnce() {
        test::TempDir dir;
        test::StoreContext context;
        FavoritesStore favorites(dir.path() / "favorites.json", context.errors);
        LibraryStore library(context.settings, context.errors);
        CollectionStore collections(dir.path() / "collections.json", context.settings, context.errors);
        AppState state;
        // Neither text nor title contains "treffer", so this one is filtered out and must not be
        // collected.
        favorites.toggle(fav("hidden", "ai:9", "Anderes", at(2026, 1, 1), "nicht gesucht"));
        favorites.toggle(fav("a#1", "code:1", "T", at(2026, 1, 2), "Treffer eins"));
        favorites.toggle(fav("a#2", "code:1", "T", at(2026, 1, 3), "Treffer zwei"));
        favorites.toggle(fav("b#1", "code:2", "U", at(2026, 1, 4), "Treffer drei"));
        Model m(favorites, library, collections, state);
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        library.setQuery("treffer");
        QCOMPARE(m.count(), 3);

        // Collected in the store, not through the model, so the card has to pick up the change
        // from there.
        collections.toggle("a#2", "code:1");  // one is collected already
        QCOMPARE(cell(m, "a#2", Model::CollectedRole).toBool(), true);
        m.collectAll();
        QVERIFY(state.showCollection());
        // Reads the active collection anew at each call. An item without a list of messages adds
        // nothing, and the sorting leaves the order out of this test. A message collected twice
        // would appear twice and fail the comparison.
        auto items = [&] {
            QStringList rows;
            for (const auto& item : collections.active()->items)
                for (const auto& id : item.messageIds.value_or(std::vector<std::string>{})) rows << QString::fromStdString(id);
            rows.sort();
            return rows;
        };
        QCOMPARE(items(), (QStringList{"a#1", "a#2", "b#1"}));
        for (const char* id : {"a#1", "a#2", "b#1"}) QVERIFY(cell(m, id, Model::CollectedRole).toBool());

        // The panel is closed first, so the last check shows that collectAll opens it even when
        // there is nothing new to add.
        state.setShowCollection(false);
        m.collectAll();
        QCOMPARE(items(), (QStringList{"a#1", "a#2", "b#1"}));
        QVERIFY(state.showCollection());

        // The filter belongs to the library, so clearing it in the model has to reset the query
        // and source there. The fourth favourite then shows again.
        m.clearFilter();
        QCOMPARE(library.query(), QString());
        QCOMPARE(library.sourceFilter(), SourceFilter::all);
        QCOMPARE(m.count(), 4);
        test::settleWrites();
    }

    // The rows join the collection in the store's order, not in the order of the month groups.
    void collectAllFollowsTheStoresOrder() {
        test::TempDir dir;
        test::StoreContext context;
        FavoritesStore favorites(dir.path() / "favorites.json", context.errors);
        LibraryStore library(context.settings, context.errors);
        CollectionStore collections(dir.path() / "collections.json", context.settings, context.errors);
        AppState state;
        favorites.toggle(fav("c#1", "code:3", "T", at(2026, 1, 5)));  // the store lists it last
        favorites.toggle(fav("b#1", "code:2", "T", at(2026, 2, 5)));
        favorites.toggle(fav("a#1", "code:1", "T", at(2026, 1, 9)));
        Model m(favorites, library, collections, state);
        // The store lists a, b, c, with the last one starred first. Grouping by month pulls "c#1"
        // up beside "a#1", since both are from January, so the two orders differ and the
        // collection shows which one was used.
        QCOMPARE(column(m, Model::IdRole), (QStringList{"a#1", "c#1", "b#1"}));
        m.collectAll();
        QStringList conversations;
        for (const auto& item : collections.active()->items) conversations << QString::fromStdString(item.conversationId);
        QCOMPARE(conversations, (QStringList{"code:1", "code:2", "code:3"}));
        test::settleWrites();
    }

    // A favourite keeps its own copy of the text, so it stays readable after its chat is gone;
    // only the way back to the chat is closed.
    void openInChatOnlyForChatsTheLibraryHolds() {
        test::TempDir dir;
        test::StoreContext context;
        FavoritesStore favorites(dir.path() / "favorites.json", context.errors);
        LibraryStore library(context.settings, context.errors);
        CollectionStore collections(dir.path() / "collections.json", context.settings, context.errors);
        AppState state;
        // Starting in Favorites makes a switch to Chats, or the lack of one, visible.
        state.setMode(AppState::Mode::Favorites);
        favorites.toggle(fav("gone#1", "ai:gone", "Alt", at(2026, 1, 1), "bleibt lesbar"));
        favorites.toggle(fav("m#3", "code:here", "Da", at(2026, 1, 2)));
        Model m(favorites, library, collections, state);
        // The flag says whether the library is still loading. With false, an id outside the set
        // counts as gone for good.
        m.setKnownConversations({"code:here"}, false);

        QCOMPARE(cell(m, "gone#1", Model::CanOpenRole).toBool(), false);
        QCOMPARE(cell(m, "gone#1", Model::OpenHelpRole).toString(),
                 QStringLiteral("Dieser Chat ist nicht mehr in der Bibliothek."));
        QCOMPARE(cell(m, "gone#1", Model::ShownTextRole).toString(), QStringLiteral("bleibt lesbar"));
        // The call itself must do nothing here, whatever a view does with CanOpenRole.
        m.openInChat("gone#1");
        QCOMPARE(state.mode(), AppState::Mode::Favorites);
        QVERIFY(!state.selectedConversationId());

        QCOMPARE(cell(m, "m#3", Model::CanOpenRole).toBool(), true);
        QCOMPARE(cell(m, "m#3", Model::OpenHelpRole).toString(), QStringLiteral("Im Chat zeigen"));
        // Opening does three things together: it switches the mode, selects the conversation and
        // sets the message to scroll to.
        m.openInChat("m#3");
        QCOMPARE(state.mode(), AppState::Mode::Chats);
        QCOMPARE(state.selectedConversationId(), std::optional<QString>("code:here"));
        QCOMPARE(state.scrollTarget(), std::optional<QString>("m#3"));

        // While the library still loads, the help text says so.
        m.setKnownConversations({}, true);
        // "code:here" is now missing from the set, but during loading that proves nothing, so the
        // text must not claim that the chat is gone.
        QCOMPARE(cell(m, "m#3", Model::OpenHelpRole).toString(), QStringLiteral("Die Bibliothek wird noch geladen."));
        test::settleWrites();
    }

    void copyTakesTheWholeText() {
        Model m;
        // 1200 characters are above the limit of 900 and the card is not expanded, so copying the
        // shown text would fail the comparison.
        const std::string text(1200, 'z');
        Favorite f = fav("a", "code:1", "T", at(2026, 1, 1), text);
        m.setFavorites({f});
        m.copy("a");
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(text));
    }
};

// The clipboard needs a GUI application, so the main without a GUI would not do here.
QTEST_MAIN(FavoritesScreenModelTest)
#include "FavoritesScreenModelTest.moc"
