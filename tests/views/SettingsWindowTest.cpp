#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "WindowShots.h"
#include "StoreContext.h"
#include "app/AppLanguageSetting.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsKeys.h"
#include "stores/BackupSettingsStore.h"
#include "stores/ClaudeSettingsStore.h"
#include "stores/GeneralSettingsStore.h"
#include "stores/LibraryStore.h"
#include "stores/Settings.h"

using namespace brinquell;

// The settings window through the real window program: opened with Ctrl+, from the main
// window, its controls writing the settings, and its two tabs photographed light and dark.
class SettingsWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> base_;
    std::unique_ptr<WindowProgram> program_;
    QQuickWindow* settings_ = nullptr;

    QObject* find(const char* objectName) {
        QObject* o = settings_->findChild<QObject*>(QLatin1String(objectName));
        if (!o) o = settings_->contentItem()->findChild<QObject*>(QLatin1String(objectName));
        if (!o) qFatal("no %s in the settings window", objectName);
        return o;
    }

    QString textOf(const char* objectName) { return find(objectName)->property("text").toString(); }

    // Both schemes of the settings window, as <name>-light.png and <name>-dark.png.
    void shoot(const QString& name) {
        for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            program_->theme().setScheme(scheme);
            QCoreApplication::processEvents();
            settings_->requestUpdate();
            const QImage image = settings_->grabWindow();
            QVERIFY(!image.isNull());
            QCOMPARE(image.size() / image.devicePixelRatio(), QSize(560, 600));
            // The window's ground is the theme's, in either scheme.
            QVERIFY(test::nearColor(test::pixelAt(image, {3, 3}),
                                    test::paletteColor("background", scheme)));
            const QString suffix = scheme == ColorScheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
            QVERIFY(image.save(QStringLiteral(BRINQUELL_SCREENSHOT_DIR "/") + name + suffix + QStringLiteral(".png")));
        }
        program_->theme().setScheme(ColorScheme::light);
    }

