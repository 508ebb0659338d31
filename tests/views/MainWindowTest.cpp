#include <QDir>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "WindowFixture.h"
#include "WindowShots.h"
#include "IconImageProvider.h"
#include "QmlDialogs.h"
#include "TestSupport.h"
#include "IconTable.h"
#include "WindowCommands.h"
#include "WindowProgram.h"
#include "platform/AppPaths.h"
#include "stores/AppState.h"
#include "stores/CollectionStore.h"
#include "stores/ErrorQueue.h"
#include "stores/FavoritesStore.h"
#include "stores/LibraryStore.h"
#include "theme/BrandFonts.h"
#include "theme/DateFormat.h"
#include "theme/Theme.h"

using namespace brinquell;
namespace fs = std::filesystem;

// The real root QML over a fixture home, with the real stores: sizes, slots, menus, the
// collection button and badge, the alert and the import paths, each shown light and dark in
// PNGs under screenshots/ in the build folder.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> base_;
    test::WindowFixture fixture_;
    std::unique_ptr<WindowProgram> program_;
    std::filesystem::path staleSave_;

    QQuickWindow* window() { return program_->window(); }

    QObject* find(const char* name) {
        QObject* o = window()->findChild<QObject*>(QLatin1String(name));
        if (!o) o = window()->contentItem()->findChild<QObject*>(QLatin1String(name));
        if (!o) o = drawn(window()->contentItem(), QLatin1String(name));
        return o;
    }
    // Items a view makes are found through the item tree.
    static QQuickItem* drawn(QQuickItem* root, const QString& name) {
        for (QQuickItem* child : root->childItems()) {
            if (child->objectName() == name) return child;
            if (QQuickItem* found = drawn(child, name)) return found;
        }
        return nullptr;
    }

    QImage grab() {
        window()->requestUpdate();
        return window()->grabWindow();
    }

    // Saves the window in both schemes as <name>-light.png and <name>-dark.png and hands both
    // images to `check`.
    template <typename Check>
    void shoot(const QString& name, Check check) {
        test::shootWindow(*program_, name, check);
    }

    static QColor color(const char* name, ColorScheme scheme) { return test::paletteColor(name, scheme); }
    static QColor pixel(const QImage& image, QPointF at) { return test::pixelAt(image, at); }
    static bool near(const QColor& a, const QColor& b, int tolerance = 3) { return test::nearColor(a, b, tolerance); }

    QPointF centre(const char* name) {
        auto* item = qobject_cast<QQuickItem*>(find(name));
        if (!item) return {};
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    }

    void setSize(int w, int h) {
        window()->resize(w, h);
        QTRY_COMPARE(window()->width(), w);
        QTRY_COMPARE(window()->height(), h);
    }

