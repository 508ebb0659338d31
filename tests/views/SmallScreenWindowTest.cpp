// The windows on a laptop's screen of 1600 x 1000 pixels at 150 % and at 200 % (ctest runs it
// with the screen of tests/fixtures/screens/laptop.json and QT_SCALE_FACTOR 1.5 and 2), smaller
// than the windows' own sizes: the main and the settings window open within the screen's free
// area, no minimum exceeds it, and Tab reaches every control of either window with the control
// in view. Light and dark PNGs scale<factor>-small-screen-main-* and
// scale<factor>-small-screen-settings-* land under screenshots/.
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

#include "FakeClaude.h"
#include "FocusWalk.h"
#include "TestSupport.h"
#include "WindowFixture.h"
#include "WindowProgram.h"
#include "WindowShots.h"

using namespace brinquell;

namespace {

constexpr int kTimeout = 60000;

}  // namespace

class SmallScreenWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> base_;
    test::WindowFixture fixture_;
    std::unique_ptr<WindowProgram> program_;
    std::unique_ptr<test::ScopedEnv> noSessionBus_;
    QQuickWindow* settings_ = nullptr;
    qreal scale_ = 1;

    QQuickWindow* window() { return program_->window(); }
    QString shotName(const char* screen) {
        return QStringLiteral("scale%1-small-screen-%2").arg(QString::number(scale_), QLatin1String(screen));
    }

    // The window's frame inside its screen's free area, and its minimum no larger than that.
    static void liesWithinTheScreen(QQuickWindow* window) {
        const QRect area = window->screen()->availableGeometry();
        QTRY_VERIFY2(area.contains(window->frameGeometry()),
                     qPrintable(QStringLiteral("%1: frame %2,%3 %4x%5 on a free area of %6x%7")
                                    .arg(window->title())
                                    .arg(window->frameGeometry().x())
                                    .arg(window->frameGeometry().y())
                                    .arg(window->frameGeometry().width())
                                    .arg(window->frameGeometry().height())
                                    .arg(area.width())
                                    .arg(area.height())));
        QVERIFY(window->minimumWidth() <= area.width());
        QVERIFY(window->minimumHeight() <= area.height());
    }

    // Tab goes round every control shown in `window`, each in view when it has the focus.
    static void everyControlInView(QQuickWindow* window, const char* where) {
        QList<QQuickItem*> visited;
        const QStringList faults = test::tabThrough(window, &visited);
        QVERIFY2(faults.isEmpty(), qPrintable(QLatin1String(where) + QStringLiteral(": ") + faults.join(u'\n')));
        QStringList missed;
        for (QQuickItem* stop : test::tabStops(window->contentItem()))
            if (!test::reached(stop, visited)) missed << test::describe(stop);
        QVERIFY2(missed.isEmpty(),
                 qPrintable(QLatin1String(where) + QStringLiteral(" not reached: ") + missed.join(u'\n')));
    }

    template <typename Check>
    void shootSettings(const QString& name, Check check) {
        for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            program_->theme().setScheme(scheme);
            QCoreApplication::processEvents();
            settings_->requestUpdate();
            const QImage image = settings_->grabWindow();
            QVERIFY(!image.isNull());
            const QString suffix = scheme == ColorScheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
            QVERIFY(image.save(QStringLiteral(BRINQUELL_SCREENSHOT_DIR "/") + name + suffix + QStringLiteral(".png")));
            check(image);
        }
        program_->theme().setScheme(ColorScheme::light);
    }

