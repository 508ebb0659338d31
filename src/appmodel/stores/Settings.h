#pragma once

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "archive/RawBackup.h"
#include "claude/AIBackend.h"
#include "claude/AIModel.h"

namespace brinquell {

class ErrorQueue;
class SettingsFile;

// The settings as the window reads and writes them, and the window's only writer of the
// settings file: one typed property per key with its own change signal. A change is taken in
// memory and announced at once; the file is written off the main thread by the own-file writer,
// in the order of the changes. Assigning the value a key already has writes nothing, except for
// the two keys documented below. A write that fails keeps the value in memory, sets lastError and
// reports to the error queue. Changes made by another process (the archiving pass, the
// command-line tool) are picked up from the file and announced the same way.
class Settings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool serifFont READ serifFont WRITE setSerifFont NOTIFY serifFontChanged)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(bool showActivity READ showActivity WRITE setShowActivity NOTIFY showActivityChanged)
    Q_PROPERTY(bool showThinking READ showThinking WRITE setShowThinking NOTIFY showThinkingChanged)
    Q_PROPERTY(QString codeProjectsPath READ codeProjectsPath WRITE setCodeProjectsPath NOTIFY codeProjectsPathChanged)
    Q_PROPERTY(bool showAutomated READ showAutomated WRITE setShowAutomated NOTIFY showAutomatedChanged)
    Q_PROPERTY(QString activeCollection READ activeCollection NOTIFY activeCollectionChanged)
    Q_PROPERTY(bool backgroundArchive READ backgroundArchive WRITE setBackgroundArchive NOTIFY backgroundArchiveChanged)
    Q_PROPERTY(QDateTime backgroundArchiveLastRun READ backgroundArchiveLastRun NOTIFY backgroundArchiveLastRunChanged)
    Q_PROPERTY(RawBackupMode rawBackupMode READ rawBackupMode WRITE setRawBackupMode NOTIFY rawBackupModeChanged)
    Q_PROPERTY(Backend aiBackend READ aiBackend WRITE setAiBackend NOTIFY aiBackendChanged)
    Q_PROPERTY(Model aiModel READ aiModel WRITE setAiModel NOTIFY aiModelChanged)
    Q_PROPERTY(QString cliPath READ cliPath WRITE setCliPath NOTIFY cliPathChanged)
    Q_PROPERTY(QString apiBaseURL READ apiBaseURL NOTIFY apiBaseURLChanged)
    Q_PROPERTY(bool whatsNew20Shown READ whatsNew20Shown WRITE setWhatsNew20Shown NOTIFY whatsNew20ShownChanged)
    Q_PROPERTY(QStringList appleLanguages READ appleLanguages WRITE setAppleLanguages NOTIFY appleLanguagesChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)

public:
    // The core's kinds as QML switches on them; the values are the core's own.
    enum class RawBackupMode {
        All = int(RawBackup::Mode::all),
        BeforeDeletion = int(RawBackup::Mode::beforeDeletion),
        Off = int(RawBackup::Mode::off),
    };
    Q_ENUM(RawBackupMode)
    enum class Backend { Cli = int(AIBackend::cli), Api = int(AIBackend::api) };
    Q_ENUM(Backend)
    enum class Model { Opus = int(AIModel::opus), Sonnet = int(AIModel::sonnet), Haiku = int(AIModel::haiku) };
    Q_ENUM(Model)

    static constexpr double kDefaultFontSize = 15.5;
    static constexpr double kMinFontSize = 12.0;
    static constexpr double kMaxFontSize = 20.0;

    // Over `file` (the standard settings file in the program); failed writes go to `errors`.
    Settings(SettingsFile& file, ErrorQueue& errors, QObject* parent = nullptr);
    // Waits for the writes still queued.
    ~Settings() override;

    bool serifFont() const;
    void setSerifFont(bool value);
    // Between 12 and 20 in steps of 0.5; 15.5 when absent or not a number.
    double fontSize() const;
    void setFontSize(double value);
    bool showActivity() const;
    void setShowActivity(bool value);
    bool showThinking() const;
    void setShowThinking(bool value);
    QString codeProjectsPath() const;
    void setCodeProjectsPath(const QString& value);
    // True when absent or not a Boolean. Every assignment writes, also of an unchanged value.
    bool showAutomated() const;
    void setShowAutomated(bool value);
    // Empty when absent. Every assignment writes; an empty id removes the key.
    QString activeCollection() const;
    void setActiveCollection(const QString& id);
    bool backgroundArchive() const;
    void setBackgroundArchive(bool value);
    // When the archiving pass last ended; invalid when it never ran. Written by the pass only.
    QDateTime backgroundArchiveLastRun() const;
    // `All` also for unrecognised values.
    RawBackupMode rawBackupMode() const;
    void setRawBackupMode(RawBackupMode value);
    Backend aiBackend() const;  // Cli unless the text is exactly the API's raw value
    void setAiBackend(Backend value);
    Model aiModel() const;  // Opus when absent or unrecognised
    void setAiModel(Model value);
    QString cliPath() const;
    void setCliPath(const QString& value);
    // The API's server when another than the public one is set; only ever set in the file.
    QString apiBaseURL() const;
    bool whatsNew20Shown() const;
    void setWhatsNew20Shown(bool value);
    QStringList appleLanguages() const;  // empty when absent
    void setAppleLanguages(const QStringList& value);  // empty removes the key

    // Why the last write failed; empty once a write has worked again.
    QString lastError() const { return lastError_; }

    // Re-reads the file (off the main thread) and announces every key whose value changed.
    Q_INVOKABLE void refresh();

    // While a control is dragged: changes go on being taken and announced at once, but each key
    // changed meanwhile is written once, with its last value, when the hold ends. Holds nest.
    Q_INVOKABLE void holdWrites();
    Q_INVOKABLE void releaseWrites();

signals:
    void serifFontChanged();
    void fontSizeChanged();
    void showActivityChanged();
    void showThinkingChanged();
    void codeProjectsPathChanged();
    void showAutomatedChanged();
    void activeCollectionChanged();
    void backgroundArchiveChanged();
    void backgroundArchiveLastRunChanged();
    void rawBackupModeChanged();
    void aiBackendChanged();
    void aiModelChanged();
    void cliPathChanged();
    void apiBaseURLChanged();
    void whatsNew20ShownChanged();
    void appleLanguagesChanged();
    void lastErrorChanged();

private:
    struct Entry {
        QVariant value;                   // as in memory; invalid for an absent key
        int pendingWrites = 0;            // writes posted and not yet landed
        std::optional<QVariant> shadowed; // the file's value while a failed write's value stands
    };
    using Values = std::map<std::string, QVariant, std::less<>>;

    QVariant value(std::string_view key) const;
    // Takes `value` (invalid: remove the key) in memory, announces a change, and writes it when
    // it changed (or always, with `always`).
    void store(std::string_view key, const QVariant& value, bool always = false);
    // Hands the key's value in memory to the writer.
    void post(const std::string& key);
    void written(const std::string& key, bool ok, const QVariant& inFile, bool unreadable);
    QString unreadableMessage() const;
    void adopt(const Values& values);
    void announce(std::string_view key);
    void setLastError(const QString& error);
    void watch();

    SettingsFile& file_;
    ErrorQueue& errors_;
    std::map<std::string, Entry, std::less<>> entries_;
    QString lastError_;
    int holds_ = 0;
    std::set<std::string, std::less<>> held_;  // keys changed during a hold
    QFileSystemWatcher watcher_;
    QTimer settle_;  // one refresh for a burst of file events
};

}  // namespace brinquell
