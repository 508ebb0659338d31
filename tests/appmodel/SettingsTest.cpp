/*
 * Checks Settings, which holds the user's preferences in memory, against a real JSON file in a
 * temporary directory. Most tests put three objects together: a SettingsFile for raw access to the
 * keys, an ErrorQueue that collects messages, and a Settings built on both. They then compare
 * getters, change signals and what the file contains. Reads and writes of the file run as jobs of
 * a shared writer, so a test calls settleWrites() before it looks at their result, or captures the
 * jobs and runs them itself.
 */
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

#include <optional>
#include <thread>

#include "StoreContext.h"
#include "TestSupport.h"
#include "platform/SettingsFile.h"
#include "stores/ErrorQueue.h"
#include "stores/OwnFileWriter.h"
#include "stores/Settings.h"

using namespace brinquell;

class SettingsTest : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init(), which QTest calls before each test function, can put a new
    // directory in place of the last.
    std::unique_ptr<test::TempDir> dir_;
    // Only builds the path and creates nothing. A local SettingsFile named file hides this method,
    // so tests that declare one must write this->file().
    std::filesystem::path file() const { return dir_->path() / "brinquell" / "settings.json"; }

private slots:
    void init() { dir_ = std::make_unique<test::TempDir>(); }

    // Settings that cannot be read or decoded, or are far too large to be real, are the user's:
    // the window says so at start and writes nothing over them.
    void damagedSettingsAreReportedAndNotWrittenOver() {
        std::filesystem::create_directories(file().parent_path());
        // Sparse, so it takes no room on the disk; a window that read it would hold all of it.
        const std::uintmax_t huge = std::uintmax_t{8} << 30;
        const std::string broken = "{ kein JSON";
        // Two rounds: 11 bytes of broken text, then valid JSON stretched to 8 GiB (8 shifted left
        // by 30 bits). The second one starts with serifFont set to true, so a reader that trusted
        // the beginning of the file would fail the check on serifFont() below.
        for (const std::uintmax_t size : {std::uintmax_t{broken.size()}, huge}) {
            test::writeFile(file(), size == huge ? "{\"serifFont\": true}" : broken);
            std::filesystem::resize_file(file(), size);
            SettingsFile file(this->file());
            ErrorQueue errors;
            Settings s(file, errors);
            QVERIFY(!s.serifFont());
            std::optional<std::filesystem::path> aside;
            // The rest of the name after the prefix is not known here, so the folder is searched.
            // rfind with position 0 matches at the start of the name only.
            for (const auto& e : std::filesystem::directory_iterator(this->file().parent_path()))
                if (e.path().filename().string().rfind("settings.json.unreadable-", 0) == 0) aside = e.path();
            QVERIFY(aside);
            QCOMPARE(std::filesystem::file_size(*aside), size);
            // The content is compared for the small file only, as reading the other would load 8
            // GiB into memory.
            if (size != huge) QCOMPARE(test::readFile(*aside), broken);
            QCOMPARE(errors.current(), setAsideMessage(this->file(), *aside));
            // Without this the next round could find two files with the prefix and pick the wrong
            // one.
            std::filesystem::remove(*aside);
        }
        {
            // Valid JSON this time, made unreadable by its mode alone.
            const std::string kept = "{\"serifFont\": true}";
            test::writeFile(file(), kept);
            ::chmod(file().c_str(), 0);
            SettingsFile file(this->file());
            ErrorQueue errors;
            {
                // A process with root's rights can read a file in spite of mode 0, so the test
                // goes on only if the modes take effect. The inner block destroys Settings and
                // then hold before the mode is restored.
                test::FileModesHold hold;
                if (!hold.active()) QSKIP("file modes cannot be made to hold here");
                Settings s(file, errors);
            }
            ::chmod(this->file().c_str(), 0600);
            QVERIFY(errors.current().contains(QString::fromStdString(this->file().string())));
            QVERIFY(errors.current().contains(QString::fromUtf8("lässt sich nicht lesen")));
            // A file that merely may not be read stays at its own path, unlike the damaged ones
            // above, which were moved aside.
            QCOMPARE(test::readFile(this->file()), kept);
        }
    }

    void absentKeysReadAsTheirDefaults() {
        SettingsFile file(this->file());
        ErrorQueue errors;
        Settings s(file, errors);
        QCOMPARE(s.fontSize(), 15.5);
        QVERIFY(!s.serifFont());
        QVERIFY(s.showActivity());
        QVERIFY(!s.showThinking());
        QVERIFY(s.showAutomated());
        QVERIFY(s.backgroundArchive());
        // A run that never took place reads as an invalid QDateTime, so callers must ask isValid()
        // before they use it.
        QVERIFY(!s.backgroundArchiveLastRun().isValid());
        QCOMPARE(s.rawBackupMode(), Settings::RawBackupMode::All);
        QCOMPARE(s.aiBackend(), Settings::Backend::Cli);
        QCOMPARE(s.aiModel(), Settings::Model::Opus);
        QVERIFY(s.cliPath().isEmpty());
        QVERIFY(!s.whatsNew20Shown());
        QVERIFY(s.appleLanguages().isEmpty());

        // These values go past Settings straight into the file. This one differs from the accepted
        // "beforeDeletion" only in its first letter, and the default is kept.
        file.setString("rawBackupMode", "BeforeDeletion");  // raw values match exactly
        file.setString("aiBackend", "API");
        file.setString("aiModel", "claude-opus-1");
        // A number out of range is cut to the limit and not replaced by the default: 33 reads as
        // 20.0, not as 15.5.
        file.setNumber("fontSize", 33);
        file.setString("showAutomated", "yes");  // not a Boolean
        // refresh() only queues the read, so the getters are checked after settleWrites().
        s.refresh();
        test::settleWrites();
        QCOMPARE(s.rawBackupMode(), Settings::RawBackupMode::All);
        QCOMPARE(s.aiBackend(), Settings::Backend::Cli);
        QCOMPARE(s.aiModel(), Settings::Model::Opus);
        QCOMPARE(s.fontSize(), 20.0);
        QVERIFY(s.showAutomated());
    }

    void kindsAreWrittenAsTheCoreReadsThem() {
        SettingsFile file(this->file());
        ErrorQueue errors;
        Settings s(file, errors);
        s.setRawBackupMode(Settings::RawBackupMode::BeforeDeletion);
        s.setAiBackend(Settings::Backend::Api);
        s.setAiModel(Settings::Model::Haiku);
        test::settleWrites();
        QCOMPARE(file.string("rawBackupMode"), std::optional<std::string>("beforeDeletion"));
        // Settings and the core have separate enums joined only by the stored text. Parsing that
        // text with the core's own functions shows a spelling that has changed on one side.
        QCOMPARE(RawBackup::fromRawValue(*file.string("rawBackupMode")), RawBackup::Mode::beforeDeletion);
        QCOMPARE(aiBackendFromRawValue(*file.string("aiBackend")), AIBackend::api);
        QCOMPARE(aiModelFromRawValue(*file.string("aiModel")), AIModel::haiku);
        // Goes through Qt's property system, which finds the property by name and must convert its
        // value back to the enum.
        QCOMPARE(s.property("aiModel").value<Settings::Model>(), Settings::Model::Haiku);
    }

    void eachKeyHasItsOwnSignal() {
        SettingsFile file(this->file());
        ErrorQueue errors;
        Settings s(file, errors);
        QSignalSpy size(&s, &Settings::fontSizeChanged);
        QSignalSpy serif(&s, &Settings::serifFontChanged);
        QSignalSpy languages(&s, &Settings::appleLanguagesChanged);

        // 16.3 is 0.2 below 16.5 and 0.3 above 16.0, so it becomes 16.5. The next call with 16.5
        // therefore counts as unchanged.
        s.setFontSize(16.3);  // rounded to a half step
        QCOMPARE(size.count(), 1);
        QCOMPARE(s.fontSize(), 16.5);
        s.setFontSize(16.5);
        QCOMPARE(size.count(), 1);  // unchanged: no signal
        QCOMPARE(serif.count(), 0);
        test::settleWrites();
        QCOMPARE(file.number("fontSize"), 16.5);

        s.setAppleLanguages({QStringLiteral("en")});
        QCOMPARE(languages.count(), 1);
        test::settleWrites();
        QCOMPARE(file.stringList("AppleLanguages"), std::optional(std::vector<std::string>{"en"}));
        // An empty list removes the key instead of storing an empty array.
        s.setAppleLanguages({});
        QCOMPARE(languages.count(), 2);
        test::settleWrites();
        QVERIFY(!file.contains("AppleLanguages"));
        QCOMPARE(size.count(), 1);  // the file's own events announce nothing new
    }

    void aChangeIsTakenAtOnceAndWrittenByTheWriter() {
        SettingsFile file(this->file());
        ErrorQueue errors;
        Settings s(file, errors);
        std::vector<std::function<void()>> held;
        // Jobs are collected here instead of being run. The lambda refers to held, so the dispatch
        // must be reset before held goes out of scope.
        ownFileWriter().setDispatchForTesting([&](std::function<void()> job) { held.push_back(std::move(job)); });
        QSignalSpy thinking(&s, &Settings::showThinkingChanged);
        s.setShowThinking(true);
        s.setCliPath(QStringLiteral("/opt/claude"));
        // The caller goes on with the new value; the file is not touched on its thread.
        QVERIFY(s.showThinking());
        // The signal is sent inside the setter, before any job has run.
        QCOMPARE(thinking.count(), 1);
        QVERIFY(!file.contains("showThinking"));
        ownFileWriter().setDispatchForTesting({});
        QCOMPARE(held.size(), std::size_t(1));  // one writer run takes both, in order
        // Runs the captured job on another thread; after join() its work on the file is complete.
        std::thread writer(held.front());
        writer.join();
        // Delivers events queued for this thread, so that lastError() is checked after them.
        QCoreApplication::processEvents();
        QCOMPARE(file.boolean("showThinking"), std::optional(true));
        QCOMPARE(file.string("cliPath"), std::optional<std::string>("/opt/claude"));
        QVERIFY(s.lastError().isEmpty());
    }

    void aReadQueuedBeforeAChangeDoesNotUndoIt() {
        SettingsFile file(this->file());
        // The stored false contradicts the later change, so taking over the old read would be
        // visible.
        file.setBool("showThinking", false);
        ErrorQueue errors;
        Settings s(file, errors);
        std::vector<std::function<void()>> held;
        ownFileWriter().setDispatchForTesting([&](std::function<void()> job) { held.push_back(std::move(job)); });
        QSignalSpy thinking(&s, &Settings::showThinkingChanged);
        s.refresh();               // reads the file as it was …
        s.setShowThinking(true);   // … before this change is written
        ownFileWriter().setDispatchForTesting({});
        // The read and the write share one run: the read still finds false, then true is written.
        QCOMPARE(held.size(), std::size_t(1));
        std::thread writer(held.front());
        writer.join();
        QCoreApplication::processEvents();
        QVERIFY(s.showThinking());
        // A second signal would mean that the value had gone back to false in between.
        QCOMPARE(thinking.count(), 1);
        QCOMPARE(file.boolean("showThinking"), std::optional(true));
    }

    // Assigning the value a key already has writes nothing: a value another writer put into
    // the file meanwhile stays until it is read.
    void anUnchangedValueIsNotWrittenAgain() {
        SettingsFile file(this->file());
        ErrorQueue errors;
        Settings s(file, errors);
        s.setFontSize(17);
        s.setShowThinking(true);
        s.setCliPath(QStringLiteral("/opt/claude"));
        test::settleWrites();
        // Written past Settings, which still holds 17, true and "/opt/claude". The setters below
        // compare with those held values, not with the file.
        file.setNumber("fontSize", 13);
        file.setBool("showThinking", false);
        file.setString("cliPath", "/elsewhere");

        s.setFontSize(17);
        s.setShowThinking(true);
        s.setCliPath(QStringLiteral("/opt/claude"));
        test::settleWrites();
        QCOMPARE(file.number("fontSize"), std::optional(13.0));
        QCOMPARE(file.boolean("showThinking"), std::optional(false));
        QCOMPARE(file.string("cliPath"), std::optional<std::string>("/elsewhere"));
    }

    // While a control is dragged every step is announced, and the file takes the last one once.
    void aHeldKeyIsWrittenOnceWithItsLastValue() {
        SettingsFile file(this->file());
        ErrorQueue errors;
        Settings s(file, errors);
        QSignalSpy size(&s, &Settings::fontSizeChanged);
        s.holdWrites();
        // Starting from the default 15.5, each step is a real change, hence three signals.
        for (double step : {16.0, 16.5, 17.0}) s.setFontSize(step);
        QCOMPARE(size.count(), 3);
        test::settleWrites();
        // The writer has settled, so the key is missing because it is held, not because a write is
        // late.
        QVERIFY(!file.contains("fontSize"));
        // A read of the file meanwhile does not take the held value back.
        s.refresh();
        test::settleWrites();
        QCOMPARE(s.fontSize(), 17.0);

        // Queues the held key with its present value; 16.0 and 16.5 never reach the file.
        s.releaseWrites();
        test::settleWrites();
        QCOMPARE(file.number("fontSize"), std::optional(17.0));
        // The next change is written at once again.
        s.setFontSize(12);
        test::settleWrites();
        QCOMPARE(file.number("fontSize"), std::optional(12.0));
    }

    void aFailedWriteKeepsTheValueAndSaysSo() {
        SettingsFile file(this->file());
        ErrorQueue errors;
        Settings s(file, errors);
        // Made after Settings has loaded, so only the writes meet the folder and fail.
        std::filesystem::create_directories(this->file());  // a folder where the file belongs
        QSignalSpy failed(&s, &Settings::lastErrorChanged);
        s.setShowThinking(true);
        s.setFontSize(18);
        test::settleWrites();
        QCOMPARE(failed.count(), 1);
        QVERIFY(s.lastError().contains(QString::fromStdString(this->file().string())));
        QCOMPARE(errors.current(), s.lastError());  // reported once for both writes
        errors.dismiss();
        QVERIFY(errors.current().isEmpty());

        // Reading the file again does not take the value back.
        s.refresh();
        test::settleWrites();
        QVERIFY(s.showThinking());
        QCOMPARE(s.fontSize(), 18.0);

        std::filesystem::remove(this->file());
        // true is already the held value and would normally not be written again. After a failed
        // write the same value is accepted for another try.
        s.setShowThinking(true);  // the next write that works clears the error
        test::settleWrites();
        QVERIFY(s.lastError().isEmpty());
        QCOMPARE(file.boolean("showThinking"), std::optional(true));
    }

    void followsAChangeMadeElsewhere() {
        SettingsFile mine(this->file());
        mine.setBool("showThinking", false);
        ErrorQueue errors;
        Settings s(mine, errors);
        QSignalSpy thinking(&s, &Settings::showThinkingChanged);
        QSignalSpy model(&s, &Settings::aiModelChanged);
        QSignalSpy size(&s, &Settings::fontSizeChanged);

        // Another writer of the same file shares nothing with this one but the file.
        SettingsFile other(this->file());
        other.setBool("showThinking", true);
        other.setString("aiModel", "claude-haiku-5-5");

        // Runs the event loop until both signals have arrived, since the two keys are written
        // separately and may be noticed separately.
        QTRY_VERIFY(thinking.count() == 1 && model.count() == 1);
        QVERIFY(s.showThinking());
        QCOMPARE(s.aiModel(), Settings::Model::Haiku);
        QCOMPARE(size.count(), 0);
    }

    void theArchivingPassReportsItsRun() {
        // The real pass, as the login agent starts it, in a throw-away home.
        test::isolateEnvironment(dir_->path() / "pass");
        SettingsFile file(SettingsFile::standardPath());
        ErrorQueue errors;
        Settings s(file, errors);
        QVERIFY(!s.backgroundArchiveLastRun().isValid());
        QSignalSpy ran(&s, &Settings::backgroundArchiveLastRunChanged);
        // The second of margin allows for a time stored without fractions: a run at 12:00:00.7
        // saved as 12:00:00 would otherwise seem to lie before the start.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        const auto pass = test::runProcess({test::brinquellExe().string(), "--archive"});
        QCOMPARE(pass.status, 0);
        // The other process wrote the time, so it reaches Settings through the event loop only.
        QTRY_COMPARE(ran.count(), 1);
        QVERIFY(s.backgroundArchiveLastRun() >= before);
        QVERIFY(s.backgroundArchiveLastRun() <= QDateTime::currentDateTimeUtc());
    }
};

// Creates a QCoreApplication without a GUI, which the event loop and the queued events need.
QTEST_GUILESS_MAIN(SettingsTest)
#include "SettingsTest.moc"
