#include <QCoreApplication>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimeZone>

#include <atomic>

#include "FakeClaude.h"
#include "LoopbackServer.h"
#include "PrivateSecretService.h"
#include "StoreContext.h"
#include "TestSupport.h"
#include "app/AppLanguageSetting.h"
#include "app/Relauncher.h"
#include "app/SingleInstance.h"
#include "claude/ClaudeServiceError.h"
#include "foundation/SystemError.h"
#include "model/CollectionRecords.h"
#include "platform/Keychain.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsKeys.h"
#include "screens/CollectionPanelModel.h"
#include "stores/BackupSettingsStore.h"
#include "stores/ClaudeSettingsStore.h"
#include "stores/GeneralSettingsStore.h"
#include "texts/ConversationHeaderText.h"
#include "theme/DateFormat.h"
#include "theme/NumberFormat.h"

using namespace brinquell;
using Language = AppLanguageSetting::Language;
using Agent = BackupSettingsStore::Agent;
using AgentStatus = BackupSettingsStore::AgentStatus;

namespace {

// Inside the private Secret Service of keychain-session.sh.
bool inKeyringSession() { return qgetenv("BRINQUELL_KEYRING_SESSION") == "unlocked"; }

std::string settingsFileText() { return test::readFile(SettingsFile::standard().path()); }

// A window's one-instance guard in a folder of its own, and a relauncher that records quitting.
struct RelaunchScene {
    QTemporaryDir folder;
    ErrorQueue errors;
    SingleInstance guard{folder.path()};
    Relauncher relauncher{errors, &guard};
    bool quit = false;
    RelaunchScene() { relauncher.setQuitForTesting([this] { quit = true; }); }
};

}  // namespace

class SettingsTabsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> dir_;

    // Waits for the connection test to report, on the test's result signal, never on a clock.
    static QString runConnectionTest(ClaudeSettingsStore& store) {
        QSignalSpy done(&store, &ClaudeSettingsStore::testingChanged);
        store.test();
        [&] { QVERIFY(store.testing()); }();
        while (store.testing()) {
            if (!done.wait(60000)) return QStringLiteral("(no result)");
        }
        return store.testResult();
    }

