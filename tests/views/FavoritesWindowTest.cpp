// The favourites screen in the real window over the fixture home and a few dozen favourites:
// grouping by month and by chat, the filter banner and its clearing, a card's note and open
// text kept while the list is scrolled far away and back, "Im Chat zeigen" for a chat the
// library holds and for one it lost, the keys from card to card, the symbol-only action row at
// the minimum size and the empty state. Light and dark PNGs land under screenshots/.
#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "TestSupport.h"
#include "WindowFixture.h"
#include "WindowProgram.h"
#include "WindowShots.h"
#include "screens/FavoritesScreenModel.h"
#include "stores/AppState.h"
#include "stores/CollectionStore.h"
#include "stores/FavoritesStore.h"
#include "stores/LibraryStore.h"
#include "texts/SessionText.h"

using namespace brinquell;

namespace {

constexpr int kTimeout = 60000;
constexpr int kFillers = 40;

Date dayAgo(double days) { return Date::fromUnix(QDateTime::currentSecsSinceEpoch() - days * 86400.0); }

Favorite favourite(std::string id, std::string conversation, ChatRole role, std::string title, std::string text) {
    Favorite f;
    f.id = std::move(id);
    f.conversationId = std::move(conversation);
    f.messageId = f.id;
    f.role = role;
    f.text = std::move(text);
    f.conversationTitle = std::move(title);
    f.messageDate = dayAgo(1);
    f.addedAt = Date::now();
    return f;
}

std::string longAnswer() {
    std::string text;
    const char* sentences[] = {"Die Paletten werden beim Start gelesen. ",
                               "Bei jedem Wechsel des Schemas wendet das Theme sie neu an, ohne Neustart. ",
                               "Jede Farbe hat einen hellen und einen dunklen Wert, die Kontraste prüft ein Test. "};
    for (int i = 0; text.size() < 1400; ++i) text += sentences[i % 3];
    return text;
}

}  // namespace

class FavoritesWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> base_;
    test::WindowFixture fixture_;
    std::unique_ptr<WindowProgram> program_;
    std::string userId_ = "fav-user", codeId_ = "fav-code", longId_ = "fav-long", goneId_ = "fav-gone",
                oldId_ = "fav-old";

    QQuickWindow* window() { return program_->window(); }
    AppState& state() { return program_->appState(); }
    LibraryStore& library() { return program_->library(); }
    FavoritesStore& favorites() { return program_->favorites(); }

    template <typename T = QQuickItem>
    T* find(const char* name) {
        T* found = window()->findChild<T*>(QLatin1String(name));
        return found ? found : window()->contentItem()->findChild<T*>(QLatin1String(name));
    }
    QQuickItem* cards() { return find("favoriteCards"); }
    QAbstractItemModel* model() { return find<QAbstractItemModel>("favoritesModel"); }
    int rowOf(const std::string& id) {
        for (int row = 0; row < model()->rowCount(); ++row)
            if (model()->index(row, 0).data(FavoritesScreenModel::IdRole).toString() == QString::fromStdString(id)) return row;
        return -1;
    }
    QQuickItem* cardAt(int row) {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(cards(), "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, row));
        return item;
    }
    QQuickItem* card(const std::string& id) { return cardAt(rowOf(id)); }
    QQuickItem* part(QQuickItem* card, const char* name) {
        return card ? card->findChild<QQuickItem*>(QLatin1String(name)) : nullptr;
    }
    QQuickItem* button(QQuickItem* card, const char* action) {
        QQuickItem* a = part(card, action);
        return a ? a->property("button").value<QQuickItem*>() : nullptr;
    }
    QRectF sceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }
    QPoint centreOf(QQuickItem* item) { return sceneRect(item).center().toPoint(); }
    QQuickItem* focused() { return window()->activeFocusItem(); }
    bool within(QQuickItem* item, QQuickItem* ancestor) { return item && ancestor && ancestor->isAncestorOf(item); }

    void showFavourites() {
        state().setMode(AppState::Mode::Favorites);
        QTRY_VERIFY(find("favoritesView") && find("favoritesView")->isVisible());
    }
    // The cards in view have their Markdown read and laid out.
    void waitForCards() {
        QTRY_VERIFY(!descendants(cards(), QStringLiteral("cardFrame")).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(everyShownMarkdownReady(), kTimeout);
        QCoreApplication::processEvents();
    }
    bool everyShownMarkdownReady() {
        for (auto* view : cards()->findChildren<QQuickItem*>(QStringLiteral("cardMarkdown")))
            if (view->isVisible() && !view->property("ready").toBool()) return false;
        return true;
    }
    // The section titles the cards show, top to bottom.
    QStringList sectionLabels() {
        QList<QQuickItem*> items;
        const QRectF shown = sceneRect(cards());
        for (auto* label : descendants(cards(), QStringLiteral("sectionLabel")))
            if (label->isVisible() && label->parentItem()->objectName() != QLatin1String("pinnedSection") &&
                shown.intersects(sceneRect(label)))
                items << label;
        std::sort(items.begin(), items.end(), [this](QQuickItem* a, QQuickItem* b) {
            return sceneRect(a).top() < sceneRect(b).top();
        });
        QStringList labels;
        for (auto* item : items) labels << item->property("text").toString();
        return labels;
    }
    // Items the list makes are found by their place among the items.
    static QList<QQuickItem*> descendants(QQuickItem* item, const QString& name) {
        QList<QQuickItem*> found;
        for (QQuickItem* child : item->childItems()) {
            if (child->objectName() == name) found << child;
            found << descendants(child, name);
        }
        return found;
    }
    static QQuickItem* descendant(QQuickItem* item, const QString& name) {
        for (QQuickItem* child : item->childItems()) {
            if (child->objectName() == name) return child;
            if (QQuickItem* found = descendant(child, name)) return found;
        }
        return nullptr;
    }
    void setGrouping(int segment) {
        auto* picker = find("groupingPicker");
        auto* s = descendant(picker, QStringLiteral("segment") + QString::number(segment));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(s));
        QTRY_COMPARE(picker->property("currentIndex").toInt(), segment);
    }
    void scrollTo(const std::string& id) {
        QMetaObject::invokeMethod(cards(), "positionViewAtIndex", Q_ARG(int, rowOf(id)), Q_ARG(int, 0 /* Beginning */));
        QTRY_VERIFY(card(id) != nullptr && card(id)->isVisible());
    }

