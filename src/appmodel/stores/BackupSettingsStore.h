#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/BackgroundService.h"
#include "stores/Settings.h"
#include "stores/WorkQueue.h"

namespace brinquell {

// The backup section of the settings: the wish for background archiving, what the user systemd
// manager says about the agent's timer, when the last pass ran, the raw backup mode and the
// space all raw copies take. Asking systemctl, switching the timer and summing the raw copies
// run off the main thread; a newer run replaces the result of an older one.
class BackupSettingsStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool backgroundArchive READ backgroundArchive WRITE setBackgroundArchive NOTIFY backgroundArchiveChanged)
    Q_PROPERTY(AgentStatus status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY statusChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    Q_PROPERTY(bool statusIsWarning READ statusIsWarning NOTIFY statusChanged)
    // False once systemctl said that no user systemd manager answers.
    Q_PROPERTY(bool userManagerReachable READ userManagerReachable NOTIFY statusChanged)
    Q_PROPERTY(Settings::RawBackupMode rawBackupMode READ rawBackupMode WRITE setRawBackupMode NOTIFY rawBackupModeChanged)
    Q_PROPERTY(qint64 rawSize READ rawSize NOTIFY rawSizeChanged)
    Q_PROPERTY(QString rawText READ rawText NOTIFY rawSizeChanged)

public:
    enum class AgentStatus {
        Enabled = int(BackgroundService::AgentStatus::enabled),
        NotInstalled = int(BackgroundService::AgentStatus::notInstalled),
        NoUserManager = int(BackgroundService::AgentStatus::noUserManager),
        Failed = int(BackgroundService::AgentStatus::failed),
    };
    Q_ENUM(AgentStatus)

    // What the platform tells about the agent.
    struct Agent {
        bool installed = true;  // the unit templates came with the program
        AgentStatus status = AgentStatus::NotInstalled;
        QString missingProgram;  // the program the written unit starts, when it is gone
    };
    // The calls into the platform, replaceable in tests; each runs off the main thread.
    struct Platform {
        std::function<Agent()> probe;
        std::function<std::optional<std::string>(bool wish)> apply;  // nothing, or the error text
        std::function<std::int64_t()> rawSize;                        // bytes of all raw copies
    };
    static Platform standardPlatform();

    explicit BackupSettingsStore(Settings& settings, QObject* parent = nullptr);
    BackupSettingsStore(Settings& settings, Platform platform, QObject* parent = nullptr);
    ~BackupSettingsStore() override;

    bool backgroundArchive() const;
    // Stores the wish, then brings the timer in line with it and asks for its status again.
    void setBackgroundArchive(bool wanted);
    AgentStatus status() const { return agent_.status; }
    QString problem() const { return problem_; }
    QString statusText() const;
    bool statusIsWarning() const;
    bool userManagerReachable() const { return agent_.status != AgentStatus::NoUserManager; }
    Settings::RawBackupMode rawBackupMode() const;
    void setRawBackupMode(Settings::RawBackupMode mode);
    qint64 rawSize() const { return rawSize_; }  // -1 until the first sum arrives
    QString rawText() const;

    // The section is shown: asks for the agent's status and sums the raw copies anew.
    Q_INVOKABLE void refresh();
    // Asks for the agent's status only.
    Q_INVOKABLE void probe();

    // The texts, for a given state (also what the tests check).
    static QString statusText(const Agent& agent, const QString& problem, const QDateTime& lastRun,
                              const QLocale& locale);
    static QString rawText(qint64 bytes, const QLocale& locale);
    static QString lastRunText(const QDateTime& lastRun, const QLocale& locale);

    // Tests: waits for the work posted so far; its results are then queued to this object.
    void waitForWork();

signals:
    void backgroundArchiveChanged();
    void statusChanged();
    void rawBackupModeChanged();
    void rawSizeChanged();

private:
    void setAgent(quint64 run, Agent agent);

    Settings& settings_;
    Platform platform_;
    Agent agent_;
    QString problem_;
    qint64 rawSize_ = -1;
    quint64 agentRun_ = 0;
    quint64 sizeRun_ = 0;
    WorkQueue agentWork_{WorkQueue::Order::serial};  // switching and asking systemctl, in order
    WorkQueue sizeWork_;
};

}  // namespace brinquell