private slots:
    void initTestCase() {
        dir_ = std::make_unique<test::TempDir>();
        test::isolateEnvironment(dir_->path());
        // Without the private Secret Service no store may be reached at all.
        if (!inKeyringSession()) qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    void init() {
        for (auto key : {settings::appleLanguages, settings::aiBackend, settings::cliPath, settings::apiBaseURL,
                         settings::backgroundArchiveLastRun})
            SettingsFile::standard().remove(key);
    }

    void languageIsReadFromTheStoredList_data() {
        QTest::addColumn<QString>("json");  // the stored value, as JSON; empty: absent
        QTest::addColumn<int>("expected");
        QTest::newRow("absent") << QString() << int(Language::system);
        QTest::newRow("german") << R"(["de"])" << int(Language::german);
        QTest::newRow("english first, german second") << R"(["en-GB","de"])" << int(Language::english);
        QTest::newRow("only french") << R"(["fr"])" << int(Language::system);
        QTest::newRow("capitals do not count") << R"(["DE"])" << int(Language::system);
        QTest::newRow("empty list") << R"([])" << int(Language::system);
        QTest::newRow("a text, not a list") << R"("en")" << int(Language::system);
        QTest::newRow("a list of numbers") << R"([1,2])" << int(Language::system);
        QTest::newRow("an object") << R"({"0":"en"})" << int(Language::system);
    }

    void languageIsReadFromTheStoredList() {
        QFETCH(QString, json);
        QFETCH(int, expected);
        const auto file = dir_->path() / "languages.json";
        test::writeFile(file, json.isEmpty() ? std::string("{}")
                                             : R"({"AppleLanguages":)" + json.toStdString() + "}");
        SettingsFile settingsFile(file);
        ErrorQueue errors;
        Settings settings(settingsFile, errors);
        QCOMPARE(int(AppLanguageSetting::current(settings)), expected);
    }

    void choosingALanguageWritesAtOnceAndOffersARestart() {
        test::StoreContext context;
        Relauncher relauncher(context.errors, nullptr);
        GeneralSettingsStore store(context.settings, relauncher);
        QCOMPARE(store.language(), GeneralSettingsStore::Language::System);
        QVERIFY(!store.restartOffered());

        store.setLanguage(GeneralSettingsStore::Language::German);
        test::settleWrites();
        QCOMPARE(SettingsFile::standard().stringList(settings::appleLanguages), (std::vector<std::string>{"de"}));
        QVERIFY(store.restartOffered());

        store.setLanguage(GeneralSettingsStore::Language::English);
        test::settleWrites();
        QCOMPARE(SettingsFile::standard().stringList(settings::appleLanguages), (std::vector<std::string>{"en"}));

        // Back to the system's language: the key goes, the offer stays.
        store.setLanguage(GeneralSettingsStore::Language::System);
        test::settleWrites();
        QVERIFY(!SettingsFile::standard().contains(settings::appleLanguages));
        QVERIFY(store.restartOffered());

        // A new tab starts from what is stored, without the offer.
        GeneralSettingsStore again(context.settings, relauncher);
        QCOMPARE(again.language(), GeneralSettingsStore::Language::System);
        QVERIFY(!again.restartOffered());
    }

    void theWindowLanguageFollowsTheSettingOrTheSystem() {
        QVERIFY(AppLanguageSetting::windowInEnglish(Language::english, {"de-DE"}));
        QVERIFY(!AppLanguageSetting::windowInEnglish(Language::german, {"en-US"}));
        QVERIFY(AppLanguageSetting::windowInEnglish(Language::system, {"fr-FR", "en-GB", "de"}));
        QVERIFY(!AppLanguageSetting::windowInEnglish(Language::system, {"de-AT", "en"}));
        QVERIFY(!AppLanguageSetting::windowInEnglish(Language::system, {"fr-FR"}));
    }

    void aRelaunchHandsTheWindowToTheNewProgram() {
        RelaunchScene scene;
        auto& [folder, errors, guard, relauncher, quit] = scene;
        QCOMPARE(guard.start(), SingleInstance::Role::primary);
        QString started;
        relauncher.setStartForTesting([&](const QString& program, const QStringList&, QString*) {
            // The new program must find the guard free, or it would only wake this window.
            SingleInstance next(folder.path());
            started = next.start() == SingleInstance::Role::primary ? program : QStringLiteral("handed over");
            return true;
        });
        QVERIFY(relauncher.relaunch());
        QCOMPARE(started, QCoreApplication::applicationFilePath());
        QTRY_VERIFY(quit);
        QVERIFY(errors.current().isEmpty());
    }

    void aFailedRelaunchKeepsTheProgramAndSaysSo() {
        RelaunchScene scene;
        auto& [folder, errors, guard, relauncher, quit] = scene;
        QCOMPARE(guard.start(), SingleInstance::Role::primary);
        relauncher.setStartForTesting([](const QString&, const QStringList&, QString* error) {
            *error = QStringLiteral("Programm nicht gefunden");
            return false;
        });
        QVERIFY(!relauncher.relaunch());
        QCoreApplication::processEvents();
        QVERIFY(!quit);
        QVERIFY2(errors.current().contains(QLatin1String("Programm nicht gefunden")), qPrintable(errors.current()));
        // This program is the window again: a later start is handed over to it.
        QSignalSpy woken(&guard, &SingleInstance::activationRequested);
        SingleInstance later(folder.path());
        QThread* asker = QThread::create([&] { QCOMPARE(later.start(), SingleInstance::Role::handedOver); });
        asker->start();
        QVERIFY(woken.wait(10000));
        asker->wait();
        delete asker;
    }

    // Numbers are written as the interface language writes them, whatever the system's region:
    // the system's own way when it speaks that language, else the language's.
    void numbersFollowTheInterfaceLanguage_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("compact");
        QTest::addColumn<QString>("size");
        // clang-format off
        QTest::newRow("English on a German system") << true << "de_DE" << "8.6K" << "2.8 MB";
        QTest::newRow("English on a French system") << true << "fr_FR" << "8.6K" << "2.8 MB";
        QTest::newRow("English on a British system") << true << "en_GB" << "8.6K" << "2.8 MB";
        QTest::newRow("German on a German system") << false << "de_DE" << "8600" << "2,8 MB";
        QTest::newRow("German on an American system") << false << "en_US" << "8600" << "2,8 MB";
        QTest::newRow("German on a Swiss system") << false << "de_CH" << "8600" << "2.8 MB";
        // clang-format on
    }

    void numbersFollowTheInterfaceLanguage() {
        QFETCH(bool, english);
        QFETCH(QString, system);
        QFETCH(QString, compact);
        QFETCH(QString, size);
        const QLocale locale = NumberFormat::localeFor(english, QLocale(system));
        QCOMPARE(NumberFormat::compact(8600, locale), compact);
        QCOMPARE(NumberFormat::dataSize(2'800'000, locale), size);
        QCOMPARE(CollectionPanelModel::sizeLabel(3 * 8600, locale),
                 QStringLiteral("Umfang: ca. %1 Token").arg(compact));
    }

    void theEnglishCatalogueIsBuiltIn() {
        AppLanguageSetting::installCatalogues(false);
        const bool qtGerman = QCoreApplication::translate("QShortcut", "Ctrl") == "Strg";
        AppLanguageSetting::installCatalogues(true);
        // Qt's own German texts go with the German window.
        if (qtGerman) QCOMPARE(QCoreApplication::translate("QShortcut", "Ctrl"), "Ctrl");
        QCOMPARE(QCoreApplication::translate("Main", "&Einstellungen …"), "&Settings …");
        QCOMPARE(QCoreApplication::translate("SearchField", "Chats durchsuchen"), "Search chats");
        QCOMPARE(BackupSettingsStore::rawText(0, QLocale()).left(26), "A compressed copy of the h");
        // Texts made outside a class are found under the context the catalogue files them in.
        QCOMPARE(ConversationHeaderText::matchText(0, 3), "1 of 3");
        QCOMPARE(ConversationHeaderText::matchText(0, 0), "No matches");
        // The core's texts come through its hook, each under the context its call names.
        QCOMPARE(QString::fromStdString(label(HandoverKind::document)), "Handover document");
        QCOMPARE(QString::fromUtf8(ClaudeServiceError::missingAPIKey().what()), "No API key stored (Settings → Claude).");
        QCOMPARE(QString::fromStdString(SystemError::describe(ENOSPC)), "There is no space left on the disk.");
        AppLanguageSetting::installCatalogues(false);
        QCOMPARE(QCoreApplication::translate("Main", "&Einstellungen …"), "&Einstellungen …");
        QCOMPARE(QString::fromStdString(label(HandoverKind::document)), "Übergabedokument");
    }

    void agentStatusTexts_data() {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("lastRun");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("missingProgram");  // the program of the written unit, when gone
        const QString active = "Aktiv: sichert alle drei Stunden neue und geänderte Sessions.";
        const QString off = "Aus: Brinquell sichert nur, solange die App geöffnet ist.";
        const QString failed = "Gestört: Der systemd-Timer meldet einen fehlgeschlagenen Lauf "
                               "(systemctl --user status org.brinquell.Brinquell.archiver.service).";
        const QString last = " Letzter Lauf: 17.12.2026, 09:05.";
        QTest::newRow("enabled") << true << int(AgentStatus::Enabled) << QString() << false << active << QString();
        QTest::newRow("enabled, ran before") << true << int(AgentStatus::Enabled) << QString() << true << active + last << QString();
        QTest::newRow("not installed") << true << int(AgentStatus::NotInstalled) << QString() << false << off << QString();
        QTest::newRow("not installed, ran before") << true << int(AgentStatus::NotInstalled) << QString() << true
                                                   << off + last << QString();
        QTest::newRow("failed, ran before") << true << int(AgentStatus::Failed) << QString() << true << failed + last << QString();
        QTest::newRow("no user manager")
            << true << int(AgentStatus::NoUserManager) << QString() << true
            << "Kein systemd-Benutzerdienst erreichbar. Solange Brinquell geöffnet ist, sichert die App selbst." << QString();
        QTest::newRow("units not shipped")
            << false << int(AgentStatus::Enabled) << QString() << true
            << "Nur in der installierten App verfügbar. Solange Brinquell geöffnet ist, sichert die App selbst." << QString();
        QTest::newRow("switching failed")
            << true << int(AgentStatus::Enabled) << "Access denied" << true
            << "Einrichten des systemd-Timers fehlgeschlagen: Access denied" << QString();
        const QString gone = "Die systemd-Unit startet /src/build/release/brinquell, dort liegt aber kein Programm "
                             "mehr. Sichern im Hintergrund aus- und wieder einschalten richtet sie auf dieses "
                             "Programm ein.";
        QTest::newRow("program of the unit gone") << true << int(AgentStatus::Enabled) << QString() << true << gone
                                                  << "/src/build/release/brinquell";
        QTest::newRow("program gone, last run failed") << true << int(AgentStatus::Failed) << QString() << true << gone
                                                       << "/src/build/release/brinquell";
        QTest::newRow("program gone, switching failed")
            << true << int(AgentStatus::Enabled) << "Access denied" << true
            << "Einrichten des systemd-Timers fehlgeschlagen: Access denied" << "/src/build/release/brinquell";
    }

    void agentStatusTexts() {
        QFETCH(bool, installed);
        QFETCH(int, status);
        QFETCH(QString, problem);
        QFETCH(bool, lastRun);
        QFETCH(QString, expected);
        QFETCH(QString, missingProgram);
        const QDateTime when = lastRun ? QDateTime(QDate(2026, 12, 17), QTime(9, 5), QTimeZone::systemTimeZone())
                                       : QDateTime();
        QCOMPARE(BackupSettingsStore::statusText(Agent{installed, AgentStatus(status), missingProgram}, problem, when,
                                                 QLocale(QLocale::German, QLocale::Germany)),
                 expected);
    }

    void rawSizeSentence() {
        const QLocale german(QLocale::German, QLocale::Germany);
        const QString first = "Eine komprimierte Kopie der Verlaufsdateien. Damit lässt sich eine von Claude Code "
                              "gelöschte Session zurücklegen und fortsetzen. Bereits Kopiertes bleibt erhalten.";
        QCOMPARE(BackupSettingsStore::rawText(-1, german), first);
        QCOMPARE(BackupSettingsStore::rawText(0, german), first);
        QCOMPARE(BackupSettingsStore::rawText(1'500'000, german), first + " Belegt: 1,5 MB.");
    }

    void theSectionAsksThePlatformOffTheMainThread() {
        test::StoreContext context;
        QThread* main = QThread::currentThread();
        std::atomic<bool> offMain{true};
        std::vector<bool> wishes;
        std::mutex mutex;
        BackupSettingsStore::Platform platform;
        platform.probe = [&] {
            if (QThread::currentThread() == main) offMain = false;
            std::lock_guard lock(mutex);
            return Agent{true, !wishes.empty() && wishes.back() ? AgentStatus::Enabled : AgentStatus::NotInstalled, {}};
        };
        platform.apply = [&](bool wish) -> std::optional<std::string> {
            if (QThread::currentThread() == main) offMain = false;
            std::lock_guard lock(mutex);
            wishes.push_back(wish);
            if (!wish) return std::string("Failed to disable unit: Access denied");
            return std::nullopt;
        };
        platform.rawSize = [&]() -> std::int64_t {
            if (QThread::currentThread() == main) offMain = false;
            return 2'400'000;
        };
        BackupSettingsStore store(context.settings, platform);
        QVERIFY(store.backgroundArchive());
        QCOMPARE(store.rawSize(), qint64(-1));

        store.refresh();
        store.waitForWork();
        QTRY_COMPARE(store.rawSize(), qint64(2'400'000));
        QVERIFY(store.rawText().endsWith(NumberFormat::dataSize(2'400'000) + "."));

        store.setBackgroundArchive(true);
        store.waitForWork();
        QTRY_COMPARE(store.status(), AgentStatus::Enabled);
        QVERIFY(store.problem().isEmpty());

        // Switching off fails: the wish stays stored, the failure shows in red.
        store.setBackgroundArchive(false);
        store.waitForWork();
        QTRY_VERIFY(!store.problem().isEmpty());
        QVERIFY(store.statusText().endsWith(QLatin1String("Failed to disable unit: Access denied")));
        QVERIFY(store.statusIsWarning());
        test::settleWrites();
        QCOMPARE(SettingsFile::standard().boolean(settings::backgroundArchive), std::optional<bool>(false));
        QCOMPARE(wishes, (std::vector<bool>{true, false}));
        QVERIFY(offMain);
    }

    void theLastRunComesFromTheArchivingPass() {
        test::StoreContext context;
        BackupSettingsStore::Platform platform;
        platform.probe = [] { return Agent{true, AgentStatus::Enabled, {}}; };
        platform.apply = [](bool) { return std::nullopt; };
        platform.rawSize = [] { return std::int64_t(0); };
        BackupSettingsStore store(context.settings, platform);
        store.refresh();
        store.waitForWork();
        QTRY_COMPARE(store.status(), AgentStatus::Enabled);
        QVERIFY(!store.statusText().contains(QLatin1String("Letzter Lauf")));

        // The pass writes its end as seconds since 2001-01-01 (here 2026-12-17 08:05 UTC).
        QSignalSpy changed(&store, &BackupSettingsStore::statusChanged);
        SettingsFile::standard().setNumber(settings::backgroundArchiveLastRun, 819187500.0);
        context.settings.refresh();
        QVERIFY(changed.wait(10000));
        const QString when = BackupSettingsStore::lastRunText(
            QDateTime(QDate(2026, 12, 17), QTime(8, 5), Qt::UTC), DateFormat::locale());
        QVERIFY2(store.statusText().endsWith(" " + when), qPrintable(store.statusText()));
    }

    void connectionTestThroughTheProgram_data() {
        QTest::addColumn<QString>("path");  // "fake": the fake program; "path": none set, the fake on PATH; empty: none anywhere
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("expected");
        QTest::newRow("answer") << "fake" << "result" << "✓ Ich bin erreichbar.";
        QTest::newRow("program failing") << "fake" << "error"
                                         << "✗ Claude Code meldet einen Fehler: Kontingent erschöpft";
        QTest::newRow("no program set, one on PATH") << "path" << "result" << "✓ Ich bin erreichbar.";
        QTest::newRow("no program set, none found")
            << "" << "result"
            << "✗ Die Claude-Code-CLI wurde nicht gefunden. Pfad in den Einstellungen prüfen oder auf "
               "API-Schlüssel umstellen.";
    }

    void connectionTestThroughTheProgram() {
        QFETCH(QString, path);
        QFETCH(QString, scenario);
        QFETCH(QString, expected);
        if (path != "fake") {
            for (const char* p : {"/opt/homebrew/bin/claude", "/usr/local/bin/claude"})
                if (QFile::exists(p)) QSKIP("a claude program is installed on this machine");
        }
        // The search path holds the fake program or nothing at all.
        const auto bin = dir_->path() / (path == "path" ? "bin-with-claude" : "bin-empty");
        std::filesystem::create_directories(bin);
        if (path == "path" && !std::filesystem::exists(bin / "claude"))
            std::filesystem::create_symlink(test::fakeClaudePath(), bin / "claude");
        std::filesystem::remove(dir_->path() / "record.json");
        test::ScopedEnv env({{"FAKE_CLAUDE_SCENARIO", scenario.toStdString()},
                             {"FAKE_CLAUDE_RESULT", "Ich bin erreichbar."},
                             {"FAKE_CLAUDE_RECORD", (dir_->path() / "record.json").string()},
                             {"PATH", bin.string()}});
        test::StoreContext context;
        ClaudeSettingsStore store(context.settings, context.errors);
        store.setBackend(Settings::Backend::Cli);
        store.setModel(Settings::Model::Haiku);
        store.setCliPath(path == "fake" ? QString::fromStdString(test::fakeClaudePath().string()) : QString());
        QCOMPARE(runConnectionTest(store), expected);
        QVERIFY(!store.testing());
        if (path != "") {
            const std::string record = test::readFile(dir_->path() / "record.json");
            QVERIFY(record.find("claude-haiku-5-5") != std::string::npos);
            QVERIFY(record.find("Bestätige kurz, dass du erreichbar bist.") != std::string::npos);
        }
    }

    // A result speaks of the way it tested: choosing another way clears it, and a test still
    // running when the way changes reports nothing.
    void anotherWayStartsWithoutAResult() {
        test::ScopedEnv env({{"FAKE_CLAUDE_SCENARIO", "result"}, {"FAKE_CLAUDE_RESULT", "Ich bin erreichbar."}});
        test::StoreContext context;
        ClaudeSettingsStore store(context.settings, context.errors);
        store.setBackend(Settings::Backend::Cli);
        store.setCliPath(QString::fromStdString(test::fakeClaudePath().string()));
        QCOMPARE(runConnectionTest(store), "✓ Ich bin erreichbar.");
        store.setBackend(Settings::Backend::Api);
        QCOMPARE(store.testResult(), QString());

        store.setBackend(Settings::Backend::Cli);
        QSignalSpy done(&store, &ClaudeSettingsStore::testingChanged);
        store.test();
        store.setBackend(Settings::Backend::Api);  // before the answer can arrive
        while (store.testing()) QVERIFY(done.wait(60000));
        QCOMPARE(store.testResult(), QString());
        store.setBackend(Settings::Backend::Cli);
        QCOMPARE(runConnectionTest(store), "✓ Ich bin erreichbar.");
    }

    // A result speaks of what it tested: the model, and the program of the program's way or the
    // key and the server of the API's. Changing one of them clears the result, and a test still
    // running when it changes reports nothing; what the test did not use leaves it.
    void aChangeOfWhatWasTestedClearsTheResult_data() {
        QTest::addColumn<Settings::Backend>("backend");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("clears");
        using B = Settings::Backend;
        QTest::newRow("program: model") << B::Cli << "model" << true;
        QTest::newRow("program: program") << B::Cli << "program" << true;
        QTest::newRow("program: key") << B::Cli << "key" << false;
        QTest::newRow("program: server") << B::Cli << "server" << false;
        QTest::newRow("API: model") << B::Api << "model" << true;
        QTest::newRow("API: key") << B::Api << "key" << true;
        QTest::newRow("API: server") << B::Api << "server" << true;
        QTest::newRow("API: program") << B::Api << "program" << false;
    }

    void aChangeOfWhatWasTestedClearsTheResult() {
        QFETCH(Settings::Backend, backend);
        QFETCH(QString, change);
        QFETCH(bool, clears);
        // Without a keyring the API's test ends at once for want of a key: a result all the same.
        test::ScopedEnv env({{"FAKE_CLAUDE_SCENARIO", "result"},
                             {"FAKE_CLAUDE_RESULT", "Ich bin erreichbar."},
                             {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                             {"XDG_RUNTIME_DIR", (dir_->path() / "no-runtime").string()}});
        test::StoreContext context;
        ClaudeSettingsStore store(context.settings, context.errors);
        store.setBackend(backend);
        store.setModel(Settings::Model::Opus);
        store.setCliPath(QString::fromStdString(test::fakeClaudePath().string()));
        int round = 0;
        const auto makeChange = [&] {
            ++round;
            if (change == "model") {
                store.setModel(round % 2 ? Settings::Model::Sonnet : Settings::Model::Opus);
            } else if (change == "program") {
                store.setCliPath(QString::fromStdString(test::fakeClaudePath().string()) + (round % 2 ? "/" : ""));
            } else if (change == "key") {
                store.setApiKey(QStringLiteral("sk-ant-%1").arg(round));
            } else {
                QSignalSpy changed(&context.settings, &Settings::apiBaseURLChanged);
                SettingsFile::standard().setString(settings::apiBaseURL,
                                                   "http://127.0.0.1:" + std::to_string(9000 + round) + "/");
                context.settings.refresh();
                QVERIFY(changed.wait(10000));
            }
        };
        const QString result = runConnectionTest(store);
        QVERIFY(!result.isEmpty());
        makeChange();
        QCOMPARE(store.testResult(), clears ? QString() : result);

        // Changed while the test runs, before its answer can arrive.
        QSignalSpy done(&store, &ClaudeSettingsStore::testingChanged);
        store.test();
        makeChange();
        while (store.testing()) QVERIFY(done.wait(60000));
        QCOMPARE(store.testResult(), clears ? QString() : result);
    }

    void theProgramPlaceholderIsTheOneFound() {
        test::StoreContext context;
        ClaudeSettingsStore store(context.settings, context.errors);
        store.waitForKeyWork();
        QCoreApplication::processEvents();
        // The isolated home has no program in any of the usual places.
        if (!QFile::exists("/opt/homebrew/bin/claude") && !QFile::exists("/usr/local/bin/claude"))
            QCOMPARE(store.cliPlaceholder(), ClaudeSettingsStore::fallbackPlaceholder());
        const auto local = dir_->path() / "home" / ".local" / "bin" / "claude";
        std::filesystem::create_directories(local.parent_path());
        std::filesystem::copy_file(test::fakeClaudePath(), local, std::filesystem::copy_options::overwrite_existing);
        if (QFile::exists("/opt/homebrew/bin/claude") || QFile::exists("/usr/local/bin/claude")) return;
        ClaudeSettingsStore again(context.settings, context.errors);
        QSignalSpy found(&again, &ClaudeSettingsStore::cliPlaceholderChanged);
        QVERIFY(found.wait(10000));
        QCOMPARE(again.cliPlaceholder(), QString::fromStdString(local.string()));
        std::filesystem::remove(local);
    }

    // Without a session bus nothing can be stored: the field must not pretend it was, and the
    // user hears why.
    void aKeyThatCannotBeStoredIsNotShownAsStored() {
        test::ScopedEnv env({{"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                             {"XDG_RUNTIME_DIR", (dir_->path() / "no-runtime").string()}});
        test::StoreContext context;
        ClaudeSettingsStore store(context.settings, context.errors);
        store.waitForKeyWork();
        QCoreApplication::processEvents();
        QSignalSpy problem(&store, &ClaudeSettingsStore::apiKeyProblemChanged);
        store.setApiKey(QStringLiteral("sk-ant-nirgends"));
        store.waitForKeyWork();
        QTRY_COMPARE(problem.count(), 1);
        QVERIFY(!store.apiKeyStored());
        const QString reason = QString::fromUtf8("Kein Schlüsselbund erreichbar: Es gibt keine D-Bus-Sitzung.");
        QCOMPARE(store.apiKeyProblem(), reason);
        QCOMPARE(context.errors.current(), QString::fromUtf8("Der API-Schlüssel wurde nicht gespeichert. ") + reason);

        // While the settings window is open it says so itself: the main window hears nothing.
        context.errors.dismiss();
        store.setWindowOpen(true);
        store.setApiKey(QStringLiteral("sk-ant-wieder-nirgends"));
        store.waitForKeyWork();
        QCoreApplication::processEvents();
        QCOMPARE(store.apiKeyProblem(), reason);
        QCOMPARE(context.errors.current(), QString());
    }

    // No keyring yet: the first keystroke's write asks the keyring to make one, and the keys
    // typed while its prompt is open wait behind it. The user's cancel ends the attempt: what
    // was typed meanwhile is not written, so no second prompt follows; the next change of the
    // field is a new attempt. (The stand-in service of its own bus: the last slot to use a bus
    // in this run, as a process keeps the session bus it first reached.)
    void aDismissedKeyringPromptIsAskedOnce() {
        if (inKeyringSession()) QSKIP("runs in the plain run, with a stand-in Secret Service");
        test::PrivateSecretService secrets(dir_->path() / "secrets");
        QVERIFY2(secrets.ready(), "dbus-daemon and fake_secret_service must start");
        secrets.behave("create-hold");
        test::StoreContext context;
        ClaudeSettingsStore store(context.settings, context.errors);
        store.setWindowOpen(true);
        store.waitForKeyWork();
        QCoreApplication::processEvents();

        const QString key = QStringLiteral("sk-ant-neu");
        store.setApiKey(key.left(1));
        QTRY_COMPARE_WITH_TIMEOUT(secrets.prompts(), 1, 30000);
        for (int n = 2; n <= key.size(); ++n) store.setApiKey(key.left(n));
        secrets.behave("create-dismiss");  // the user presses "Cancel"
        store.waitForKeyWork();
        QTRY_COMPARE(store.apiKeyProblem(), QStringLiteral("Die Abfrage des Schlüsselbunds wurde abgebrochen."));
        QCOMPARE(secrets.prompts(), 1);
        QVERIFY(!store.apiKeyStored());

        store.setApiKey(key + QLatin1Char('x'));
        store.waitForKeyWork();
        QCOMPARE(secrets.prompts(), 2);
    }

    // The slots below need the private Secret Service (tests/cmake/keychain_settings.cmake).

    void theKeyGoesToTheSecretStoreOnly() {
        if (!inKeyringSession()) QSKIP("runs inside the private Secret Service");
        test::StoreContext context;
        ClaudeSettingsStore store(context.settings, context.errors);
        store.waitForKeyWork();
        QCoreApplication::processEvents();
        QVERIFY(!store.apiKeyStored());

        // Typed one keystroke at a time: the store ends with the whole text.
        const QString key = QStringLiteral("sk-ant-test-Schlüssel-0123456789");
        for (int n = 1; n <= key.size(); ++n) store.setApiKey(key.left(n));
        store.waitForKeyWork();
        QTRY_VERIFY(store.apiKeyStored());
        QCOMPARE(Keychain::read(Keychain::apiKeyAccount, Keychain::appService), std::optional(key.toStdString()));
        test::settleWrites();
        QVERIFY(settingsFileText().find("sk-ant") == std::string::npos);

        // Emptying the field removes the item.
        store.setApiKey(QString());
        store.waitForKeyWork();
        QTRY_VERIFY(!store.apiKeyStored());
        QCOMPARE(Keychain::read(Keychain::apiKeyAccount, Keychain::appService), std::nullopt);
    }

    void connectionTestThroughTheAPI() {
        if (!inKeyringSession()) QSKIP("runs inside the private Secret Service");
        using S = test::LoopbackServer;
        S server;
        SettingsFile::standard().setString(settings::apiBaseURL, server.baseURL());
        test::StoreContext context;
        ClaudeSettingsStore store(context.settings, context.errors);
        store.setBackend(Settings::Backend::Api);

        // No key: no request is sent.
        store.setApiKey(QString());
        QCOMPARE(runConnectionTest(store), "✗ Kein API-Schlüssel hinterlegt (Einstellungen → Claude).");
        QVERIFY(server.requests().empty());

        // The key typed just before the press is the one sent.
        store.setApiKey(QStringLiteral("sk-ant-richtig"));
        server.respond({200, "text/event-stream",
                        {S::event("message_start", R"({"type":"message_start","message":{"id":"m","content":[]}})"),
                         S::textDelta("Ich bin da."),
                         S::event("message_stop", R"({"type":"message_stop"})")}});
        QCOMPARE(runConnectionTest(store), "✓ Ich bin da.");
        const auto requests = server.requests();
        QCOMPARE(requests.size(), std::size_t(1));
        bool keySent = false;
        for (const auto& [name, value] : requests.front().headers)
            if (QString::fromStdString(name).compare("x-api-key", Qt::CaseInsensitive) == 0) keySent = value == "sk-ant-richtig";
        QVERIFY(keySent);

        store.setApiKey(QStringLiteral("sk-ant-falsch"));
        server.respond({401, "application/json",
                        {R"({"type":"error","error":{"type":"authentication_error","message":"invalid x-api-key"}})"}});
        const QString result = runConnectionTest(store);
        QVERIFY2(result.startsWith("✗ API-Fehler: ") && result.contains("invalid x-api-key"), qPrintable(result));
        test::settleWrites();
        QVERIFY(settingsFileText().find("sk-ant") == std::string::npos);
    }
};

QTEST_GUILESS_MAIN(SettingsTabsTest)
#include "SettingsTabsTest.moc"