private slots:
    void initTestCase() {
        base_ = std::make_unique<test::TempDir>();
        test::prepareWindowTest(base_->path());
        program_ = std::make_unique<WindowProgram>(false);
        QVERIFY(program_->load());
        QTRY_VERIFY_WITH_TIMEOUT(!program_->library().isLoading(), 60000);
        QQuickWindow* main = program_->window();
        QVERIFY(QTest::qWaitForWindowExposed(main));

        // Ctrl+, in the main window opens the settings window.
        main->requestActivate();
        QTest::keyClick(main, Qt::Key_Comma, Qt::ControlModifier);
        QObject* loader = main->findChild<QObject*>(QStringLiteral("settingsLoader"));
        QVERIFY(loader);
        settings_ = qobject_cast<QQuickWindow*>(loader->property("item").value<QObject*>());
        QVERIFY(settings_);
        QVERIFY(QTest::qWaitForWindowExposed(settings_));
    }

    void cleanupTestCase() {
        program_.reset();
        AppLanguageSetting::installCatalogues(false);
    }

    void theGeneralTabShowsTheStoredSettings() {
        QCOMPARE(find("languageChoice")->property("currentIndex").toInt(), 0);
        QVERIFY(!find("restartNotice")->property("visible").toBool());
        QCOMPARE(textOf("fontSizeValue"), QStringLiteral("15.5"));
        QCOMPARE(find("rawModeChoice")->property("currentIndex").toInt(), 0);
    }

    void theSliderMovesByHalfPointsFromTheKeyboard() {
        auto* slider = qobject_cast<QQuickItem*>(find("fontSizeSlider"));
        slider->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(settings_, Qt::Key_Right);
        QCOMPARE(program_->settings().fontSize(), 16.0);
        QCOMPARE(textOf("fontSizeValue"), QStringLiteral("16.0"));
        QTest::keyClick(settings_, Qt::Key_Left);
        QCOMPARE(program_->settings().fontSize(), 15.5);
    }

    // Dragging the handle changes the size at every step and writes the file once, when the
    // handle is let go.
    void aDragOfTheSliderWritesOnce() {
        auto* slider = qobject_cast<QQuickItem*>(find("fontSizeSlider"));
        auto* handle = slider->property("handle").value<QQuickItem*>();
        QVERIFY(handle);
        test::settleWrites();
        const auto before = SettingsFile::standard().number(settings::fontSize);
        const QPoint start = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        QTest::mousePress(settings_, Qt::LeftButton, {}, start);
        for (int dx : {10, 20, 30, 40}) {
            QTest::mouseMove(settings_, start + QPoint(dx, 0));
            test::settleWrites();
            QCOMPARE(SettingsFile::standard().number(settings::fontSize), before);
        }
        const double dragged = program_->settings().fontSize();
        QVERIFY(dragged > 15.5);
        QCOMPARE(textOf("fontSizeValue"), QString::number(dragged, 'f', 1));
        QTest::mouseRelease(settings_, Qt::LeftButton, {}, start + QPoint(40, 0));
        test::settleWrites();
        QCOMPARE(SettingsFile::standard().number(settings::fontSize), std::optional(dragged));
        program_->settings().setFontSize(15.5);
    }

    void aChangedLanguageOffersTheRestart() {
        program_->generalSettings().setLanguage(GeneralSettingsStore::Language::English);
        QCOMPARE(find("languageChoice")->property("currentIndex").toInt(), 2);
        QVERIFY(find("restartNotice")->property("visible").toBool());
        // Back to the system's language: stored at once, the offer stays.
        program_->generalSettings().setLanguage(GeneralSettingsStore::Language::System);
        QCOMPARE(find("languageChoice")->property("currentIndex").toInt(), 0);
        QVERIFY(find("restartNotice")->property("visible").toBool());
    }

    // The window's own chooser opens over the main window; cancelling it keeps the projects
    // folder.
    void theProjectsFolderChooserComesForwardAndCancelKeepsTheSetting() {
        program_->settings().setCodeProjectsPath(QStringLiteral("~/elsewhere"));
        QMetaObject::invokeMethod(find("projectsFolder"), "chooseRequested");
        QQuickWindow* main = program_->window();
        QObject* chooser = nullptr;
        QTRY_VERIFY((chooser = main->findChild<QObject*>(QStringLiteral("fileChooser"))) &&
                    chooser->property("opened").toBool());
        auto* cancel = main->findChild<QQuickItem*>(QStringLiteral("chooserCancel"));
        QVERIFY(cancel);
        QTRY_VERIFY(cancel->isVisible() && cancel->width() > 0);
        QTest::mouseClick(main, Qt::LeftButton, {},
                          cancel->mapToScene(QPointF(cancel->width() / 2, cancel->height() / 2)).toPoint());
        QTRY_VERIFY(!chooser->property("visible").toBool());
        QCOMPARE(program_->settings().codeProjectsPath(), QStringLiteral("~/elsewhere"));
        program_->settings().setCodeProjectsPath(QString());
    }

    void generalAndBackupScreenshots() {
        shoot(QStringLiteral("settings-general"));

        // The backup section at the bottom, once its status and the space used are known.
        QTRY_VERIFY_WITH_TIMEOUT(program_->backupSettings().rawSize() >= 0, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!textOf("backupStatus").isEmpty(), 30000);
        QObject* tab = find("generalTab");
        tab->setProperty("contentY", tab->property("contentHeight").toReal() - tab->property("height").toReal());
        shoot(QStringLiteral("settings-backup"));
        tab->setProperty("contentY", 0);
    }

    void theClaudeTabWithTheApiWayAndATestResult() {
        settings_->setProperty("tab", 1);
        program_->settings().setAiBackend(Settings::Backend::Api);
        QVERIFY(!find("cliPath")->property("visible").toBool());
        QVERIFY(find("apiKeyField")->property("visible").toBool());
        // The key field never holds a stored key.
        QVERIFY(textOf("apiKeyField").isEmpty());

        QMetaObject::invokeMethod(find("testButton"), "clicked");
        QTRY_VERIFY_WITH_TIMEOUT(!program_->claudeSettings().testing(), 60000);
        QVERIFY(!textOf("testResult").isEmpty());
        shoot(QStringLiteral("settings-claude"));

        // The way back to the program shows the path field again.
        program_->settings().setAiBackend(Settings::Backend::Cli);
        QVERIFY(find("cliPath")->property("visible").toBool());
        settings_->setProperty("tab", 0);
    }
};

QTEST_MAIN(SettingsWindowTest)
#include "SettingsWindowTest.moc"
