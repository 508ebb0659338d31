// The sidebar in the real window over the fixture home, with the real stores: date sections and
// marks, the footer, a search with ranked hits and marked snippets, the selection through the
// interface state, the row menu, and a session that grows while the window runs. Each state is
// shown light and dark in PNGs under screenshots/ in the build folder.
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <fstream>

#include "QmlWarnings.h"
#include "TestSupport.h"
#include "WindowFixture.h"
#include "WindowProgram.h"
#include "WindowShots.h"
#include "models/SidebarModel.h"
#include "stores/AppState.h"
#include "stores/CollectionStore.h"
#include "stores/LibraryStore.h"
#include "texts/SessionText.h"
#include "theme/BrandFonts.h"
#include "theme/DateFormat.h"
#include "theme/Palette.h"
#include "theme/Theme.h"

using namespace brinquell;
namespace fs = std::filesystem;

namespace {

constexpr int kTimeout = 30000;

void append(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << bytes;
}

QColor color(const char* name, ColorScheme scheme) { return *Palette::color(QLatin1String(name), scheme); }

// The terms of a snippet lie on the highlight colour (at its opacity over the sidebar).
QColor markColour(ColorScheme scheme) {
    QColor h = color("highlight", scheme), bg = color("sidebar", scheme);
    const qreal a = 0.75;
    return QColor::fromRgbF(h.redF() * a + bg.redF() * (1 - a), h.greenF() * a + bg.greenF() * (1 - a),
                            h.blueF() * a + bg.blueF() * (1 - a));
}

bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// How many pixels of `area` (logical coordinates) have about the colour `c`.
int count(const QImage& image, const QRectF& area, const QColor& c, int tolerance = 4) {
    const qreal dpr = image.devicePixelRatio();
    int n = 0;
    for (int y = int(area.top() * dpr); y < int(area.bottom() * dpr) && y < image.height(); ++y)
        for (int x = int(area.left() * dpr); x < int(area.right() * dpr) && x < image.width(); ++x)
            if (near(image.pixelColor(x, y), c, tolerance)) ++n;
    return n;
}

}  // namespace

class SidebarWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> base_;
    test::WindowFixture fixture_;
    std::unique_ptr<WindowProgram> program_;

    QQuickWindow* window() { return program_->window(); }
    LibraryStore& library() { return program_->library(); }
    AppState& state() { return program_->appState(); }

    template <typename T = QQuickItem>
    T* find(const char* name) {
        return window()->findChild<T*>(QLatin1String(name));
    }
    QQuickItem* list() { return find("conversationList"); }
    SidebarModel* model() { return qobject_cast<SidebarModel*>(list()->property("model").value<QObject*>()); }

    QQuickItem* delegateAt(int row) {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(list(), "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, row));
        return item;
    }
    QQuickItem* delegateOf(const std::string& id) { return delegateAt(model()->rowOf(QString::fromStdString(id))); }
    bool markShown(const std::string& id, const char* mark) {
        QQuickItem* row = delegateOf(id);
        auto* item = row ? row->findChild<QQuickItem*>(QLatin1String(mark)) : nullptr;
        return item && item->isVisible();
    }
    QRectF sceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }
    QPoint centreOf(QQuickItem* item) { return sceneRect(item).center().toPoint(); }

    // A list that has taken in the store's state: as many rows as the store lists.
    void waitForList() {
        QTRY_VERIFY_WITH_TIMEOUT(!library().isSearching() && !library().isLoading(), kTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(model()->rowCount(), int(library().visibleSummaries().size()), kTimeout);
        QTRY_COMPARE(list()->property("count").toInt(), model()->rowCount());
        // The view makes its delegates at its next polish, not when the count changes.
        QTRY_VERIFY(model()->rowCount() == 0 || delegateAt(0) != nullptr);
    }

    // Saves the window as sidebar-<name>-light.png and -dark.png and hands each image to `check`.
    template <typename Check>
    void shoot(const QString& name, Check check) {
        for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            program_->theme().setScheme(scheme);
            QCoreApplication::processEvents();
            window()->requestUpdate();
            const QImage image = window()->grabWindow();
            QVERIFY(!image.isNull());
            const QString suffix = scheme == ColorScheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
            QVERIFY(image.save(QStringLiteral(BRINQUELL_SCREENSHOT_DIR "/sidebar-") + name + suffix +
                               QStringLiteral(".png")));
            check(image, scheme);
        }
        program_->theme().setScheme(ColorScheme::light);
        QCoreApplication::processEvents();
    }

    void typeQuery(const QString& text) {
        auto* input = find("searchInput");
        QVERIFY(input);
        input->forceActiveFocus();
        QTRY_VERIFY(input->hasActiveFocus());
        for (QChar c : text) QTest::keyClick(window(), c.toLatin1());
        QCOMPARE(library().query(), text);
    }