private slots:
    void initTestCase() {
        base_ = std::make_unique<test::TempDir>();
        fixture_ = test::prepareWindowTest(base_->path());
        // A save that a kill cut short, by a process that has ended.
        const pid_t ended = ::fork();
        if (ended == 0) ::_exit(0);
        QVERIFY(ended > 0);
        ::waitpid(ended, nullptr, 0);
        staleSave_ = AppPaths::support() / (".collections.json.tmp-" + std::to_string(ended) + "-0-0123456789abcdef");
        test::writeFile(staleSave_, "[]");

        program_ = std::make_unique<WindowProgram>(false);
        QVERIFY(program_->load());
        QVERIFY(window());
        // The window's first showing loads the library.
        QTRY_VERIFY_WITH_TIMEOUT(program_->library().conversations().count(fixture_.chatId), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!program_->library().isLoading(), 60000);
        auto* host = find("dialogHost");
        QVERIFY(host);
        host->setProperty("showsDialogs", false);  // this test answers the dialogs itself
    }

    void cleanupTestCase() { program_.reset(); }

    void init() {
        program_->appState().setShowCollection(false);
        program_->appState().setMode(AppState::Mode::Chats);
        program_->appState().setSelectedConversationId(std::nullopt);
        setSize(1320, 860);
        // Keys reach the window only while it is the active one. On a display without a window
        // manager nobody activates it on showing, nor after another window closed.
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));
    }

    void aStartRemovesTheCopiesOfSavesThatAKillCutShort() { QVERIFY(!std::filesystem::exists(staleSave_)); }

    void windowSizesAndTitle() {
        QCOMPARE(window()->title(), QStringLiteral("Brinquell"));
        QCOMPARE(window()->minimumSize(), QSize(980, 620));
        QCOMPARE(window()->size(), QSize(1320, 860));
        // The fixture's active collection holds a whole and a partial item.
        QCOMPARE(program_->collections().activeItemCount(), int(fixture_.collectionItems));
        QCOMPARE(program_->library().conversations().count(fixture_.archivedId), std::size_t(1));
        QVERIFY(program_->library().conversations().at(fixture_.archivedId)->isArchived);
    }

    void defaultSize() {
        shoot(QStringLiteral("main-default"), [&](const QImage& image, ColorScheme scheme) {
            QCOMPARE(image.size() / image.devicePixelRatio(), QSize(1320, 860));
            QVERIFY(near(pixel(image, {150, 600}), color("sidebar", scheme)));
            // Below the welcome screen's cards.
            QVERIFY(near(pixel(image, {800, 800}), color("background", scheme)));
        });
        auto* badge = qobject_cast<QQuickItem*>(find("collectionButton"));
        QVERIFY(badge);
    }

    void minimumSize() {
        setSize(980, 620);
        shoot(QStringLiteral("main-minimum"), [&](const QImage& image, ColorScheme scheme) {
            QCOMPARE(image.size() / image.devicePixelRatio(), QSize(980, 620));
            QVERIFY(near(pixel(image, {150, 500}), color("sidebar", scheme)));
            // Between the sidebar and the welcome screen's cards.
            QVERIFY(near(pixel(image, {315, 500}), color("background", scheme)));
        });
    }

    // The sidebar widened to its maximum and the collection pane opened at the minimum size: the
    // sidebar gives way, every pane and the pane's close button stay inside the window, and the
    // sidebar's width comes back when the window grows again.
    void atTheMinimumSizeEveryPaneStaysInside() {
        setSize(980, 620);
        auto* sidebar = qobject_cast<QQuickItem*>(find("sidebarColumn"));
        auto* detail = qobject_cast<QQuickItem*>(find("detailColumn"));
        auto* pane = qobject_cast<QQuickItem*>(find("collectionPane"));
        QVERIFY(sidebar && detail && pane);
        const int handle = int(sidebar->width());
        QTest::mousePress(window(), Qt::LeftButton, {}, QPoint(handle, 300));
        for (int x = handle; x <= handle + 200; x += 20) QTest::mouseMove(window(), QPoint(x, 300));
        QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(handle + 200, 300));
        QTRY_COMPARE(sidebar->width(), 420.0);

        program_->appState().setShowCollection(true);
        QTRY_VERIFY(pane->isVisible());
        auto right = [](QQuickItem* item) { return item->mapToScene(QPointF(item->width(), 0)).x(); };
        QTRY_VERIFY(pane->width() >= 300.0);
        QVERIFY(right(pane) <= 980.0);
        QVERIFY(sidebar->width() >= 260.0);
        QVERIFY(detail->width() >= 360.0);
        QVERIFY(right(sidebar) <= detail->mapToScene(QPointF(0, 0)).x());
        QVERIFY(right(detail) <= pane->mapToScene(QPointF(0, 0)).x());
        auto* close = qobject_cast<QQuickItem*>(find("collectionPaneClose"));
        QVERIFY(close && close->isVisible());
        QVERIFY(right(close) <= 980.0);

        // A chat in the narrow detail: its header's buttons show their symbols alone, so that
        // the title keeps room to be read.
        program_->appState().setSelectedConversationId(QString::fromStdString(fixture_.richId));
        QQuickItem* title = nullptr;
        QTRY_VERIFY((title = qobject_cast<QQuickItem*>(find("conversationTitle"))) && title->isVisible());
        auto* collect = qobject_cast<QQuickItem*>(find("collectButton"));
        QVERIFY(collect);
        QTRY_VERIFY(collect->property("iconOnly").toBool());
        QVERIFY2(title->width() >= 160.0, qPrintable(QString::number(title->width())));
        QVERIFY(right(collect) <= pane->mapToScene(QPointF(0, 0)).x());
        shoot(QStringLiteral("main-minimum-panes"), [&](const QImage& image, ColorScheme scheme) {
            QCOMPARE(image.size() / image.devicePixelRatio(), QSize(980, 620));
            // The pane's ground reaches the window's edge.
            QVERIFY(near(pixel(image, {975, 400}), color("sidebar", scheme)));
        });

        setSize(1320, 860);
        QTRY_COMPARE(sidebar->width(), 420.0);
        program_->appState().setShowCollection(false);
        // With room again the buttons carry their texts.
        QTRY_VERIFY(!collect->property("iconOnly").toBool());
        program_->appState().setSelectedConversationId(std::nullopt);
        // Back to the sidebar's usual width for the tests after this one.
        QTest::mousePress(window(), Qt::LeftButton, {}, QPoint(420, 300));
        for (int x = 420; x >= 300; x -= 20) QTest::mouseMove(window(), QPoint(x, 300));
        QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(300, 300));
        QTRY_COMPARE(sidebar->width(), 300.0);
    }

    // The file menu: compact entries in the theme's colours, the shortcuts in German at the
    // trailing edge; a click on "Einstellungen …" closes the menu and opens the settings window.
    void theFileMenuShowsShortcutsAndOpensTheSettings() {
        auto* menu = find("fileMenu");
        QVERIFY(menu);
        QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(20, 14));
        QTRY_VERIFY(menu->property("opened").toBool());

        QQuickItem* settingsEntry = nullptr;
        QQuickItem* importEntry = nullptr;
        for (int i = 0; i < menu->property("count").toInt(); ++i) {
            QQuickItem* entry = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, i));
            const QString text = entry ? entry->property("text").toString() : QString();
            if (text == QStringLiteral("&Einstellungen …")) settingsEntry = entry;
            if (text == QStringLiteral("claude.ai-Export &importieren …")) importEntry = entry;
        }
        QVERIFY(settingsEntry && importEntry);
        QVERIFY(settingsEntry->isEnabled());
        QCOMPARE(settingsEntry->property("shortcutText").toString(), QStringLiteral("Strg+,"));
        QCOMPARE(importEntry->property("shortcutText").toString(), QStringLiteral("Strg+Umschalt+I"));
        QVERIFY(importEntry->height() <= 28);
        // The first entry highlighted (as by the pointer or the arrow keys) stays readable.
        QTest::keyClick(window(), Qt::Key_Down);
        QTRY_VERIFY(importEntry->property("highlighted").toBool());

        shoot(QStringLiteral("menu-file"), [&](const QImage& image, ColorScheme scheme) {
            // Readable text: the darkest (light) or brightest (dark) pixel of an entry reaches the
            // body text's colour.
            auto strongest = [&](QQuickItem* entry) {
                const QRectF r = entry->mapRectToScene(QRectF(0, 0, entry->width() / 2, entry->height()));
                int best = scheme == ColorScheme::dark ? 0 : 255;
                for (int y = int(r.top()); y < int(r.bottom()); ++y)
                    for (int x = int(r.left()); x < int(r.right()); ++x) {
                        const int l = pixel(image, {qreal(x), qreal(y)}).lightness();
                        best = scheme == ColorScheme::dark ? std::max(best, l) : std::min(best, l);
                    }
                return best;
            };
            const int text = color("primaryText", scheme).lightness();
            QVERIFY(std::abs(strongest(importEntry) - text) < 30);
            QVERIFY(std::abs(strongest(settingsEntry) - text) < 30);
        });

        QTest::mouseClick(window(), Qt::LeftButton, {},
                          settingsEntry->mapToScene(QPointF(40, settingsEntry->height() / 2)).toPoint());
        QTRY_VERIFY(!menu->property("visible").toBool());
        QObject* loader = find("settingsLoader");
        QVERIFY(loader);
        auto* settings = qobject_cast<QQuickWindow*>(loader->property("item").value<QObject*>());
        QVERIFY(settings);
        QTRY_VERIFY(settings->isVisible());
        QCOMPARE(settings->size(), QSize(560, 600));
        settings->close();
        QTRY_VERIFY(!settings->isVisible());
    }

    // A menu of the bar closed with Escape while the pointer stays on its title lets go of the
    // title: it is no longer highlighted, and the next click on it opens the menu again. A
    // click on the title of an open menu still closes it, and moving to the next title while a
    // menu is open still opens that one.
    void aMenuClosedWithEscapeOpensAgainOnTheNextClick() {
        auto* bar = window()->property("menuBar").value<QQuickItem*>();
        QVERIFY(bar);
        auto title = [&](int index) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(bar, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
            return item;
        };
        QVERIFY(title(0) && title(1));
        // The offscreen platform turns hover effects off; a desktop with a mouse has them on.
        for (int i = 0; i < 2; ++i) title(i)->setProperty("hoverEnabled", true);
        auto at = [&](int index) {
            return title(index)->mapToScene(QPointF(title(index)->width() / 2, title(index)->height() / 2)).toPoint();
        };
        auto click = [&](int index) {
            QTest::mouseMove(window(), at(index));
            QTest::mouseClick(window(), Qt::LeftButton, {}, at(index));
        };
        QObject* fileMenu = find("fileMenu");
        QObject* collectionMenu = find("collectionMenu");
        QVERIFY(fileMenu && collectionMenu);

        for (int round = 0; round < 2; ++round) {
            click(0);
            QTRY_VERIFY(fileMenu->property("opened").toBool());
            QVERIFY(title(0)->property("highlighted").toBool());
            QTest::keyClick(window(), Qt::Key_Escape);
            QTRY_VERIFY(!fileMenu->property("visible").toBool());
            QTRY_VERIFY(!title(0)->property("highlighted").toBool());
        }

        // Open, closed by its title, and open again by the next click.
        click(0);
        QTRY_VERIFY(fileMenu->property("opened").toBool());
        click(0);
        QTRY_VERIFY(!fileMenu->property("visible").toBool());
        click(0);
        QTRY_VERIFY(fileMenu->property("opened").toBool());
        QTest::mouseMove(window(), at(1));
        QTRY_VERIFY(collectionMenu->property("opened").toBool());
        QTRY_VERIFY(!fileMenu->property("visible").toBool());
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!collectionMenu->property("visible").toBool());
        QTRY_VERIFY(!title(1)->property("highlighted").toBool());
        QTest::mouseMove(window(), QPoint(600, 500));
    }

    // The menus from the keyboard, as desktops on Linux have them: F10 opens the first menu and
    // closes it again, the arrows go from menu to menu, Escape closes; Alt with a title's letter
    // opens its menu, and in an open menu an entry's letter chooses it, with Alt or without.
    // The access keys are underlined while Alt is held and in a menu opened from the keyboard,
    // not in one the pointer opened, and none is taken twice in the bar or in a menu.
    void theMenusWorkFromTheKeyboard() {
        const QStringList problems = test::mnemonicProblems(window());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        auto* bar = window()->property("menuBar").value<QQuickItem*>();
        const QList<QQuickItem*> titles = test::menuEntries(bar);
        QCOMPARE(titles.size(), 2);
        QObject* fileMenu = find("fileMenu");
        QObject* collectionMenu = find("collectionMenu");
        auto shown = [](QQuickItem* title) {
            return title->property("contentItem").value<QQuickItem*>()->property("text").toString();
        };
        auto entryLabel = [](QObject* menu, int index) {
            QQuickItem* entry = test::menuEntries(menu).value(index);
            auto* text = entry ? entry->findChild<QQuickItem*>(QStringLiteral("menuText")) : nullptr;
            return text ? text->property("text").toString() : QString();
        };
        auto isOpen = [](QObject* menu) { return menu->property("opened").toBool(); };
        auto isClosed = [](QObject* menu) { return !menu->property("visible").toBool(); };
        qobject_cast<QQuickItem*>(find("searchInput"))->forceActiveFocus();
        QQuickItem* focusBefore = window()->activeFocusItem();

        // Alt held shows the keys; let go, they go.
        QCOMPARE(shown(titles[0]), QStringLiteral("Datei"));
        QTest::keyPress(window(), Qt::Key_Alt);
        QTRY_COMPARE(shown(titles[0]), QStringLiteral("<u>D</u>atei"));
        QCOMPARE(shown(titles[1]), QStringLiteral("<u>S</u>ammlung"));
        QTest::keyRelease(window(), Qt::Key_Alt);
        QTRY_COMPARE(shown(titles[0]), QStringLiteral("Datei"));

        // F10, the arrows, F10 again, Escape.
        QTest::keyClick(window(), Qt::Key_F10);
        QTRY_VERIFY(isOpen(fileMenu));
        QCOMPARE(shown(titles[0]), QStringLiteral("<u>D</u>atei"));
        QCOMPARE(entryLabel(fileMenu, 0), QStringLiteral("claude.ai-Export <u>i</u>mportieren …"));
        QTest::keyClick(window(), Qt::Key_Right);
        QTRY_VERIFY(isOpen(collectionMenu));
        QVERIFY(isClosed(fileMenu));
        QCOMPARE(entryLabel(collectionMenu, 3), QStringLiteral("<u>F</u>avoriten anzeigen"));
        QTest::keyClick(window(), Qt::Key_Left);
        QTRY_VERIFY(isOpen(fileMenu));
        QVERIFY(isClosed(collectionMenu));
        QTest::keyClick(window(), Qt::Key_F10);
        QTRY_VERIFY(isClosed(fileMenu));
        QTRY_COMPARE(shown(titles[0]), QStringLiteral("Datei"));
        QTest::keyClick(window(), Qt::Key_F10);
        QTRY_VERIFY(isOpen(fileMenu));
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(isClosed(fileMenu));
        QTRY_COMPARE(window()->activeFocusItem(), focusBefore);

        // Alt with a title's letter, then an entry's letter alone: the entry's action, once.
        const bool collectionShown = program_->appState().showCollection();
        QTest::keyClick(window(), Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(isOpen(collectionMenu));
        QVERIFY(entryLabel(collectionMenu, 0).startsWith(QStringLiteral("<u>S</u>ammlung ")));
        QTest::keyClick(window(), Qt::Key_S);
        QTRY_VERIFY(isClosed(collectionMenu));
        QCOMPARE(program_->appState().showCollection(), !collectionShown);
        // With Alt held throughout, as many type it.
        QTest::keyClick(window(), Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(isOpen(collectionMenu));
        QTest::keyClick(window(), Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(isClosed(collectionMenu));
        QCOMPARE(program_->appState().mode(), AppState::Mode::Favorites);
        program_->appState().setMode(AppState::Mode::Chats);
        program_->appState().setShowCollection(collectionShown);

        // Opened by the pointer, a menu shows no keys.
        QTest::mouseClick(window(), Qt::LeftButton, {},
                          titles[0]->mapToScene(QPointF(titles[0]->width() / 2, titles[0]->height() / 2)).toPoint());
        QTRY_VERIFY(isOpen(fileMenu));
        QCOMPARE(entryLabel(fileMenu, 0), QStringLiteral("claude.ai-Export importieren …"));
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(isClosed(fileMenu));
        QTest::mouseMove(window(), QPoint(600, 500));
    }

    void collectionPaneFollowsTheShortcutAndTheMenuTitleFlips() {
        auto* toggle = find("toggleCollectionAction");
        QVERIFY(toggle);
        QCOMPARE(toggle->property("text").toString(), QStringLiteral("&Sammlung einblenden"));
        auto* pane = qobject_cast<QQuickItem*>(find("collectionPane"));
        QVERIFY(pane);
        QVERIFY(!pane->isVisible());

        QTest::keyClick(window(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(program_->appState().showCollection());
        QCOMPARE(toggle->property("text").toString(), QStringLiteral("&Sammlung ausblenden"));
        QTRY_VERIFY(pane->isVisible());
        QTRY_VERIFY(pane->width() >= 300 && pane->width() <= 480);
        auto* button = qobject_cast<QQuickItem*>(find("collectionButton"));
        auto* goal = qobject_cast<QQuickItem*>(find("goalEditor"));
        QVERIFY(button && goal);
        QTest::mouseMove(window(), QPoint(600, 800));
        shoot(QStringLiteral("main-collection-open"), [&](const QImage& image, ColorScheme scheme) {
            QVERIFY(near(pixel(image, {1320 - 150, 600}), color("sidebar", scheme)));
            // The button shows that the pane is open by more than a faint fill; the goal's
            // field shows itself by its edge alone.
            QStringList faults;
            for (auto [item, what] :
                 {std::pair{button->property("background").value<QQuickItem*>(), "open pane's button"},
                  std::pair{goal->parentItem(), "goal's field"}})
                if (QString fault = test::edgeFault(image, item, Qt::TopEdge, QLatin1String(what)); !fault.isEmpty())
                    faults << fault + (scheme == ColorScheme::dark ? " (dark)" : " (light)");
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        });

        QTest::keyClick(window(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(!program_->appState().showCollection());
        QCOMPARE(toggle->property("text").toString(), QStringLiteral("&Sammlung einblenden"));
        QTRY_VERIFY(!pane->isVisible());
        shoot(QStringLiteral("main-collection-closed"), [&](const QImage& image, ColorScheme scheme) {
            QVERIFY(near(pixel(image, {1320 - 150, 600}), color("background", scheme)));
        });
    }

    void theCollectionButtonTogglesAndCarriesTheBadge() {
        // The badge: lime on the button's top-trailing corner.
        auto* buttonItem = qobject_cast<QQuickItem*>(find("collectionButton"));
        QVERIFY(buttonItem);
        auto limePixels = [&](const QImage& image) {
            const QRectF area = buttonItem->mapRectToScene(QRectF(0, 0, buttonItem->width(), buttonItem->height()))
                                    .adjusted(-12, -12, 12, 12);
            int n = 0;
            for (int y = int(area.top()); y < int(area.bottom()); ++y)
                for (int x = int(area.left()); x < int(area.right()); ++x)
                    if (near(pixel(image, {qreal(x), qreal(y)}), color("lime", ColorScheme::light), 6)) ++n;
            return n;
        };
        QVERIFY(limePixels(grab()) > 20);

        const QPointF button = centre("collectionButton");
        QVERIFY(!button.isNull());
        QTest::mouseClick(window(), Qt::LeftButton, {}, button.toPoint());
        QTRY_VERIFY(program_->appState().showCollection());
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre("collectionButton").toPoint());
        QTRY_VERIFY(!program_->appState().showCollection());
    }

    void theDetailFollowsModeAndSelection() {
        auto& state = program_->appState();
        QCOMPARE(state.detail(), AppState::Detail::WelcomeScreen);
        state.setSelectedConversationId(QString::fromStdString(fixture_.richId));
        QCOMPARE(state.detail(), AppState::Detail::ConversationScreen);
        state.setMode(AppState::Mode::Favorites);
        QCOMPARE(state.detail(), AppState::Detail::FavoritesScreen);
        state.setMode(AppState::Mode::Chats);
        QCOMPARE(state.detail(), AppState::Detail::ConversationScreen);
        state.setSelectedConversationId(QStringLiteral("code:not-loaded"));
        QCOMPARE(state.detail(), AppState::Detail::WelcomeScreen);
    }

    // Ctrl+D, the menu entry "Aktuellen Chat sammeln", through the window.
    void collectingTheCurrentChatTogglesItAndShowsThePane() {
        auto& state = program_->appState();
        auto& collections = program_->collections();
        const QString rich = QString::fromStdString(fixture_.richId);
        const QString partial = QString::fromStdString(fixture_.chatId);
        auto* action = find("collectCurrentAction");
        QVERIFY(action);
        auto collect = [&] { QTest::keyClick(window(), Qt::Key_D, Qt::ControlModifier); };

        QVERIFY(!action->property("enabled").toBool());
        collect();  // no selection: nothing
        QVERIFY(!state.showCollection());

        state.setSelectedConversationId(rich);
        QVERIFY(action->property("enabled").toBool());
        QVERIFY(collections.contains(rich));
        collect();
        QVERIFY(!collections.contains(rich));
        QVERIFY(state.showCollection());
        state.setShowCollection(false);
        collect();
        QVERIFY(collections.contains(rich));
        QVERIFY(state.showCollection());

        // Held only in part: added as a whole.
        state.setSelectedConversationId(partial);
        QVERIFY(!collections.contains(partial));
        collect();
        QVERIFY(collections.contains(partial));
        QCOMPARE(program_->collections().activeItemCount(), int(fixture_.collectionItems));
    }

    void aDroppedFileThatIsNoExportShowsTheAlert() {
        const fs::path notes = base_->path() / "einkauf.txt";
        test::writeFile(notes, "Milch, Brot");
        QVERIFY(program_->commands().drop({QUrl::fromLocalFile(QString::fromStdString(notes.string()))}));
        auto* alert = find("errorAlert");
        QVERIFY(alert);
        QTRY_VERIFY_WITH_TIMEOUT(alert->property("visible").toBool(), 30000);
        QCOMPARE(alert->property("title").toString(), QStringLiteral("Fehler"));
        QCOMPARE(alert->property("message").toString(), program_->library().lastError());
        QVERIFY(!program_->library().lastError().isEmpty());
        QTRY_VERIFY(alert->property("opacity").toReal() == 1.0);
        shoot(QStringLiteral("main-error-alert"), [&](const QImage& image, ColorScheme scheme) {
            QVERIFY(near(pixel(image, {660, 430}), color("card", scheme), 8));
            // The window behind the alert is shaded darker, in either scheme.
            const QColor behind = pixel(image, {1250, 800});
            QVERIFY2(behind.lightness() < color("background", scheme).lightness() - 3, qPrintable(behind.name()));
        });

        // Return answers "OK", the default button; closing it in any way dismisses the message.
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(!alert->property("visible").toBool());
        QTRY_VERIFY(program_->errors().current().isEmpty());
    }

    void queuedErrorsAreShownOneAfterTheOther() {
        auto* alert = find("errorAlert");
        program_->errors().report(QStringLiteral("Sammlungen nicht gesichert"));
        program_->errors().report(QStringLiteral("Favoriten nicht gesichert"));
        program_->errors().report(QStringLiteral("Sammlungen nicht gesichert"));  // already waiting
        QTRY_VERIFY(alert->property("visible").toBool());
        QCOMPARE(alert->property("message").toString(), QStringLiteral("Sammlungen nicht gesichert"));
        QTRY_VERIFY(alert->property("opacity").toReal() == 1.0);
        QTest::keyClick(window(), Qt::Key_Escape);
        // The next one follows once the first is closed.
        QTRY_COMPARE(alert->property("message").toString(), QStringLiteral("Favoriten nicht gesichert"));
        QTRY_VERIFY(alert->property("visible").toBool() && alert->property("opacity").toReal() == 1.0);
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre("errorAlertOk").toPoint());
        QTRY_VERIFY(!alert->property("visible").toBool());
        QVERIFY(program_->errors().current().isEmpty());
    }

    void anExportImportedThroughThePanelAndByDropShowsUp() {
        auto panelIds = test::writeClaudeAIExport(base_->path() / "panel-export", 1, "Über das Menü");
        QSignalSpy asked(&program_->dialogs(), &QmlDialogs::openRequested);
        connect(&program_->dialogs(), &QmlDialogs::openRequested, this,
                [&](int token) {
                    program_->dialogs().chosen(token, QUrl::fromLocalFile(QString::fromStdString(
                                                          (base_->path() / "panel-export").string())));
                },
                Qt::SingleShotConnection);
        QTest::keyClick(window(), Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(asked.count(), 1);
        QCOMPARE(asked.first().at(1).toString(), QStringLiteral("claude.ai-Datenexport auswählen"));
        QTRY_VERIFY_WITH_TIMEOUT(program_->library().conversations().count(panelIds[0]), 60000);

        auto dropIds = test::writeClaudeAIExport(base_->path() / "drop-export", 1, "Hineingezogen");
        QVERIFY(program_->commands().drop(
            {QUrl::fromLocalFile(QString::fromStdString((base_->path() / "drop-export").string()))}));
        QTRY_VERIFY_WITH_TIMEOUT(program_->library().conversations().count(dropIds[0]), 60000);
        QVERIFY(program_->errors().current().isEmpty());
    }

    void iconSheet() {
        QQmlComponent component(&program_->engine(),
                                QUrl::fromLocalFile(QStringLiteral(BRINQUELL_VIEWS_TEST_DIR "/IconSheet.qml")));
        std::unique_ptr<QObject> object(
            component.createWithInitialProperties({{QStringLiteral("symbols"), IconTable::symbols()}}));
        QVERIFY2(object, qPrintable(component.errorString()));
        auto* sheet = qobject_cast<QQuickItem*>(object.get());
        QQuickWindow view;
        view.resize(int(sheet->width()), int(sheet->height()));
        sheet->setParentItem(view.contentItem());
        view.show();
        for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            program_->theme().setScheme(scheme);
            QCoreApplication::processEvents();
            QTRY_VERIFY2(sheet->height() > 200, qPrintable(QString::number(sheet->height())));
            view.resize(int(sheet->width()), int(sheet->height()));
            const QImage image = view.grabWindow();
            QVERIFY(image.save(QStringLiteral(BRINQUELL_SCREENSHOT_DIR "/icon-sheet") +
                               (scheme == ColorScheme::dark ? "-dark" : "-light") + QStringLiteral(".png")));
            int accent = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < 40 * image.devicePixelRatio(); ++x)
                    if (near(image.pixelColor(x, y), color("accent", scheme), 40)) ++accent;
            QVERIFY2(accent > 250, qPrintable(QString::number(accent)));
        }
        program_->theme().setScheme(ColorScheme::light);
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
