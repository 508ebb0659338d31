#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "claude/ClaudeSettings.h"
#include "claude/HandoverWriter.h"
#include "model/CollectionRecords.h"

namespace brinquell {

// Has Claude write a handover document or start prompt for the handover sheet: holds the phase
// and the streamed text for the view, runs the writer off the main thread and hands the finished
// text to the sheet. One generator per sheet.
class HandoverGenerator : public QObject {
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(int phaseDone READ phaseDone NOTIFY phaseChanged)        // condensing: parts done
    Q_PROPERTY(int phaseTotal READ phaseTotal NOTIFY phaseChanged)      // condensing: parts in all
    Q_PROPERTY(QString phaseMessage READ phaseMessage NOTIFY phaseChanged)  // failed: the message
    Q_PROPERTY(QString output READ output WRITE setOutput NOTIFY outputChanged)

public:
    // The kind of the phase, as the sheet switches on it.
    enum class Phase { Idle, Condensing, Writing, Finished, Failed };
    Q_ENUM(Phase)

    // The finished text and the model id that wrote it.
    using OnFinish = std::function<void(const QString& text, const QString& model)>;
    using SettingsProvider = std::function<ClaudeSettings()>;

    explicit HandoverGenerator(QObject* parent = nullptr);
    ~HandoverGenerator() override;

    const HandoverPhase& phaseValue() const { return phase_; }
    Phase phase() const;
    int phaseDone() const { return phase_.done; }
    int phaseTotal() const { return phase_.total; }
    QString phaseMessage() const { return QString::fromStdString(phase_.message); }
    void setPhase(const HandoverPhase& phase);   // notifies only on change

    QString output() const { return output_; }
    void setOutput(const QString& output);                  // notifies only on change

    // Cancels any run, clears the output, shows `writing` and starts a new run with a fresh
    // settings snapshot. Returns at once; `onFinish` is called on the main thread only when the
    // run finishes without being cancelled or superseded.
    void start(HandoverKind kind, const QString& goal, std::vector<std::string> material,
               OnFinish onFinish);

    // Cancels the current run: its program or request is stopped, nothing of it reaches this
    // generator any more, and a running phase becomes failed("Abgebrochen.").
    Q_INVOKABLE void cancel();

    // Where the settings snapshot of each run comes from (ClaudeSettings::current() by default).
    void setSettingsProvider(SettingsProvider provider) { settingsProvider_ = std::move(provider); }

signals:
    void phaseChanged();
    void outputChanged();

private:
    struct Run;
    void post(std::shared_ptr<Run> run, std::function<void()> step);

    HandoverPhase phase_;
    QString output_;
    std::shared_ptr<Run> current_;   // the run whose results may land; none after cancel()
    SettingsProvider settingsProvider_;
    QThreadPool pool_;
};

}  // namespace brinquell