private slots:
    void initTestCase() {
        base_ = std::make_unique<test::TempDir>();
        fixture_ = test::prepareWindowTest(base_->path());
        std::filesystem::create_directories(base_->path() / "run");
        noSessionBus_ = std::make_unique<test::ScopedEnv>(
            std::map<std::string, std::optional<std::string>>{{"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                                                              {"XDG_RUNTIME_DIR", (base_->path() / "run").string()}});
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QSizeF pixels = QSizeF(screen->geometry().size()) * screen->devicePixelRatio();
        if (std::abs(pixels.width() - 1600) > 2 || std::abs(pixels.height() - 1000) > 2 ||
            qFuzzyCompare(screen->devicePixelRatio(), 1.0))
            QSKIP("meant for a screen of 1600 x 1000 at a scale other than 1: ctest sets the screen and the scale");
        program_ = std::make_unique<WindowProgram>(false);
        QVERIFY(program_->load());
        QTRY_VERIFY_WITH_TIMEOUT(program_->library().conversations().count(fixture_.chatId), kTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!program_->library().isLoading(), kTimeout);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        scale_ = window()->devicePixelRatio();
    }

    void cleanupTestCase() { program_.reset(); }

    // Where the screen has the room for the window's least size the window has it too; where
    // it has not, the panes keep theirs. Without the collection pane nothing needs to scroll:
    // the collection button and the sidebar's footer are in sight.
    void theMainWindowLiesWithinTheScreen() {
        liesWithinTheScreen(window());
        const QRect area = window()->screen()->availableGeometry();
        if (area.width() >= 990 && area.height() >= 630) QVERIFY(window()->width() >= 980 && window()->height() >= 620);
        QQuickItem* page = test::namedItem(window(), "windowPage");
        QVERIFY(page);
        QVERIFY(page->property("contentHeight").toReal() <= page->height() + 0.5);
        QVERIFY(page->property("contentWidth").toReal() <= page->width() + 0.5);
        for (const char* name : {"collectionButton", "importMenuButton", "footerCount", "searchInput"}) {
            QQuickItem* item = test::namedItem(window(), name);
            QVERIFY2(item && test::outOfView(window(), item).isEmpty(), name);
        }
        test::shootWindow(*program_, shotName("main"), [&](const QImage& image, ColorScheme) {
            QCOMPARE(image.width(), qRound(window()->width() * scale_));
        });
    }

    // Tab reaches every control in view, with the collection pane hidden and shown (which at
    // twice the scale makes the content wider than the window).
    void everyControlOfTheMainWindowComesIntoView() {
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        everyControlInView(window(), "main window");
        program_->appState().setShowCollection(true);
        QTRY_VERIFY(test::namedItem(window(), "collectionPanel") &&
                    test::namedItem(window(), "collectionPanel")->isVisible());
        everyControlInView(window(), "main window with the collection");
        program_->appState().setShowCollection(false);
        QQuickItem* page = test::namedItem(window(), "windowPage");
        page->setProperty("contentY", 0);
        page->setProperty("contentX", 0);
    }

    void theSettingsWindowLiesWithinTheScreenAndEveryControlComesIntoView() {
        window()->requestActivate();
        QTest::keyClick(window(), Qt::Key_Comma, Qt::ControlModifier);
        QObject* loader = window()->findChild<QObject*>(QStringLiteral("settingsLoader"));
        QVERIFY(loader);
        settings_ = qobject_cast<QQuickWindow*>(loader->property("item").value<QObject*>());
        QVERIFY(settings_);
        QVERIFY(QTest::qWaitForWindowExposed(settings_));
        liesWithinTheScreen(settings_);
        settings_->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(settings_));
        for (int tab : {0, 1}) {
            settings_->setProperty("tab", tab);
            everyControlInView(settings_, tab == 0 ? "Allgemein" : "Claude");
        }
        settings_->setProperty("tab", 0);
        QObject* general = test::namedItem(settings_, "generalTab");
        general->setProperty("contentY", 0);
        shootSettings(shotName("settings"),
                      [&](const QImage& image) { QCOMPARE(image.width(), qRound(settings_->width() * scale_)); });
    }
};

QTEST_MAIN(SmallScreenWindowTest)
#include "SmallScreenWindowTest.moc"
