#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "FocusWalk.h"
#include "PrivateSecretService.h"
#include "WindowShots.h"
#include "StoreContext.h"
#include "app/AppLanguageSetting.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsKeys.h"
#include "stores/BackupSettingsStore.h"
#include "stores/ClaudeSettingsStore.h"
#include "stores/ErrorQueue.h"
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
    // No keyring of the machine's is reached: only the test's own bus, while it runs.
    std::unique_ptr<test::ScopedEnv> noSessionBus_;
    std::unique_ptr<test::PrivateSecretService> secrets_;

    // Starts the window program and opens its settings window with Ctrl+, from the main window.
    void start() {
        program_ = std::make_unique<WindowProgram>(false);
        QVERIFY(program_->load());
        QTRY_VERIFY_WITH_TIMEOUT(!program_->library().isLoading(), 60000);
        QQuickWindow* main = program_->window();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        openSettings();
    }

    void openSettings() {
        QQuickWindow* main = program_->window();
        main->requestActivate();
        QTest::keyClick(main, Qt::Key_Comma, Qt::ControlModifier);
        QObject* loader = main->findChild<QObject*>(QStringLiteral("settingsLoader"));
        QVERIFY(loader);
        settings_ = qobject_cast<QQuickWindow*>(loader->property("item").value<QObject*>());
        QVERIFY(settings_);
        QVERIFY(QTest::qWaitForWindowExposed(settings_));
    }

    // The texts of a tab that do not read whole: cut with "…", or wider than their place
    // without wrapping. Every text of the tab counts, also those scrolled out of sight.
    QStringList cutTexts(int tab) {
        settings_->setProperty("tab", tab);
        QStringList cut;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item->isVisible()) return;
            if (item->inherits("QQuickText") && item->objectName() != QLatin1String("testResult")) {
                const QString text = item->property("text").toString();
                const bool wraps = item->property("wrapMode").toInt() != 0;
                if (!text.isEmpty() && (item->property("truncated").toBool() ||
                                        (!wraps && item->implicitWidth() > item->width() + 0.5)))
                    cut << QStringLiteral("%1 (%2 wide in %3)").arg(text).arg(item->implicitWidth()).arg(item->width());
            }
            for (QQuickItem* child : item->childItems()) walk(child);
        };
        walk(settings_->contentItem());
        return cut;
    }

    // The backup section at the bottom of the general tab, once its status and the space used
    // are known, as <name>-light.png and <name>-dark.png.
    void shootBackup(const QString& name) {
        settings_->setProperty("tab", 0);
        QTRY_VERIFY_WITH_TIMEOUT(program_->backupSettings().rawSize() >= 0, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!textOf("backupStatus").isEmpty(), 30000);
        QObject* tab = find("generalTab");
        tab->setProperty("contentY", tab->property("contentHeight").toReal() - tab->property("height").toReal());
        shoot(name);
        tab->setProperty("contentY", 0);
    }

    // Types a key into the Claude tab's key field, one keystroke at a time.
    void typeKey(const QString& key) {
        settings_->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(settings_));
        auto* field = qobject_cast<QQuickItem*>(find("apiKeyField"));
        field->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(field->hasActiveFocus());
        QTest::keySequence(settings_, QKeySequence::SelectAll);
        for (QChar c : key) QTest::keyClick(settings_, c.toLatin1());
    }

    QObject* find(const char* objectName) {
        QObject* o = settings_->findChild<QObject*>(QLatin1String(objectName));
        if (!o) o = settings_->contentItem()->findChild<QObject*>(QLatin1String(objectName));
        if (!o) qFatal("no %s in the settings window", objectName);
        return o;
    }

    QString textOf(const char* objectName) { return find(objectName)->property("text").toString(); }

    // The settings window grabbed in either scheme and handed to `check` with the scheme and
    // its file suffix ("-light", "-dark"); the light scheme is back afterwards.
    template <typename Check>
    void grabBothSchemes(Check check) {
        for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            program_->theme().setScheme(scheme);
            QCoreApplication::processEvents();
            settings_->requestUpdate();
            const QImage image = settings_->grabWindow();
            QVERIFY(!image.isNull());
            check(image, scheme, scheme == ColorScheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
        }
        program_->theme().setScheme(ColorScheme::light);
    }

    // Both schemes of the settings window, as <name>-light.png and <name>-dark.png.
    void shoot(const QString& name) {
        grabBothSchemes([&](const QImage& image, ColorScheme scheme, const QString& suffix) {
            QCOMPARE(image.size() / image.devicePixelRatio(), QSize(560, 600));
            // The window's ground is the theme's, in either scheme.
            QVERIFY(test::nearColor(test::pixelAt(image, {3, 3}), test::paletteColor("background", scheme)));
            QVERIFY(image.save(QStringLiteral(BRINQUELL_SCREENSHOT_DIR "/") + name + suffix + QStringLiteral(".png")));
        });
    }

