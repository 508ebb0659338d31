/*
 * Joins the stored backup settings with what background jobs learn about the timer and the raw
 * copies, and words both for the settings window. Jobs go to two queues, one for the agent and one
 * for the size, and hand their results back through queued calls, so the fields change only on
 * this object's thread. Each job carries the run number it was posted with, and a result whose
 * number is no longer the newest is dropped.
 */
#include "stores/BackupSettingsStore.h"

#include <QCoreApplication>
#include <QLocale>

#include "archive/RawBackup.h"
#include "theme/DateFormat.h"
#include "theme/NumberFormat.h"

namespace brinquell {

BackupSettingsStore::Platform BackupSettingsStore::standardPlatform() {
    Platform platform;
    platform.probe = [] {
        auto places = BackgroundService::standardPlaces();
        Agent agent;
        agent.installed = BackgroundService::templateDirectory(places).has_value();
        // The cast holds because the store's enumerators are defined from the platform's own
        // values; a new platform status needs its counterpart there.
        agent.status = AgentStatus(int(BackgroundService::status(places)));
        if (auto gone = BackgroundService::missingUnitProgram(places))
            agent.missingProgram = QString::fromStdString(gone->string());
        return agent;
    };
    platform.apply = [](bool wish) { return BackgroundService::apply(wish); };
    platform.rawSize = [] { return RawBackup::size(); };
    return platform;
}

BackupSettingsStore::BackupSettingsStore(Settings& settings, QObject* parent)
    : BackupSettingsStore(settings, standardPlatform(), parent) {}

BackupSettingsStore::BackupSettingsStore(Settings& settings, Platform platform, QObject* parent)
    : QObject(parent), settings_(settings), platform_(std::move(platform)) {
    connect(&settings_, &Settings::backgroundArchiveChanged, this, &BackupSettingsStore::backgroundArchiveChanged);
    connect(&settings_, &Settings::rawBackupModeChanged, this, &BackupSettingsStore::rawBackupModeChanged);
    // The last run is part of statusText, so a new one has to announce the status even though the
    // agent is unchanged.
    connect(&settings_, &Settings::backgroundArchiveLastRunChanged, this, &BackupSettingsStore::statusChanged);
}

BackupSettingsStore::~BackupSettingsStore() {
    // The jobs capture this, so both queues must be empty before any member goes. Results still
    // queued to this object are discarded by Qt with it.
    agentWork_.waitForDone();
    sizeWork_.waitForDone();
}

bool BackupSettingsStore::backgroundArchive() const { return settings_.backgroundArchive(); }

void BackupSettingsStore::setBackgroundArchive(bool wanted) {
    settings_.setBackgroundArchive(wanted);
    // Taking a new number also outdates a probe still under way: if that was run 4 and this is run
    // 5, the answer of 4 is dropped and cannot show the state from before the switch.
    const quint64 run = ++agentRun_;
    agentWork_.post([this, run, wanted, platform = platform_] {
        auto error = platform.apply(wanted);
        Agent agent = platform.probe();
        QMetaObject::invokeMethod(
            this,
            [this, run, agent, error] {
                // Only a switch sets or clears the problem; a later plain probe leaves it
                // standing.
                problem_ = error ? QString::fromStdString(*error) : QString();
                setAgent(run, agent);
            },
            Qt::QueuedConnection);
    });
}

Settings::RawBackupMode BackupSettingsStore::rawBackupMode() const { return settings_.rawBackupMode(); }
void BackupSettingsStore::setRawBackupMode(Settings::RawBackupMode mode) { settings_.setRawBackupMode(mode); }

void BackupSettingsStore::refresh() {
    probe();
    const quint64 run = ++sizeRun_;
    sizeWork_.post([this, run, size = platform_.rawSize] {
        const qint64 bytes = size();
        QMetaObject::invokeMethod(
            this,
            [this, run, bytes] {
                // rawSize_ starts at -1, so even a first sum of 0 bytes is announced; an equal sum
                // later is not.
                if (run != sizeRun_ || bytes == rawSize_) return;
                rawSize_ = bytes;
                emit rawSizeChanged();
            },
            Qt::QueuedConnection);
    });
}

void BackupSettingsStore::probe() {
    const quint64 run = ++agentRun_;
    agentWork_.post([this, run, probe = platform_.probe] {
        Agent agent = probe();
        QMetaObject::invokeMethod(this, [this, run, agent] { setAgent(run, agent); }, Qt::QueuedConnection);
    });
}

void BackupSettingsStore::setAgent(quint64 run, Agent agent) {
    // A problem stays with the state it was reported with; an older answer never replaces a newer.
    if (run != agentRun_) return;
    agent_ = agent;
    emit statusChanged();
}

// On return the results are only queued: the caller's event loop must still run before the fields
// show them.
void BackupSettingsStore::waitForWork() {
    agentWork_.waitForDone();
    sizeWork_.waitForDone();
}

QString BackupSettingsStore::statusText() const {
    return statusText(agent_, problem_, settings_.backgroundArchiveLastRun(), DateFormat::locale());
}

bool BackupSettingsStore::statusIsWarning() const {
    // A missing program counts only where statusText would name it. With no user manager reachable
    // the text speaks of that instead, and this gives no warning.
    return !problem_.isEmpty() || agent_.status == AgentStatus::Failed ||
           (agent_.installed && agent_.status != AgentStatus::NoUserManager && !agent_.missingProgram.isEmpty());
}

QString BackupSettingsStore::rawText() const { return rawText(rawSize_, NumberFormat::locale()); }

QString BackupSettingsStore::lastRunText(const QDateTime& lastRun, const QLocale& locale) {
    return tr("Letzter Lauf: %1.").arg(DateFormat::numericDateTime(lastRun, locale));
}

QString BackupSettingsStore::statusText(const Agent& agent, const QString& problem, const QDateTime& lastRun,
                                        const QLocale& locale) {
    // The order decides which text wins: a failed switch hides everything else, then come a
    // missing installation, an unreachable manager and a missing program. These return at once,
    // without the last run.
    if (!problem.isEmpty()) return tr("Einrichten des systemd-Timers fehlgeschlagen: %1").arg(problem);
    if (!agent.installed)
        return tr("Nur in der installierten App verfügbar. Solange Brinquell geöffnet ist, sichert die App selbst.");
    QString sentence;
    if (agent.status == AgentStatus::NoUserManager)
        return tr("Kein systemd-Benutzerdienst erreichbar. Solange Brinquell geöffnet ist, sichert die App selbst.");
    // A unit written by a build folder that was cleaned since: the timer runs into nothing.
    if (!agent.missingProgram.isEmpty())
        return tr("Die systemd-Unit startet %1, dort liegt aber kein Programm mehr. Sichern im Hintergrund aus- "
                  "und wieder einschalten richtet sie auf dieses Programm ein.")
            .arg(agent.missingProgram);
    switch (agent.status) {
    // Answered above; listed so that the switch names each status.
    case AgentStatus::NoUserManager:
        break;
    case AgentStatus::Enabled:
        sentence = tr("Aktiv: sichert alle drei Stunden neue und geänderte Sessions.");
        break;
    case AgentStatus::Failed:
        sentence = tr("Gestört: Der systemd-Timer meldet einen fehlgeschlagenen Lauf "
                      "(systemctl --user status org.brinquell.Brinquell.archiver.service).");
        break;
    case AgentStatus::NotInstalled:
        sentence = tr("Aus: Brinquell sichert nur, solange die App geöffnet ist.");
        break;
    }
    if (lastRun.isValid()) sentence += QLatin1Char(' ') + lastRunText(lastRun, locale);
    return sentence;
}

QString BackupSettingsStore::rawText(qint64 bytes, const QLocale& locale) {
    QString text = tr("Eine komprimierte Kopie der Verlaufsdateien. Damit lässt sich eine von Claude Code gelöschte "
                      "Session zurücklegen und fortsetzen. Bereits Kopiertes bleibt erhalten.");
    // Both -1, no sum yet, and 0, nothing copied, leave the size out.
    if (bytes >= 1) text += QLatin1Char(' ') + tr("Belegt: %1.").arg(NumberFormat::dataSize(bytes, locale));
    return text;
}

}  // namespace brinquell