private slots:
    void initTestCase() {
        base_ = std::make_unique<test::TempDir>();
        fixture_ = test::prepareWindowTest(base_->path());  // the what's-new sheet counts as seen

        program_ = std::make_unique<WindowProgram>(false);
        QVERIFY(program_->load());
        QVERIFY(window());
        QTRY_VERIFY_WITH_TIMEOUT(library().conversations().count(fixture_.chatId), kTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!library().isLoading() && library().isLive(), kTimeout);
        QVERIFY(list());
        QVERIFY(model());
        find<QObject>("dialogHost")->setProperty("showsDialogs", false);
    }

    void cleanupTestCase() { program_.reset(); }

    void init() {
        library().setQuery(QString());
        state().setShowCollection(false);
        state().setMode(AppState::Mode::Chats);
        state().setSelectedConversationId(std::nullopt);
        window()->resize(1320, 860);
        QTRY_COMPARE(window()->height(), 860);
        QMetaObject::invokeMethod(list(), "positionViewAtBeginning");
        waitForList();
    }

    void dateSectionsMarksAndTheLiveFooter() {
        const auto& summaries = library().summaries();
        QCOMPARE(model()->rowCount(), int(summaries.size()));
        // Newest first, in their date sections, each section once.
        QStringList sections;
        for (int row = 0; row < model()->rowCount(); ++row) {
            QCOMPARE(model()->data(model()->index(row), SidebarModel::IdRole).toString(),
                     QString::fromStdString(summaries[std::size_t(row)].id));
            const QString s = model()->data(model()->index(row), SidebarModel::SectionRole).toString();
            if (sections.isEmpty() || sections.back() != s) {
                QVERIFY2(!sections.contains(s), qPrintable(s));
                sections << s;
            }
        }
        QVERIFY2(sections.contains(QStringLiteral("Gestern")), qPrintable(sections.join(',')));
        // The archived session is a year old: a month section ("LLLL yyyy").
        const QString archivedSection =
            model()->data(model()->index(model()->rowOf(QString::fromStdString(fixture_.archivedId))),
                          SidebarModel::SectionRole).toString();
        QVERIFY2(archivedSection.contains(QRegularExpression(QStringLiteral("^\\S+ \\d{4}$"))),
                 qPrintable(archivedSection));

        // The section titles are drawn above their rows.
        auto titleShown = [&](const QString& title) {
            auto* content = list()->property("contentItem").value<QQuickItem*>();
            for (QQuickItem* child : content->childItems())
                if (child->property("title").toString() == title && child->isVisible() && child->height() > 0) return true;
            return false;
        };
        QTRY_VERIFY(titleShown(QStringLiteral("Heute")));
        QVERIFY(titleShown(QStringLiteral("Gestern")));
        QTRY_VERIFY(markShown(fixture_.automatedId, "automatedMark"));
        QVERIFY(!markShown(fixture_.automatedId, "archivedMark"));
        QTRY_VERIFY(markShown(fixture_.archivedId, "archivedMark"));
        QVERIFY(!markShown(fixture_.archivedId, "automatedMark"));
        // The active collection holds the rich chat whole and the first claude.ai chat in part:
        // both carry the mark.
        QVERIFY(markShown(fixture_.richId, "collectionMark"));
        QVERIFY(markShown(fixture_.chatId, "collectionMark"));
        QVERIFY(!markShown(fixture_.secondChatId, "collectionMark"));

        auto* footerCount = find("footerCount");
        QVERIFY(footerCount && footerCount->isVisible());
        QCOMPARE(footerCount->property("text").toString(), QStringLiteral("%1 Chats").arg(summaries.size()));
        QVERIFY(find("liveMark")->isVisible());
        QVERIFY(!find("listOverlay")->isVisible());

        shoot(QStringLiteral("sections"), [&](const QImage& image, ColorScheme scheme) {
            QVERIFY(near(image.pixelColor(QPoint(150, 700) * image.devicePixelRatio()), color("sidebar", scheme)));
            // The favourites entry is not active: no selection fill in it.
            QCOMPARE(count(image, sceneRect(find("favoritesButton")), color("selection", scheme), 1), 0);
            // The search field shows itself by its edge alone, and the source picker's chosen
            // segment differs little in fill from the others: both edges stand 3:1 from their
            // ground.
            const QString in = scheme == ColorScheme::dark ? QStringLiteral(" (dark)") : QStringLiteral(" (light)");
            QQuickItem* chosen = test::itemBelow(find("sourcePicker"), QStringLiteral("segment0"));
            QVERIFY(chosen && chosen->property("chosen").toBool());
            QStringList faults;
            for (auto [item, what] :
                 {std::pair{find("searchField"), "search field"}, std::pair{chosen, "chosen source"}})
                if (QString fault = test::edgeFault(image, item, Qt::TopEdge, what + in); !fault.isEmpty())
                    faults << fault;
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        });
    }

    void theFooterCountFollowsTheAutomatedSwitchOnly() {
        const int all = int(library().summaries().size());
        auto* footerCount = find("footerCount");
        library().setSourceFilter(SourceFilter::claudeAI);
        QTRY_VERIFY(model()->rowCount() < all);
        QCOMPARE(footerCount->property("text").toString(), QStringLiteral("%1 Chats").arg(all));
        library().setSourceFilter(SourceFilter::all);
        library().setShowAutomated(false);
        QTRY_COMPARE(footerCount->property("text").toString(), QStringLiteral("%1 Chats").arg(all - 1));
        library().setShowAutomated(true);
        QTRY_COMPARE(footerCount->property("text").toString(), QStringLiteral("%1 Chats").arg(all));
    }

    void aSearchListsRankedHitsWithMarkedSnippets() {
        QVERIFY(!find("searchClear")->isVisible());
        typeQuery(QStringLiteral("Rezept"));
        QTRY_VERIFY_WITH_TIMEOUT(!library().isSearching() && library().hits().size() == 2, kTimeout);
        waitForList();
        QCOMPARE(model()->rowCount(), 2);
        QCOMPARE(model()->data(model()->index(0), SidebarModel::SectionRole).toString(), QStringLiteral("2 Treffer"));
        // Most hits first: the second chat's question holds "Rezept 2", both answers "Rezept".
        for (int row = 0; row < 2; ++row) {
            QVERIFY(model()->data(model()->index(row), SidebarModel::HasHitRole).toBool());
            QVERIFY(model()->data(model()->index(row), SidebarModel::HitLineRole)
                        .toString().contains(QStringLiteral(" Treffer · ")));
        }
        QTRY_VERIFY(find("searchClear")->isVisible());
        auto* snippet = delegateAt(0)->findChild<QQuickItem*>(QStringLiteral("rowSnippet"));
        QVERIFY(snippet && snippet->isVisible());
        QVERIFY(snippet->height() > 0);

        shoot(QStringLiteral("search"), [&](const QImage& image, ColorScheme scheme) {
            QVERIFY2(count(image, sceneRect(snippet), markColour(scheme), 6) > 20, "no marked term in the snippet");
        });

        // No hits: the empty section and the centred text.
        library().setQuery(QString());
        typeQuery(QStringLiteral("Quokka"));
        QTRY_VERIFY_WITH_TIMEOUT(!library().isSearching() && library().hits().empty(), kTimeout);
        QTRY_COMPARE(model()->rowCount(), 0);
        QTRY_COMPARE(find("listOverlayText")->property("text").toString(), QStringLiteral("Keine Treffer"));
        QVERIFY(find("listOverlay")->isVisible());
        QCOMPARE(model()->emptySectionTitle(), QStringLiteral("0 Treffer"));
        shoot(QStringLiteral("no-hits"), [](const QImage&, ColorScheme) {});

        // The clear button empties the query: the date sections are back.
        QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(find("searchClear")));
        QTRY_COMPARE(library().query(), QString());
        waitForList();
        QCOMPARE(model()->rowCount(), int(library().summaries().size()));
        QVERIFY(!find("listOverlay")->isVisible());
    }

    void aClickedRowIsSelectedThroughTheInterfaceState() {
        state().setMode(AppState::Mode::Favorites);
        state().setScrollTarget(QStringLiteral("row-1"));
        QTRY_VERIFY(find("favoritesButton")->property("active").toBool());

        QQuickItem* row = nullptr;
        QTRY_VERIFY((row = delegateOf(fixture_.secondChatId)));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(row));
        QCOMPARE(state().mode(), AppState::Mode::Chats);
        QCOMPARE(state().selectedConversationId(), std::optional<QString>(QString::fromStdString(fixture_.secondChatId)));
        QCOMPARE(state().scrollTarget(), std::optional<QString>());
        QTRY_VERIFY(row->property("isSelected").toBool());
        shoot(QStringLiteral("selected"), [&](const QImage& image, ColorScheme scheme) {
            QVERIFY(count(image, sceneRect(row), color("selection", scheme), 1) > 1000);
        });

        // A search keeps the selection; the selected row's terms are bold, not on the highlight.
        library().setQuery(QString());
        typeQuery(QStringLiteral("Rezept"));
        QTRY_VERIFY_WITH_TIMEOUT(!library().isSearching() && library().hits().size() == 2, kTimeout);
        waitForList();
        QTRY_VERIFY((row = delegateOf(fixture_.secondChatId)) && row->property("isSelected").toBool());
        QVERIFY(row->property("snippet").toString().contains(QStringLiteral("<b>")));
        shoot(QStringLiteral("search-selected"), [](const QImage&, ColorScheme) {});

        // Favourites: no row shows as selected, the conversation stays chosen.
        state().setMode(AppState::Mode::Favorites);
        QTRY_VERIFY(!row->property("isSelected").toBool());
        QCOMPARE(state().selectedConversationId(), std::optional<QString>(QString::fromStdString(fixture_.secondChatId)));
    }

    void theRowMenuTogglesTheWholeChatAndCopiesTheTitle() {
        auto& collections = program_->collections();
        const QString chat = QString::fromStdString(fixture_.chatId);
        QVERIFY(!collections.contains(chat));  // held only in part
        auto* menu = find<QObject>("rowMenu");
        auto* collect = find<QObject>("rowMenuCollect");
        QVERIFY(menu && collect);

        QQuickItem* row = nullptr;
        QTRY_VERIFY((row = delegateOf(fixture_.chatId)));
        QTest::mouseClick(window(), Qt::RightButton, {}, centreOf(row));
        QTRY_VERIFY(menu->property("opened").toBool());
        QCOMPARE(collect->property("text").toString(), QStringLiteral("Zur Sammlung hinzufügen"));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(qobject_cast<QQuickItem*>(collect)));
        QTRY_VERIFY(collections.contains(chat));
        QVERIFY(state().showCollection());
        QTRY_VERIFY(!menu->property("opened").toBool());

        QTRY_VERIFY((row = delegateOf(fixture_.chatId)));
        QTest::mouseClick(window(), Qt::RightButton, {}, centreOf(row));
        QTRY_VERIFY(menu->property("opened").toBool());
        QCOMPARE(collect->property("text").toString(), QStringLiteral("Aus Sammlung entfernen"));
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
        auto* copy = qobject_cast<QQuickItem*>(find<QObject>("rowMenuCopyTitle"));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(copy));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Rezeptideen 1"));
        QVERIFY(collections.contains(chat));  // copying changes nothing else
    }

    // The sidebar from the keyboard alone: Tab walks search field, source picker, favourites,
    // list and the footer's button; Space and Enter activate; the arrow keys, Home, End and the
    // page keys move the list's selection and keep it in view.
    void theKeyboardReachesAndWorksEverything() {
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        auto* input = find("searchInput");
        input->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(input->hasActiveFocus());
        auto focused = [&] { return window()->activeFocusItem(); };

        QTest::keyClick(window(), Qt::Key_Tab);
        auto* picker = find("sourcePicker");
        QVERIFY(picker->isAncestorOf(focused()));
        QCOMPARE(focused()->objectName(), QStringLiteral("segment0"));
        // Right chooses claude.ai at once; Enter on it keeps it.
        QTest::keyClick(window(), Qt::Key_Right);
        QCOMPARE(library().sourceFilter(), SourceFilter::claudeAI);
        QTest::keyClick(window(), Qt::Key_Return);
        QCOMPARE(library().sourceFilter(), SourceFilter::claudeAI);
        QTest::keyClick(window(), Qt::Key_Left);
        QCOMPARE(library().sourceFilter(), SourceFilter::all);
        waitForList();

        QTest::keyClick(window(), Qt::Key_Tab);
        QCOMPARE(focused(), find("favoritesButton"));
        QTest::keyClick(window(), Qt::Key_Space);
        QCOMPARE(state().mode(), AppState::Mode::Favorites);
        shoot(QStringLiteral("keyboard-favorites"), [&](const QImage& image, ColorScheme scheme) {
            // The focus ring around the entry, a gap away from it.
            const qreal reach = Theme::kFocusWidth + Theme::kFocusGap;
            QRectF ring = sceneRect(find("favoritesButton")).adjusted(-reach, -reach, reach, reach);
            QVERIFY(count(image, ring, color("accent", scheme), 30) > 100);
        });

        QTest::keyClick(window(), Qt::Key_Tab);
        QVERIFY(list()->hasActiveFocus());
        const int rows = model()->rowCount();
        QVERIFY(rows >= 4);
        auto selectedRow = [&] { return model()->rowOf(state().selectedConversationId().value_or(QString())); };
        // Down with nothing selected takes the first row and opens it.
        QTest::keyClick(window(), Qt::Key_Down);
        QCOMPARE(state().mode(), AppState::Mode::Chats);
        QCOMPARE(selectedRow(), 0);
        QTest::keyClick(window(), Qt::Key_Down);
        QTest::keyClick(window(), Qt::Key_Down);
        QCOMPARE(selectedRow(), 2);
        QTest::keyClick(window(), Qt::Key_Up);
        QCOMPARE(selectedRow(), 1);
        QTest::keyClick(window(), Qt::Key_End);
        QCOMPARE(selectedRow(), rows - 1);
        QTest::keyClick(window(), Qt::Key_Down);  // at the end: stays
        QCOMPARE(selectedRow(), rows - 1);
        QTest::keyClick(window(), Qt::Key_Home);
        QCOMPARE(selectedRow(), 0);
        QTest::keyClick(window(), Qt::Key_PageDown);
        QVERIFY(selectedRow() > 0);
        QTest::keyClick(window(), Qt::Key_PageUp);
        QCOMPARE(selectedRow(), 0);
        // Enter opens the selected row: back from favourites to it.
        state().setMode(AppState::Mode::Favorites);
        QTest::keyClick(window(), Qt::Key_Return);
        QCOMPARE(state().mode(), AppState::Mode::Chats);
        QCOMPARE(selectedRow(), 0);
        QTRY_VERIFY(delegateAt(0) && delegateAt(0)->property("isSelected").toBool());
        shoot(QStringLiteral("keyboard-list"), [&](const QImage& image, ColorScheme scheme) {
            // The selected row carries the focus ring while the list has the focus.
            QVERIFY(count(image, sceneRect(delegateAt(0)), color("accent", scheme), 30) > 100);
        });

        QTest::keyClick(window(), Qt::Key_Tab);
        QCOMPARE(focused(), find("importMenuButton"));
        auto* menu = find<QObject>("importMenu");
        QTest::keyClick(window(), Qt::Key_Space);
        QTRY_VERIFY(menu->property("opened").toBool());
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!menu->property("opened").toBool());

        // Shift+Tab goes back the same way.
        find("importMenuButton")->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window(), Qt::Key_Backtab);
        QVERIFY(list()->hasActiveFocus());
        QTest::keyClick(window(), Qt::Key_Backtab);
        QCOMPARE(focused(), find("favoritesButton"));
    }

    // The list takes the keys without Tab: from a click on a row, and from the search field
    // with Down or Return (the first hit is chosen, a selection the list shows stays); Ctrl+F
    // goes back to the search field with its text ready to be typed over.
    void theListTakesTheKeysFromAClickAndTheSearchField() {
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        auto selectedRow = [&] { return model()->rowOf(state().selectedConversationId().value_or(QString())); };
        auto* input = find("searchInput");

        QQuickItem* row = nullptr;
        QTRY_VERIFY((row = delegateAt(1)));
        input->forceActiveFocus();
        QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(row));
        QCOMPARE(selectedRow(), 1);
        QTRY_VERIFY(list()->hasActiveFocus());
        QTest::keyClick(window(), Qt::Key_Down);
        QCOMPARE(selectedRow(), 2);
        QTest::keyClick(window(), Qt::Key_Up);
        QTest::keyClick(window(), Qt::Key_Up);
        QCOMPARE(selectedRow(), 0);

        QTest::keySequence(window(), QKeySequence::Find);
        QTRY_VERIFY(input->hasActiveFocus());
        typeQuery(QStringLiteral("Rezept"));
        QTRY_VERIFY_WITH_TIMEOUT(!library().isSearching() && library().hits().size() == 2, kTimeout);
        waitForList();
        state().setSelectedConversationId(std::nullopt);
        QTest::keyClick(window(), Qt::Key_Down);
        QTRY_VERIFY(list()->hasActiveFocus());
        QCOMPARE(selectedRow(), 0);
        QTest::keyClick(window(), Qt::Key_Down);
        QCOMPARE(selectedRow(), 1);

        // Return from the field keeps the selection the list shows.
        QTest::keySequence(window(), QKeySequence::Find);
        QTRY_VERIFY(input->hasActiveFocus());
        QCOMPARE(input->property("selectedText").toString(), QStringLiteral("Rezept"));
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(list()->hasActiveFocus());
        QCOMPARE(selectedRow(), 1);
    }

    // A title cut at the row's end shows whole as the row's tooltip; a whole one shows none.
    void aCutTitleShowsAsTooltip() {
        QQuickItem* row = nullptr;
        QTRY_VERIFY((row = delegateOf(fixture_.richId)));
        auto* title = row->findChild<QQuickItem*>(QStringLiteral("rowTitle"));
        QVERIFY(title && title->property("truncated").toBool());
        QTest::mouseMove(window(), centreOf(title));
        const QString whole =
            SessionText::isolated(model()->titleAt(model()->rowOf(QString::fromStdString(fixture_.richId))));
        QTRY_COMPARE(test::shownToolTip(window()), whole);

        QTRY_VERIFY((row = delegateOf(fixture_.chatId)));
        title = row->findChild<QQuickItem*>(QStringLiteral("rowTitle"));
        QVERIFY(!title->property("truncated").toBool());
        QTest::mouseMove(window(), centreOf(title));
        QTRY_VERIFY(test::shownToolTip(window()).isEmpty());
    }

    // A right-clicked row stays marked while its menu is open, and only then.
    void theRowOfAnOpenMenuIsMarked() {
        QQuickItem* row = nullptr;
        QTRY_VERIFY((row = delegateOf(fixture_.secondChatId)));
        QVERIFY(!row->property("menuOpen").toBool());
        QTest::mouseClick(window(), Qt::RightButton, {}, centreOf(row));
        auto* menu = find<QObject>("rowMenu");
        QTRY_VERIFY(menu->property("opened").toBool());
        QVERIFY(row->property("menuOpen").toBool());
        shoot(QStringLiteral("row-menu"), [&](const QImage& image, ColorScheme scheme) {
            QVERIFY(count(image, sceneRect(row), color("accent", scheme), 30) > 100);
        });
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!menu->property("opened").toBool());
        QVERIFY(!row->property("menuOpen").toBool());
        for (int i = 0; i < model()->rowCount(); ++i)
            if (delegateAt(i)) QVERIFY(!delegateAt(i)->property("menuOpen").toBool());
    }

    // The row menu from the keyboard: Shift+F10 and the Menu key open the menu of the row the
    // list's keys are on, under that row; with no row chosen the list shows its current row
    // with the focus ring, and the keys work on that one.
    void theRowMenuOpensFromTheKeyboard() {
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        auto* menu = find<QObject>("rowMenu");
        auto* menuItem = qobject_cast<QQuickItem*>(menu->property("contentItem").value<QObject*>());
        QVERIFY(menuItem);

        // Nothing chosen: Tab into the list puts the ring on its first row.
        find("favoritesButton")->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window(), Qt::Key_Tab);
        QVERIFY(list()->hasActiveFocus());
        QQuickItem* first = delegateAt(0);
        QTRY_VERIFY(first && first->property("keysHere").toBool());
        QVERIFY(!first->property("isSelected").toBool());
        shoot(QStringLiteral("keyboard-list-unchosen"), [&](const QImage& image, ColorScheme scheme) {
            QVERIFY(count(image, sceneRect(first), color("accent", scheme), 30) > 100);
        });
        QTest::keyClick(window(), Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(menu->property("opened").toBool());
        QCOMPARE(menu->property("conversationTitle").toString(), model()->titleAt(0));
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!menu->property("opened").toBool());
        QVERIFY(list()->hasActiveFocus());

        // A chosen row further down: both keys open its menu beside it.
        QTest::keyClick(window(), Qt::Key_Down);
        QTest::keyClick(window(), Qt::Key_Down);
        QTest::keyClick(window(), Qt::Key_Down);
        const int chosen = model()->rowOf(state().selectedConversationId().value_or(QString()));
        QCOMPARE(chosen, 2);
        QQuickItem* row = delegateAt(chosen);
        for (Qt::Key key : {Qt::Key_Menu, Qt::Key_F10}) {
            QTest::keyClick(window(), key, key == Qt::Key_F10 ? Qt::ShiftModifier : Qt::NoModifier);
            QTRY_VERIFY(menu->property("opened").toBool());
            QCOMPARE(menu->property("conversationTitle").toString(), model()->titleAt(chosen));
            QVERIFY(row->property("menuOpen").toBool());
            const QRectF at = sceneRect(menuItem);
            // Under the row, whose title stays readable.
            const QRectF rowRect = sceneRect(row);
            QVERIFY2(at.left() > rowRect.left() && at.left() < rowRect.right() && at.top() >= rowRect.bottom() - 1 &&
                         at.top() < rowRect.bottom() + 20,
                     qPrintable(QStringLiteral("menu at %1,%2").arg(at.x()).arg(at.y())));
            if (key == Qt::Key_F10) {
                test::shootWindow(*program_, QStringLiteral("row-menu-keyboard"), [](const QImage&, ColorScheme) {});
                // Its entries from the keyboard too: "Titel kopieren".
                QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
                QTest::keyClick(window(), Qt::Key_Down);
                QTest::keyClick(window(), Qt::Key_Down);
                QTest::keyClick(window(), Qt::Key_Return);
                QTRY_COMPARE(QGuiApplication::clipboard()->text(), model()->titleAt(chosen));
            } else {
                QTest::keyClick(window(), Qt::Key_Escape);
            }
            QTRY_VERIFY(!menu->property("opened").toBool());
        }
    }

    // Last: it adds sessions. A session that grows while the window runs moves its row to the
    // top through a move; the list keeps its scroll position and the selection its conversation.
    void aGrowingSessionMovesItsRowInPlace() {
        const fs::path folder = fixture_.projects / "-home-nutzer-viele";
        fs::create_directories(folder);
        for (int i = 0; i < 40; ++i) {
            std::string id = "viele-" + std::to_string(100 + i);
            test::writeFile(folder / (id + ".jsonl"),
                            test::sessionUserLine(id + "-u", "Sitzung Nummer " + std::to_string(i),
                                                  test::isoAgo(86400.0 * (40 + i))));
        }
        QTRY_VERIFY_WITH_TIMEOUT(library().conversations().count("code:viele-139") == 1, kTimeout);
        waitForList();
        window()->resize(1320, 620);
        // The list is laid out for the lower window only after the window system told the new
        // size: its rows are placed and clicked after that.
        QTRY_VERIFY(list()->mapToScene(QPointF(0, list()->height())).y() < 620);

        const std::string grower = "code:viele-130";
        const QString growerId = QString::fromStdString(grower);
        // Scroll so that the grower's row is in view, and select it.
        QMetaObject::invokeMethod(list(), "positionViewAtIndex", Q_ARG(int, model()->rowOf(growerId)),
                                  Q_ARG(int, 1 /* ListView.Center */));
        QTRY_VERIFY(delegateOf(grower) && delegateOf(grower)->isVisible());
        QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(delegateOf(grower)));
        QCOMPARE(state().selectedConversationId(), std::optional<QString>(growerId));
        const qreal contentY = list()->property("contentY").toReal();
        QVERIFY2(contentY > 200, qPrintable(QString::number(contentY)));

        QSignalSpy reset(model(), &QAbstractItemModel::modelReset);
        QSignalSpy moved(model(), &QAbstractItemModel::rowsMoved);
        QSignalSpy removed(model(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(model(), &QAbstractItemModel::rowsInserted);
        append(folder / "viele-130.jsonl", test::sessionUserLine("viele-130-u2", "Noch eine Frage", test::isoAgo(5)));
        QTRY_COMPARE_WITH_TIMEOUT(model()->data(model()->index(0), SidebarModel::IdRole).toString(), growerId,
                                  kTimeout);

        QCOMPARE(reset.count(), 0);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(inserted.count(), 0);
        QVERIFY(moved.count() >= 1);
        QCOMPARE(list()->property("contentY").toReal(), contentY);
        QCOMPARE(state().selectedConversationId(), std::optional<QString>(growerId));
        QCOMPARE(model()->selectedId(), growerId);
        QVERIFY(model()->data(model()->index(0), SidebarModel::IsSelectedRole).toBool());
    }

    // After the growing session, with the forty more: the keys keep the selected row in view.
    void theSelectionMovedByKeysStaysInView() {
        QVERIFY(model()->rowCount() > 40);
        window()->resize(1320, 620);
        QTRY_VERIFY(list()->mapToScene(QPointF(0, list()->height())).y() < 620);
        list()->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window(), Qt::Key_End);
        const int last = model()->rowCount() - 1;
        QCOMPARE(model()->rowOf(model()->selectedId()), last);
        auto inView = [&](int row) {
            QQuickItem* item = delegateAt(row);
            if (!item || !item->isVisible()) return false;
            const QRectF r = item->mapRectToItem(list(), QRectF(0, 0, item->width(), item->height()));
            return r.top() >= -1 && r.bottom() <= list()->height() + 1;
        };
        QTRY_VERIFY(inView(last));
        QTest::keyClick(window(), Qt::Key_Home);
        QTRY_VERIFY(inView(0));
        // With the first section's title above it.
        QVERIFY(delegateAt(0)->mapToItem(list(), QPointF(0, 0)).y() > 15);
        QTest::keyClick(window(), Qt::Key_PageDown);
        const int paged = model()->rowOf(model()->selectedId());
        QVERIFY(paged > 3);
        QTRY_VERIFY(inView(paged));
        QTest::keyClick(window(), Qt::Key_PageDown);
        QVERIFY(model()->rowOf(model()->selectedId()) > paged);
        QTRY_VERIFY(inView(model()->rowOf(model()->selectedId())));
    }

    // A term that comes late in a long message: the hit's excerpt keeps a long stretch before
    // it, yet the row's two lines show the marked term. Shot as sidebar-late-term-*.png.
    void theSnippetShowsTheTermThatComesLate() {
        const fs::path folder = fixture_.projects / "-home-nutzer-spaet";
        fs::create_directories(folder);
        const std::string lead = "WARUM MUSS DAS WOHNZIMMER IMMER WIEDER GEWISCHT WERDEN, WENN DOCH NIEMAND "
                                 "MEHR DORT WOHNT UND DIE FENSTER ZU SIND? ";
        test::writeFile(folder / "spaet-1.jsonl",
                        test::sessionUserLine("spaet-1-u", lead + "Quittengelee und noch mehr Text danach.",
                                              test::isoAgo(86400.0 * 400)));
        QTRY_VERIFY_WITH_TIMEOUT(library().conversations().count("code:spaet-1") == 1, kTimeout);
        typeQuery(QStringLiteral("Quittengelee"));
        QTRY_VERIFY_WITH_TIMEOUT(!library().isSearching() && library().hits().size() == 1, kTimeout);
        waitForList();
        // The hit's excerpt has the whole long stretch before the term.
        QVERIFY(library().hits().begin()->second.snippet.find("NIEMAND MEHR DORT") != std::string::npos);

        auto* sidebar = find("sidebarColumn");
        QVERIFY(sidebar);
        {
            auto* snippet = delegateAt(0)->findChild<QQuickItem*>(QStringLiteral("rowSnippet"));
            QVERIFY(snippet && snippet->isVisible());
            // The item that clips the text to two lines.
            QQuickItem* shown = snippet->parentItem();
            QTRY_VERIFY(shown->height() > 0);
            QCoreApplication::processEvents();
            window()->requestUpdate();
            const QImage image = window()->grabWindow();
            QVERIFY2(count(image, sceneRect(shown), markColour(ColorScheme::light), 6) > 20,
                     qPrintable(QStringLiteral("no marked term in the row at sidebar width %1")
                                    .arg(sidebar->width())));
        }
        shoot(QStringLiteral("late-term"), [](const QImage&, ColorScheme) {});
    }
};

QTEST_MAIN(SidebarWindowTest)
#include "SidebarWindowTest.moc"