private slots:
    void initTestCase() {
        base_ = std::make_unique<test::TempDir>();
        test::prepareWindowTest(base_->path());
        std::filesystem::create_directories(base_->path() / "run");
        noSessionBus_ = std::make_unique<test::ScopedEnv>(std::map<std::string, std::optional<std::string>>{
            {"DBUS_SESSION_BUS_ADDRESS", std::nullopt}, {"XDG_RUNTIME_DIR", (base_->path() / "run").string()}});
        start();
    }

    void cleanupTestCase() {
        program_.reset();
        secrets_.reset();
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

    // "Wählen …" of a path opens the window's own chooser over the settings window, which
    // asked for it: the main window stays behind, and after "Abbrechen" the settings window is
    // still in front, with the path as it was.
    void aPathsChooserOpensOverTheSettingsAndCancelKeepsThem_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("row");
        QTest::newRow("projects folder") << 0 << QStringLiteral("projectsFolder");
        QTest::newRow("claude program") << 1 << QStringLiteral("cliPath");
    }

    void aPathsChooserOpensOverTheSettingsAndCancelKeepsThem() {
        QFETCH(int, tab);
        QFETCH(QString, row);
        program_->settings().setAiBackend(Settings::Backend::Cli);
        program_->settings().setCodeProjectsPath(QStringLiteral("~/elsewhere"));
        program_->settings().setCliPath(QStringLiteral("~/bin/claude"));
        settings_->setProperty("tab", tab);
        settings_->requestActivate();
        QTRY_COMPARE(QGuiApplication::focusWindow(), settings_);
        auto* choose = qobject_cast<QQuickItem*>(
            find(row.toLatin1().constData())->findChild<QObject*>(QStringLiteral("pathChoose")));
        QVERIFY(choose);
        QTRY_VERIFY(choose->isVisible() && choose->width() > 0);
        QTest::mouseClick(settings_, Qt::LeftButton, {},
                          choose->mapToScene(QPointF(choose->width() / 2, choose->height() / 2)).toPoint());

        QObject* chooser = nullptr;
        QTRY_VERIFY((chooser = settings_->findChild<QObject*>(QStringLiteral("fileChooser"))) &&
                    chooser->property("opened").toBool());
        QObject* mainChooser = program_->window()->findChild<QObject*>(QStringLiteral("fileChooser"));
        QVERIFY(!mainChooser || !mainChooser->property("opened").toBool());
        QCOMPARE(QGuiApplication::focusWindow(), settings_);
        if (tab == 0) {
            grabBothSchemes([&](const QImage& image, ColorScheme, const QString& suffix) {
                QVERIFY(image.save(QStringLiteral(BRINQUELL_SCREENSHOT_DIR "/settings-chooser") + suffix + ".png"));
            });
        }
        auto* cancel = settings_->findChild<QQuickItem*>(QStringLiteral("chooserCancel"));
        QVERIFY(cancel);
        QTRY_VERIFY(cancel->isVisible() && cancel->width() > 0);
        QTest::mouseClick(settings_, Qt::LeftButton, {},
                          cancel->mapToScene(QPointF(cancel->width() / 2, cancel->height() / 2)).toPoint());
        QTRY_VERIFY(!chooser->property("visible").toBool());
        QTRY_COMPARE(QGuiApplication::focusWindow(), settings_);
        QVERIFY(settings_->isActive());
        QCOMPARE(program_->settings().codeProjectsPath(), QStringLiteral("~/elsewhere"));
        QCOMPARE(program_->settings().cliPath(), QStringLiteral("~/bin/claude"));
        program_->settings().setCodeProjectsPath(QString());
        program_->settings().setCliPath(QString());
        settings_->setProperty("tab", 0);
    }

    void generalAndBackupScreenshots() {
        shoot(QStringLiteral("settings-general"));
        shootBackup(QStringLiteral("settings-backup"));
    }

    // A switch shows its state in both schemes: off, the track's outline stands 3:1 from the
    // group's ground and the knob from the track; on, the track from the ground and the knob
    // from the track. The focus ring around a switch stands out on both sides of it.
    void switchesStandOutOnAndOff() {
        settings_->setProperty("tab", 0);
        program_->settings().setSerifFont(false);
        program_->settings().setShowActivity(true);
        QList<QQuickItem*> switches;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->inherits("QQuickSwitch") && item->isVisible()) switches << item;
            for (QQuickItem* child : item->childItems()) walk(child);
        };
        walk(settings_->contentItem());
        QList<QQuickItem*> on, off;
        for (QQuickItem* control : switches) (control->property("checked").toBool() ? on : off) << control;
        QVERIFY(!on.isEmpty() && !off.isEmpty());
        QQuickItem* focused = off.front();
        // The settings window counts as active while the main window, its parent, has the
        // focus: wait until it has the focus itself.
        settings_->requestActivate();
        QTRY_COMPARE(QGuiApplication::focusWindow(), settings_);
        focused->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(focused->property("visualFocus").toBool());

        QStringList faults;
        grabBothSchemes([&](const QImage& image, ColorScheme, const QString& suffix) {
            QVERIFY(image.save(QStringLiteral(BRINQUELL_SCREENSHOT_DIR "/settings-switches") + suffix + ".png"));
            auto expect = [&](QQuickItem* control, const char* what, QPointF a, QPointF b) {
                const QColor first = test::pixelAt(image, a), second = test::pixelAt(image, b);
                const double ratio = test::contrastRatio(first, second);
                if (ratio < 3)
                    faults << QStringLiteral("%1, %2%3: %4 against %5, %6:1")
                                  .arg(control->property("text").toString(), QLatin1String(what), suffix,
                                       first.name(), second.name())
                                  .arg(ratio, 0, 'f', 2);
            };
            for (QQuickItem* control : on + off) {
                auto* indicator = control->property("indicator").value<QQuickItem*>();
                const QRectF r = indicator->mapRectToScene(QRectF(0, 0, indicator->width(), indicator->height()));
                const qreal y = r.center().y();
                // Outside the track; the track's edge (or its fill when on); the knob's middle;
                // the track's fill beside the knob.
                const QPointF ground(r.left() - 1.5 * Theme::kFocusWidth - Theme::kFocusGap - 2, y);
                const QPointF edge(r.left() + 1, y);
                auto* knob = indicator->findChild<QQuickItem*>(QStringLiteral("switchKnob"));
                const bool checked = control->property("checked").toBool();
                // The knob has come to rest at its end of the track.
                const qreal end = checked ? indicator->width() - knob->width() - knob->y() : knob->y();
                QTRY_VERIFY(std::abs(knob->x() - end) < 0.5);
                const QPointF knobMiddle = knob->mapToScene(QPointF(knob->width() / 2, knob->height() / 2));
                const QPointF track = checked ? QPointF(r.left() + 5, y) : QPointF(r.right() - 6, y);
                expect(control, "track's edge on the ground", edge, ground);
                expect(control, "knob on the track", knobMiddle, track);
            }
            if (QString fault = test::focusRingFault(image, focused->property("indicator").value<QQuickItem*>());
                !fault.isEmpty())
                faults << fault + suffix;
        });
        settings_->contentItem()->forceActiveFocus();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The parts of the general tab's other controls stand 3:1 from their ground in both schemes:
    // the tabs' chosen segment, the edges of a choice box and of a text field (nothing else
    // shows where they are), the slider's track on either side of its handle and the handle,
    // and the scroll bar's thumb.
    void controlPartsStandOut() {
        settings_->setProperty("tab", 0);
        settings_->contentItem()->forceActiveFocus();
        auto* tab = qobject_cast<QQuickItem*>(find("generalTab"));
        auto* tabs = qobject_cast<QQuickItem*>(find("settingsTabs"));
        auto* slider = qobject_cast<QQuickItem*>(find("fontSizeSlider"));
        auto* field = find("projectsFolder")->property("field").value<QQuickItem*>();
        QQuickItem* box = nullptr;
        QQuickItem* bar = nullptr;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item->isVisible()) return;
            if (!box && item->inherits("QQuickComboBox")) box = item;
            if (!bar && item->inherits("QQuickScrollBar")) bar = item;
            for (QQuickItem* child : item->childItems()) walk(child);
        };
        walk(tab);
        QVERIFY(tabs && slider && field && box && bar);
        auto part = [](QQuickItem* control, const char* name) { return control->property(name).value<QQuickItem*>(); };
        QQuickItem* chosen = test::itemBelow(tabs, QStringLiteral("segment0"));
        QVERIFY(chosen && chosen->property("chosen").toBool());

        QStringList faults;
        grabBothSchemes([&](const QImage& image, ColorScheme, const QString& suffix) {
            auto expect = [&](QQuickItem* item, Qt::Edge side, const char* what, qreal along = 0.5) {
                if (QString fault = test::edgeFault(image, item, side, QLatin1String(what) + suffix, along);
                    !fault.isEmpty())
                    faults << fault;
            };
            expect(chosen, Qt::TopEdge, "chosen tab");
            expect(part(box, "background"), Qt::TopEdge, "choice box's edge");
            expect(part(field, "background"), Qt::TopEdge, "text field's edge");
            const qreal position = slider->property("visualPosition").toReal();
            expect(part(slider, "background"), Qt::TopEdge, "slider's track before the handle", position / 2);
            expect(part(slider, "background"), Qt::TopEdge, "slider's track after the handle", (1 + position) / 2);
            expect(part(slider, "handle"), Qt::TopEdge, "slider's handle");
            expect(part(bar, "contentItem"), Qt::LeftEdge, "scroll bar's thumb");
        });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Every label reads whole at the window's one size: beside its control where both fit,
    // else above it.
    void noLabelIsCut() {
        for (int tab : {0, 1}) QTRY_VERIFY2(cutTexts(tab).isEmpty(), qPrintable(cutTexts(tab).join(u'|')));
        QObject* rawMode = find("rawModeChoice");
        QVERIFY(rawMode->property("stacked").toBool());
        QVERIFY(!find("languageChoice")->property("stacked").toBool());
        settings_->setProperty("tab", 0);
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

        // The way back to the program shows the path field again, without the other way's result.
        program_->settings().setAiBackend(Settings::Backend::Cli);
        QVERIFY(find("cliPath")->property("visible").toBool());
        QCOMPARE(textOf("testResult"), QString());
        settings_->setProperty("tab", 0);
    }

    // Tab through both tabs reaches every control, and the tab scrolls each one into view as it
    // gets the focus ("Rohdaten für „claude --resume“" stands below the fold).
    void tabKeepsTheFocusedControlInView() {
        settings_->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(settings_));
        for (int tab : {0, 1}) {
            settings_->setProperty("tab", tab);
            QObject* pane = find(tab == 0 ? "generalTab" : "claudeTab");
            pane->setProperty("contentY", 0);
            QList<QQuickItem*> visited;
            const QStringList faults = test::tabThrough(settings_, &visited);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
            QStringList missed;
            for (QQuickItem* stop : test::tabStops(settings_->contentItem()))
                if (!test::reached(stop, visited)) missed << test::describe(stop);
            QVERIFY2(missed.isEmpty(), qPrintable(missed.join(u'\n')));
        }
        auto* rawMode = qobject_cast<QQuickItem*>(find("rawModeChoice"));
        settings_->setProperty("tab", 0);
        QObject* general = find("generalTab");
        general->setProperty("contentY", 0);
        QVERIFY(!test::outOfView(settings_, rawMode).isEmpty());
        QQuickItem* stop = settings_->activeFocusItem();
        for (int i = 0; i < 100 && !rawMode->isAncestorOf(stop) && stop != rawMode; ++i) {
            QTest::keyClick(settings_, Qt::Key_Tab);
            stop = settings_->activeFocusItem();
        }
        QVERIFY(rawMode == stop || rawMode->isAncestorOf(stop));
        QVERIFY(general->property("contentY").toReal() > 0);
        QCOMPARE(test::outOfView(settings_, stop), QString());
        general->setProperty("contentY", 0);
    }

    // The connection test's button takes no press while the test runs but keeps the focus:
    // Space leaves it focused during the test and after it, and Tab goes on from it.
    void theFocusStaysWithTheConnectionTest() {
        settings_->setProperty("tab", 1);
        program_->settings().setAiBackend(Settings::Backend::Api);
        settings_->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(settings_));
        auto* button = qobject_cast<QQuickItem*>(find("testButton"));
        button->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(button->hasActiveFocus());
        QSignalSpy started(&program_->claudeSettings(), &ClaudeSettingsStore::testingChanged);
        QTest::keyClick(settings_, Qt::Key_Space);
        // On a busy machine the press may be taken a turn later, and the test may end quickly.
        QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty(), 60000);
        QVERIFY(button->hasActiveFocus());
        if (program_->claudeSettings().testing()) QVERIFY(button->property("busy").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!program_->claudeSettings().testing(), 60000);
        QVERIFY(!textOf("testResult").isEmpty());
        QVERIFY(button->hasActiveFocus());
        QQuickItem* before = button->nextItemInFocusChain(false);
        QTest::keyClick(settings_, Qt::Key_Backtab);
        QCOMPARE(settings_->activeFocusItem(), before);
        QTest::keyClick(settings_, Qt::Key_Tab);
        QCOMPARE(settings_->activeFocusItem(), button);
        program_->settings().setAiBackend(Settings::Backend::Cli);
        settings_->setProperty("tab", 0);
    }

    // A key the keyring does not take: the field says why in the interface language, and the
    // main window, behind the settings window, shows no alert of it.
    void aKeyTheKeyringRefusesIsToldBesideTheFieldOnly_data() {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no session bus") << QString() << QStringLiteral("Kein Schlüsselbund erreichbar: Es gibt keine D-Bus-Sitzung.");
        QTest::newRow("refused") << "error org.freedesktop.DBus.Error.AccessDenied"
                                 << QStringLiteral("Der Schlüsselbund hat den Schlüssel abgelehnt.");
        QTest::newRow("locked") << "error org.freedesktop.Secret.Error.IsLocked"
                                << QStringLiteral("Der Schlüsselbund ist gesperrt. Entsperre ihn und gib den Schlüssel erneut ein.");
        QTest::newRow("no service") << "error org.freedesktop.DBus.Error.ServiceUnknown"
                                    << QStringLiteral("Kein Schlüsselbund erreichbar: Es läuft kein Schlüsselbund-Dienst (Secret Service).");
        QTest::newRow("something else") << "error org.example.Keyring.Broken"
                                        << QStringLiteral("Der Schlüsselbund meldet einen Fehler: refused by the test service");
        // No keyring yet: the prompt that makes one is cancelled, or ends without one.
        QTest::newRow("making a keyring dismissed")
            << "create-dismiss" << QStringLiteral("Die Abfrage des Schlüsselbunds wurde abgebrochen.");
        QTest::newRow("making a keyring ends without one")
            << "create-none" << QStringLiteral("Die Abfrage des Schlüsselbunds wurde abgebrochen.");
        // Last, for the screenshot: the prompt of a locked keyring, cancelled by the user.
        QTest::newRow("prompt dismissed") << "dismiss" << QStringLiteral("Die Abfrage des Schlüsselbunds wurde abgebrochen.");
    }

    void aKeyTheKeyringRefusesIsToldBesideTheFieldOnly() {
        QFETCH(QString, service);
        QFETCH(QString, reason);
        if (!service.isEmpty()) {
            if (!secrets_) secrets_ = std::make_unique<test::PrivateSecretService>(base_->path() / "secrets");
            QVERIFY2(secrets_->ready(), "dbus-daemon and fake_secret_service must start");
            secrets_->behave(service.toStdString());
        }
        settings_->setProperty("tab", 1);
        program_->settings().setAiBackend(Settings::Backend::Api);
        typeKey(QStringLiteral("sk-ant-probe"));
        program_->claudeSettings().waitForKeyWork();
        QTRY_COMPARE_WITH_TIMEOUT(textOf("apiKeyProblem"), QStringLiteral("Nicht gespeichert – ") + reason, 30000);
        QVERIFY(find("apiKeyProblem")->property("visible").toBool());
        QVERIFY(!program_->claudeSettings().apiKeyStored());
        // Said once, where the user is.
        QCOMPARE(program_->errors().current(), QString());
        QObject* alert = program_->window()->findChild<QObject*>(QStringLiteral("errorAlert"));
        QVERIFY(alert);
        QVERIFY(!alert->property("visible").toBool());
    }

    void keyFailedScreenshot() {
        QVERIFY(find("apiKeyProblem")->property("visible").toBool());
        shoot(QStringLiteral("settings-claude-key-failed"));
    }

    // With the settings window closed, a key write that fails later is told by the main window.
    void aFailureAfterTheWindowClosedReachesTheMainWindow() {
        QVERIFY(secrets_ && secrets_->ready());
        secrets_->behave("error org.freedesktop.DBus.Error.AccessDenied");
        settings_->close();
        QTRY_VERIFY(!settings_->isVisible());
        program_->claudeSettings().setApiKey(QStringLiteral("sk-ant-spaeter"));
        program_->claudeSettings().waitForKeyWork();
        QTRY_COMPARE(program_->errors().current(),
                     QStringLiteral("Der API-Schlüssel wurde nicht gespeichert. Der Schlüsselbund hat den Schlüssel abgelehnt."));
        program_->errors().dismiss();

        // The private bus stays for the English window below: a process keeps its session bus.
        secrets_->behave("error org.freedesktop.DBus.Error.AccessDenied");
        program_->settings().setAiBackend(Settings::Backend::Cli);
        openSettings();
        settings_->setProperty("tab", 0);
    }

    // In English too every label reads whole; the backup section photographed in English.
    void inEnglishNoLabelIsCut() {
        AppLanguageSetting::apply(program_->settings(), AppLanguageSetting::Language::english);
        program_.reset();  // waits for the settings write
        start();
        QCOMPARE(find("rawModeChoice")->property("label").toString(), QStringLiteral("Raw data for “claude --resume”"));
        for (int tab : {0, 1}) QTRY_VERIFY2(cutTexts(tab).isEmpty(), qPrintable(cutTexts(tab).join(u'|')));
        shootBackup(QStringLiteral("settings-backup-english"));
    }

    // A cancelled keyring prompt is told in the interface language, by our own words.
    void inEnglishACancelledKeyringIsToldInEnglish() {
        QVERIFY(secrets_ && secrets_->ready());
        secrets_->behave("create-dismiss");
        settings_->setProperty("tab", 1);
        program_->settings().setAiBackend(Settings::Backend::Api);
        typeKey(QStringLiteral("sk-ant-probe"));
        program_->claudeSettings().waitForKeyWork();
        QTRY_COMPARE_WITH_TIMEOUT(textOf("apiKeyProblem"),
                                  QStringLiteral("Not stored – The keyring’s prompt was cancelled."), 30000);
        QCOMPARE(program_->errors().current(), QString());
        secrets_.reset();
        program_->settings().setAiBackend(Settings::Backend::Cli);
        AppLanguageSetting::apply(program_->settings(), AppLanguageSetting::Language::system);
    }
};

QTEST_MAIN(SettingsWindowTest)
#include "SettingsWindowTest.moc"
