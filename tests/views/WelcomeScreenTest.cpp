#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTime>

#include "QmlDialogs.h"
#include "TestSupport.h"
#include "WindowFixture.h"
#include "WindowShots.h"
#include "WindowProgram.h"
#include "foundation/Date.h"
#include "stores/AppState.h"
#include "stores/FavoritesStore.h"
#include "stores/LibraryStore.h"
#include "texts/Welcome.h"
#include "theme/BrandFonts.h"
#include "theme/DateFormat.h"
#include "theme/Theme.h"

using namespace brinquell;

// The welcome screen in the real window over the fixture home: first while the library's
// first load is held back (every figure 0, the loading row), then with the library loaded
// (the figures with the archived count, the cards and their buttons). Screenshots light and
// dark under screenshots/.
class WelcomeScreenTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> base_;
    test::WindowFixture fixture_;
    std::unique_ptr<WindowProgram> program_;
    std::vector<std::function<void()>> heldJobs_;

    QQuickWindow* window() { return program_->window(); }

    QQuickItem* item(const char* name) {
        auto* found = window()->findChild<QQuickItem*>(QLatin1String(name));
        if (!found) qWarning("no item %s", name);
        return found;
    }

    int figure(const char* name) {
        auto* stat = item(name);
        return stat ? stat->property("value").toInt() : -1;
    }

    static QColor color(const char* name, ColorScheme scheme) { return test::paletteColor(name, scheme); }
    static QColor pixel(const QImage& image, QPointF at) { return test::pixelAt(image, at); }
    static bool near(const QColor& a, const QColor& b, int tolerance = 3) { return test::nearColor(a, b, tolerance); }

    QPointF centre(QQuickItem* it) { return it->mapToScene(QPointF(it->width() / 2, it->height() / 2)); }

    template <typename Check>
    void shoot(const QString& name, Check check) {
        test::shootWindow(*program_, name, check);
    }

    // The cards: card background at their right inner edge, the accent of the symbol at the left.
    void checkCards(const QImage& image, ColorScheme scheme) {
        auto* cards = item("welcomeCards");
        QVERIFY(cards);
        for (auto* card : cards->childItems()) {
            const QPointF inside = card->mapToScene(QPointF(card->width() - 8, card->height() / 2));
            if (inside.y() >= window()->height()) continue;  // scrolled out of view
            QVERIFY(near(pixel(image, inside), color("card", scheme)));
            int accent = 0;
            for (int y = 16; y < 36; ++y)
                for (int x = 16; x < 40; ++x)
                    if (near(pixel(image, card->mapToScene(QPointF(x, y))), color("accent", scheme), 40)) ++accent;
            QVERIFY2(accent > 8, qPrintable(QString::number(accent)));
        }
    }