private slots:
    void initTestCase() {
        base_ = std::make_unique<test::TempDir>();
        fixture_ = test::prepareWindowTest(base_->path());

        program_ = std::make_unique<WindowProgram>(false);
        QVERIFY(program_->load());
        QVERIFY(window());
        QTRY_VERIFY_WITH_TIMEOUT(library().conversations().count(fixture_.chatId), kTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!library().isLoading(), kTimeout);
        find<QObject>("dialogHost")->setProperty("showsDialogs", false);
        window()->resize(1320, 860);
        QTRY_COMPARE(window()->height(), 860);

        // The store lists newest first: the fillers go in first, the favourites the screenshots
        // show last. Two fillers of different chats share a title.
        for (int i = 0; i < kFillers; ++i) {
            Favorite f = favourite("filler-" + std::to_string(i), "code:notizen-" + std::to_string(i / 4),
                                   ChatRole::assistant, "Notizen " + std::to_string(i / 4),
                                   "Kurze Antwort Nummer " + std::to_string(i) + ".");
            if (i < 2) {
                f.conversationId = "code:gleich-" + std::to_string(i);
                f.conversationTitle = "Gleicher Titel";
            }
            f.messageDate = Date::fromUnix(1704067200.0 - i * 40 * 86400.0);  // from January 2024 back
            favorites().toggle(f);
        }
        Favorite old = favourite(oldId_, fixture_.secondChatId, ChatRole::assistant, "Rezeptideen 2",
                                 "Ein Rezept aus dem Frühjahr: *Spargel* mit Kartoffeln.");
        old.messageDate = Date::fromUnix(1741910400.0);  // 14 March 2025
        favorites().toggle(old);
        Favorite gone = favourite(goneId_, "code:nicht-mehr-da", ChatRole::user, "Alter Chat",
                                  "Eine Frage aus einem Chat, der nicht mehr da ist.");
        gone.messageDate.reset();
        favorites().toggle(gone);
        favorites().toggle(favourite(longId_, fixture_.richId, ChatRole::assistant,
                                     "Wie baue ich den Theme-Layer mit hellem und dunklem Schema?", longAnswer()));
        Favorite code = favourite(codeId_, fixture_.richId, ChatRole::assistant,
                                  "Wie baue ich den Theme-Layer mit hellem und dunklem Schema?",
                                  "## Paletten\n\nDas Theme liest **beide** Schemata beim Start:\n\n"
                                  "```cpp\nTheme theme;\ntheme.setScheme(ColorScheme::dark);\n```\n\n"
                                  "- hell\n- dunkel");
        code.note = "Für die Doku nachschlagen";
        favorites().toggle(code);
        favorites().toggle(favourite(userId_, fixture_.chatId, ChatRole::user, "Rezeptideen 1",
                                     "Wie bekomme ich `ctest` dazu, nur die **Fenstertests** zu starten?"));
    }

    void cleanupTestCase() { program_.reset(); }

    // Grouped by month: the months in the order of their newest favourite, the one without a
    // message date under the month it was starred, an old month after the current one.
    void groupedByMonth() {
        showFavourites();
        waitForCards();
        const int total = int(favorites().favorites().size());
        QCOMPARE(find("favoritesCount")->property("text").toString(), QString::number(total));
        QVERIFY(!find("filterBanner")->isVisible());
        QCOMPARE(find("groupingPicker")->property("model").toStringList(),
                 (QStringList{QStringLiteral("Nach Datum"), QStringLiteral("Nach Chat")}));
        const QString thisMonth = QLocale().standaloneMonthName(QDate::currentDate().month()) + QLatin1Char(' ') +
                                  QString::number(QDate::currentDate().year());
        QCOMPARE(sectionLabels().value(0), thisMonth);
        QCOMPARE(part(card(userId_), "cardAuthor")->property("text").toString(), QStringLiteral("Du"));
        QCOMPARE(part(card(codeId_), "cardAuthor")->property("text").toString(), QStringLiteral("Claude"));
        // The author's symbol: a person in the secondary colour for a prompt, the sparkle in the
        // accent for an answer, both as small as the top line's text.
        const struct {
            std::string id;
            const char* symbol;
            const char* colour;
        } authors[] = {{userId_, "person.fill", "secondaryText"}, {codeId_, "sparkle", "accent"}};
        for (const auto& author : authors) {
            QQuickItem* symbol = part(card(author.id), "authorSymbol");
            QVERIFY2(symbol && symbol->isVisible(), author.symbol);
            QCOMPARE(symbol->property("name").toString(), QLatin1String(author.symbol));
            QCOMPARE(symbol->property("color").value<QColor>(), test::paletteColor(author.colour, ColorScheme::light));
            QCOMPARE(symbol->width(), Theme::kIconS);
        }
        QVERIFY(part(card(userId_), "cardDate")->isVisible());
        // A prompt reads as in the transcript: the system font, regular, at 14 pixels.
        const QFont prompt = part(card(userId_), "cardPrompt")->property("font").value<QFont>();
        QCOMPARE(prompt.weight(), QFont::Normal);
        QCOMPARE(prompt.pointSizeF(), 14 * Theme::kPointsPerPixel);

        test::shootWindow(*program_, QStringLiteral("favourites-by-month"), [&](const QImage& image, ColorScheme scheme) {
            // A prompt's card on the bubble colour, an answer's on the card colour.
            auto inside = [&](const std::string& id) {
                return sceneRect(part(card(id), "cardFrame")).topLeft() + QPointF(6, 30);
            };
            QVERIFY(test::nearColor(test::pixelAt(image, inside(userId_)), test::paletteColor("userBubble", scheme)));
            QVERIFY(test::nearColor(test::pixelAt(image, inside(codeId_)), test::paletteColor("card", scheme)));
        });

        scrollTo(goneId_);
        QVERIFY(!part(card(goneId_), "cardDate")->isVisible());
        scrollTo(oldId_);
        QTRY_VERIFY(sectionLabels().contains(QStringLiteral("März 2025")));
    }

    // Grouped by chat: one section per chat in the order of its newest favourite, two chats
    // with one title apart; the long answer cut with its switch.
    void groupedByChat() {
        setGrouping(1);
        QTRY_COMPARE(cards()->property("atYBeginning").toBool(), true);  // a new grouping reads from the top
        waitForCards();
        QTRY_COMPARE(sectionLabels().value(0), SessionText::isolated(QStringLiteral("Rezeptideen 1")));
        QTRY_COMPARE(
            sectionLabels().value(1),
            SessionText::isolated(QStringLiteral("Wie baue ich den Theme-Layer mit hellem und dunklem Schema?")));
        // The long answer and the code answer share their chat's section.
        QCOMPARE(model()->index(rowOf(longId_), 0).data(FavoritesScreenModel::SectionRole),
                 model()->index(rowOf(codeId_), 0).data(FavoritesScreenModel::SectionRole));
        auto* expand = part(card(longId_), "expandButton");
        QVERIFY(expand->isVisible());
        QCOMPARE(expand->property("text").toString(), QStringLiteral("Ganze Nachricht anzeigen"));
        QVERIFY(!part(card(codeId_), "expandButton")->isVisible());
        QCOMPARE(part(card(codeId_), "noteText")->property("text").toString(), QStringLiteral("Für die Doku nachschlagen"));
        // Tall enough for the prompt, the answer with code and note, and the cut answer's switch.
        window()->resize(1320, 1080);
        QTRY_COMPARE(window()->height(), 1080);
        waitForCards();
        test::shootWindow(*program_, QStringLiteral("favourites-by-chat"), [](const QImage&, ColorScheme) {});
        window()->resize(1320, 860);
        QTRY_COMPARE(window()->height(), 860);

        // Equal titles, two chats: two sections with the same label, each with its own card.
        scrollTo("filler-1");
        const QVariant first = model()->index(rowOf("filler-0"), 0).data(FavoritesScreenModel::SectionRole);
        const QVariant second = model()->index(rowOf("filler-1"), 0).data(FavoritesScreenModel::SectionRole);
        QVERIFY(first != second);
        QTRY_COMPARE(sectionLabels().count(SessionText::isolated(QStringLiteral("Gleicher Titel"))), 2);
        // The section being read stays named at the top: the second card of "Notizen 2" there.
        scrollTo("filler-10");
        auto* pinned = find("pinnedSection");
        QTRY_VERIFY(pinned->isVisible());
        QTRY_COMPARE(pinned->property("title").toString(), SessionText::isolated(QStringLiteral("Notizen 2")));
        QMetaObject::invokeMethod(cards(), "positionViewAtBeginning");
    }

    // The search narrows the list and the banner says how; "Filter aufheben" empties the search
    // and the source filter.
    void theBannerClearsTheFilter() {
        library().setSourceFilter(SourceFilter::claudeCode);
        library().setQuery(QStringLiteral("paletten"));
        QTRY_VERIFY(find("filterBanner")->isVisible());
        QTRY_COMPARE(model()->rowCount(), 3);  // the long answer, the code answer and the fixture's
        const int total = int(favorites().favorites().size());
        QCOMPARE(find("filterDescription")->property("text").toString(),
                 QStringLiteral("3 von %1 Favoriten · gefiltert nach Suche „paletten“, nur Claude Code").arg(total));
        waitForCards();
        test::shootWindow(*program_, QStringLiteral("favourites-filtered"), [](const QImage&, ColorScheme) {});

        QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(find("clearFilterButton")));
        QCOMPARE(library().query(), QString());
        QCOMPARE(library().sourceFilter(), SourceFilter::all);
        QTRY_VERIFY(!find("filterBanner")->isVisible());
        QTRY_COMPARE(model()->rowCount(), total);

        // None passes: the empty state offers all of them again.
        library().setQuery(QStringLiteral("gibtesnirgends"));
        QTRY_VERIFY(find("emptyState")->isVisible());
        QCOMPARE(find("emptyTitle")->property("text").toString(), QStringLiteral("Kein Favorit passt zum Filter"));
        QVERIFY(!find("collectAllButton")->isEnabled());
        auto* showAll = find("showAllButton");
        QCOMPARE(showAll->property("text").toString(), QStringLiteral("Alle %1 Favoriten anzeigen").arg(total));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(showAll));
        QCOMPARE(library().query(), QString());
        QTRY_VERIFY(cards()->isVisible());
    }

    // The note typed into a card and the long text opened stay with their favourites while the
    // list is scrolled far away (the cards are recycled) and back; Return stores the note.
    void aCardsNoteAndOpenTextSurviveScrolling() {
        scrollTo(longId_);
        waitForCards();
        QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(part(card(longId_), "expandButton")));
        QTRY_COMPARE(part(card(longId_), "expandButton")->property("text").toString(), QStringLiteral("Weniger anzeigen"));
        scrollTo(codeId_);

        QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(button(card(codeId_), "noteAction")));
        auto* editor = part(card(codeId_), "noteEditor");
        QTRY_VERIFY(editor->isVisible() && editor->hasActiveFocus());
        QCOMPARE(editor->property("text").toString(), QStringLiteral("Für die Doku nachschlagen"));
        QVERIFY(!part(card(codeId_), "noteLine")->isVisible());
        for (QChar c : QStringLiteral(" und Tests")) QTest::keyClick(window(), c.toLatin1());
        QCOMPARE(editor->property("text").toString(), QStringLiteral("Für die Doku nachschlagen und Tests"));

        QMetaObject::invokeMethod(cards(), "positionViewAtEnd");
        QTRY_VERIFY(card(codeId_) == nullptr && card(longId_) == nullptr);
        // The recycled cards down here show their own favourites closed.
        QQuickItem* far = nullptr;
        QTRY_VERIFY((far = card("filler-0")) != nullptr);
        QVERIFY(!part(far, "noteEditor")->isVisible());
        QVERIFY(!part(far, "expandButton")->isVisible());

        scrollTo(codeId_);
        QTRY_VERIFY(card(codeId_) != nullptr && card(longId_) != nullptr);
        editor = part(card(codeId_), "noteEditor");
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->property("text").toString(), QStringLiteral("Für die Doku nachschlagen und Tests"));
        QCOMPARE(part(card(longId_), "expandButton")->property("text").toString(), QStringLiteral("Weniger anzeigen"));
        // Nothing was stored yet.
        for (const auto& f : favorites().favorites())
            if (f.id == codeId_) QCOMPARE(f.note, std::string("Für die Doku nachschlagen"));

        editor->forceActiveFocus();
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(!part(card(codeId_), "noteEditor")->isVisible());
        for (const auto& f : favorites().favorites())
            if (f.id == codeId_) QCOMPARE(f.note, std::string("Für die Doku nachschlagen und Tests"));
        QCOMPARE(part(card(codeId_), "noteText")->property("text").toString(),
                 QStringLiteral("Für die Doku nachschlagen und Tests"));
        scrollTo(longId_);
        QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(part(card(longId_), "expandButton")));
        QTRY_COMPARE(part(card(longId_), "expandButton")->property("text").toString(),
                     QStringLiteral("Ganze Nachricht anzeigen"));
    }

    // Tab goes from the header into the first card, across its controls and on into the next
    // card; Shift+Tab comes back; Space acts on the focused control.
    void theKeysGoFromCardToCard() {
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QMetaObject::invokeMethod(cards(), "positionViewAtBeginning");
        waitForCards();
        scrollTo(codeId_);
        QQuickItem* entered = card(codeId_);
        QMetaObject::invokeMethod(entered, "focusFirst");
        find("collectAllButton")->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window(), Qt::Key_Tab);
        // Back into the card the keys were last in, at its first control: the code block's copy
        // button.
        QTRY_VERIFY(within(focused(), entered));
        QCOMPARE(focused()->property("text").toString(), QStringLiteral("Kopieren"));
        QVERIFY(focused() != button(entered, "copyAction"));
        for (int guard = 0; focused() != button(entered, "removeAction") && guard < 20; ++guard)
            QTest::keyClick(window(), Qt::Key_Tab);
        QCOMPARE(focused(), button(entered, "removeAction"));
        QTest::keyClick(window(), Qt::Key_Tab);
        QQuickItem* next = cardAt(rowOf(codeId_) + 1);
        QVERIFY(within(focused(), next));
        QCOMPARE(focused(), part(next, "expandButton"));
        QTest::keyClick(window(), Qt::Key_Backtab);
        QCOMPARE(focused(), button(entered, "removeAction"));

        // Space on "Notiz" opens the editor, Return stores what was typed.
        for (int guard = 0; focused() != button(entered, "noteAction") && guard < 20; ++guard)
            QTest::keyClick(window(), Qt::Key_Backtab);
        QTest::keyClick(window(), Qt::Key_Space);
        QTRY_VERIFY(part(entered, "noteEditor")->hasActiveFocus());
        QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
        for (QChar c : QStringLiteral("Kurz")) QTest::keyClick(window(), c.toLatin1());
        QTest::keyClick(window(), Qt::Key_Return);
        for (const auto& f : favorites().favorites())
            if (f.id == codeId_) QCOMPARE(f.note, std::string("Kurz"));
        QCOMPARE(focused(), button(entered, "noteAction"));

        // Shift+Tab from the first card's first control leaves the list for the header.
        cards()->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(within(focused(), cards()));
        QQuickItem* first = cardAt(0);
        QTRY_VERIFY(first != nullptr);
        QMetaObject::invokeMethod(first, "focusFirst");
        QTest::keyClick(window(), Qt::Key_Backtab);
        QVERIFY(!within(focused(), cards()));
    }

    // "Im Chat zeigen" selects the chat and hands the starred row to the transcript; a chat the
    // library no longer holds leaves the action disabled and says why.
    void openInChatSelectsTheRow() {
        showFavourites();
        waitForCards();
        scrollTo(goneId_);
        auto* gone = button(card(goneId_), "openAction");
        QVERIFY(!gone->isEnabled());
        QTest::mouseMove(window(), centreOf(gone));
        QTRY_COMPARE(test::shownToolTip(window()), QStringLiteral("Dieser Chat ist nicht mehr in der Bibliothek."));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(gone));
        QCOMPARE(state().mode(), AppState::Mode::Favorites);

        scrollTo(codeId_);
        auto* open = button(card(codeId_), "openAction");
        QVERIFY(open->isEnabled());
        // The conversation view takes the target as soon as it lands on its row, so the target
        // is read when it is set.
        std::vector<QString> targets;
        const auto watch = connect(&state(), &AppState::scrollTargetChanged, this, [&] {
            if (state().scrollTarget()) targets.push_back(*state().scrollTarget());
        });
        QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(open));
        disconnect(watch);
        QCOMPARE(state().mode(), AppState::Mode::Chats);
        QCOMPARE(state().selectedConversationId(), std::optional<QString>(QString::fromStdString(fixture_.richId)));
        QCOMPARE(targets, (std::vector<QString>{QString::fromStdString(codeId_)}));
    }

    // At the minimum window size with the collection pane open the actions show symbols only,
    // each with its title as help.
    void aNarrowWindowShowsSymbolsOnly() {
        showFavourites();
        window()->resize(980, 620);
        state().setShowCollection(true);
        QTRY_COMPARE(window()->width(), 980);
        waitForCards();
        // Nothing reaches under the collection pane.
        QCOMPARE(find("favoritesHeader")->width() + 40, find("favoritesView")->width());
        test::shootWindow(*program_, QStringLiteral("favourites-narrow"), [](const QImage&, ColorScheme) {});
        QTRY_VERIFY(part(cardAt(0), "cardActions")->property("iconOnly").toBool());
        QCOMPARE(find("groupingPicker")->property("model").toStringList(),
                 (QStringList{QStringLiteral("Datum"), QStringLiteral("Chat")}));
        auto* copy = button(cardAt(0), "copyAction");
        QCOMPARE(copy->property("text").toString(), QString());
        QTest::mouseMove(window(), centreOf(copy));
        QTRY_COMPARE(test::shownToolTip(window()), QStringLiteral("Kopieren"));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(copy));
        QCOMPARE(QGuiApplication::clipboard()->text(), model()->index(0, 0).data(FavoritesScreenModel::TextRole).toString());
        QTest::mouseMove(window(), QPoint(5, 5));
        QTRY_COMPARE(test::shownToolTip(window()), QString());

        state().setShowCollection(false);
        window()->resize(1320, 860);
        QTRY_COMPARE(window()->width(), 1320);
        QTRY_VERIFY(!part(cardAt(0), "cardActions")->property("iconOnly").toBool());
    }

    // "Entfernen" on a card whose top is scrolled away under the pinned month: the card that
    // takes its place shows its top line below that title.
    void theCardAfterARemovedOneShowsItsTopLine() {
        showFavourites();
        waitForCards();
        scrollTo(longId_);
        QQuickItem* removed = card(longId_);
        const qreal height = removed->height();
        QVERIFY(height > 200);
        cards()->setProperty("contentY", cards()->property("contentY").toReal() + height - 100);
        waitForCards();
        auto* pinned = descendant(cards(), QStringLiteral("pinnedSection"));
        QTRY_VERIFY(pinned && pinned->isVisible());
        const int row = rowOf(longId_);
        QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(button(removed, "removeAction")));
        QTRY_VERIFY(!favorites().isFavorite(QString::fromStdString(longId_)));
        QQuickItem* next = nullptr;
        QTRY_VERIFY((next = cardAt(row)) && next->isVisible());
        waitForCards();
        auto covered = [&] { return pinned->isVisible() ? sceneRect(pinned).bottom() : sceneRect(cards()).top(); };
        QTRY_VERIFY2(sceneRect(part(next, "cardAuthor")).top() >= covered(),
                     qPrintable(QStringLiteral("%1 < %2").arg(sceneRect(part(next, "cardAuthor")).top()).arg(covered())));
        test::shootWindow(*program_, QStringLiteral("favourites-removed"), [](const QImage&, ColorScheme) {});
    }

    // "Entfernen" takes a card out at once; with the last one gone the empty state asks for ☆.
    void removingEveryFavouriteLeavesTheEmptyState() {
        showFavourites();
        QMetaObject::invokeMethod(cards(), "positionViewAtBeginning");
        waitForCards();
        const QString first = model()->index(0, 0).data(FavoritesScreenModel::IdRole).toString();
        QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(button(cardAt(0), "removeAction")));
        QTRY_VERIFY(!favorites().isFavorite(first));
        QTRY_VERIFY(model()->index(0, 0).data(FavoritesScreenModel::IdRole).toString() != first);

        for (const QString& id : favorites().idsList()) favorites().remove(id);
        QTRY_VERIFY(find("emptyState")->isVisible());
        QCOMPARE(find("emptyTitle")->property("text").toString(), QStringLiteral("Noch keine Favoriten"));
        QVERIFY(find("emptyHint")->isVisible());
        QVERIFY(!find("showAllButton")->isVisible());
        QVERIFY(!find("collectAllButton")->isEnabled());
        QCOMPARE(find("favoritesCount")->property("text").toString(), QStringLiteral("0"));
        // A search typed meanwhile shows no banner over an empty store.
        library().setQuery(QStringLiteral("etwas"));
        QVERIFY(!find("filterBanner")->isVisible());
        // Nothing to scroll: no scroll bar.
        QTRY_VERIFY(!find("favoritesScrollBar")->isVisible());
        test::shootWindow(*program_, QStringLiteral("favourites-empty"), [](const QImage&, ColorScheme) {});
        library().setQuery(QString());
    }
};

QTEST_MAIN(FavoritesWindowTest)
#include "FavoritesWindowTest.moc"