private slots:
    void initTestCase() {
        base_ = std::make_unique<test::TempDir>();
        fixture_ = test::prepareWindowTest(base_->path());

        program_ = std::make_unique<WindowProgram>(false);
        // The first load waits until the test lets it run.
        program_->library().setDispatchForTesting([this](std::function<void()> job) { heldJobs_.push_back(std::move(job)); });
        QVERIFY(program_->load());
        QVERIFY(window());
        window()->findChild<QObject*>(QStringLiteral("dialogHost"))->setProperty("showsDialogs", false);
    }

    void cleanupTestCase() {
        // A held job still counts as pending: let it run, or the store waits for it forever.
        program_->library().setDispatchForTesting({});
        for (auto& job : heldJobs_) QThreadPool::globalInstance()->start(std::move(job));
        heldJobs_.clear();
        program_.reset();
    }

    void whileLoading() {
        QVERIFY(program_->library().isLoading());
        QVERIFY(!heldJobs_.empty());
        auto* view = item("welcomeView");
        QVERIFY(view);
        QTRY_VERIFY(view->isVisible() && view->width() > 0);
        auto* loading = item("welcomeLoadingRow");
        QVERIFY(loading && loading->isVisible());
        QCOMPARE(item("welcomeLoadingStatus")->property("text").toString(), QStringLiteral("Lade Chats …"));
        // The indicator fades in as it starts.
        auto* busy = item("welcomeBusyIndicator");
        QVERIFY(busy && busy->isVisible());
        auto* spinner = busy->property("contentItem").value<QQuickItem*>();
        QVERIFY(spinner);
        QTRY_COMPARE(spinner->opacity(), 1.0);
        QCOMPARE(figure("welcomeStatClaudeCode"), 0);
        QCOMPARE(figure("welcomeStatClaudeAI"), 0);
        QCOMPARE(figure("welcomeStatFavorites"), 1);  // the favourites store reads its file at start
        QVERIFY(!item("welcomeStatArchived")->isVisible());
        shoot(QStringLiteral("welcome-loading"), [&](const QImage& image, ColorScheme scheme) { checkCards(image, scheme); });
    }

    void loaded() {
        program_->library().setDispatchForTesting({});
        for (auto& job : heldJobs_) QThreadPool::globalInstance()->start(std::move(job));
        heldJobs_.clear();
        QTRY_VERIFY_WITH_TIMEOUT(!program_->library().isLoading(), 60000);
        QTRY_VERIFY(!item("welcomeLoadingRow")->isVisible());

        QCOMPARE(figure("welcomeStatClaudeCode"), 4);  // the automated and the archived session included
        QCOMPARE(figure("welcomeStatClaudeAI"), 2);
        QCOMPARE(figure("welcomeStatFavorites"), 1);
        QVERIFY(item("welcomeStatArchived")->isVisible());
        QCOMPARE(figure("welcomeStatArchived"), 1);

        const QString greeting = item("welcomeGreeting")->property("text").toString();
        QVERIFY2(greeting.endsWith(QStringLiteral(", Alex")), qPrintable(greeting));
        shoot(QStringLiteral("welcome"), [&](const QImage& image, ColorScheme scheme) { checkCards(image, scheme); });
    }

    void figuresIgnoreTheSidebarsFiltersAndFollowTheFavourites() {
        auto& library = program_->library();
        library.setShowAutomated(false);
        library.setSourceFilterKind(LibraryStore::SourceFilterKind::ClaudeAI);
        QCOMPARE(figure("welcomeStatClaudeCode"), 4);
        QCOMPARE(figure("welcomeStatClaudeAI"), 2);
        library.setSourceFilterKind(LibraryStore::SourceFilterKind::All);
        library.setShowAutomated(true);

        Favorite fav = program_->favorites().favorites().front();
        fav.id += "-zweiter";
        fav.messageId += "-zweiter";
        program_->favorites().toggle(fav);
        QTRY_COMPARE(figure("welcomeStatFavorites"), 2);
        program_->favorites().toggle(fav);
        QTRY_COMPARE(figure("welcomeStatFavorites"), 1);
    }

    void atTheMinimumSizeTheCardTextsWrapAndStayWhole() {
        window()->resize(980, 620);
        QTRY_COMPARE(window()->size(), QSize(980, 620));
        QTRY_VERIFY(item("welcomeCards")->width() < 620);
        // The third card lies below the fold: the scroll bar shows.
        QTRY_VERIFY(item("welcomeScrollBar")->isVisible());
        QVERIFY(item("welcomeScrollBar")->property("policy").toInt() == 2 /* AlwaysOn */);
        for (auto* card : item("welcomeCards")->childItems()) {
            // Nothing is cut: each card is as tall as its content needs.
            QVERIFY(card->height() >= card->implicitHeight());
        }
        shoot(QStringLiteral("welcome-minimum"), [&](const QImage& image, ColorScheme scheme) { checkCards(image, scheme); });
        window()->resize(1320, 860);
        QTRY_COMPARE(window()->size(), QSize(1320, 860));
    }

    void theCardButtonsOpenTheImportAndTheCollection() {
        QSignalSpy asked(&program_->dialogs(), &QmlDialogs::openRequested);
        auto* import = item("welcomeImportButton");
        QVERIFY(import && import->isVisible());
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre(import).toPoint());
        QTRY_COMPARE(asked.count(), 1);
        QCOMPARE(asked.first().at(1).toString(), QStringLiteral("claude.ai-Datenexport auswählen"));
        program_->dialogs().closed(asked.first().at(0).toInt());

        QVERIFY(!program_->appState().showCollection());
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre(item("welcomeCollectionButton")).toPoint());
        QTRY_VERIFY(program_->appState().showCollection());
        // A second press keeps it open: the button opens, it does not toggle.
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre(item("welcomeCollectionButton")).toPoint());
        QVERIFY(program_->appState().showCollection());
        program_->appState().setShowCollection(false);
    }
};

QTEST_MAIN(WelcomeScreenTest)
#include "WelcomeScreenTest.moc"
