#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "claude/ClaudeSettings.h"
#include "claude/HandoverWriter.h"
#include "model/CollectionRecords.h"

// Has Claude write a handover document or start prompt for the handover sheet: holds the phase
// and the streamed text for the view, runs the writer off the main thread and hands the finished
// text to the sheet. One generator per sheet.
class HandoverGenerator : public QObject {
    Q_OBJECT
    // {"kind": "idle"|"condensing"|"writing"|"finished"|"failed", "done", "total", "message"}
    Q_PROPERTY(QVariantMap phase READ phaseMap NOTIFY phaseChanged)
    Q_PROPERTY(QString output READ output WRITE setOutput NOTIFY outputChanged)

public:
    // The finished text and the model id that wrote it.
    using OnFinish = std::function<void(const QString& text, const QString& model)>;
    using SettingsProvider = std::function<brinquell::ClaudeSettings()>;

    explicit HandoverGenerator(QObject* parent = nullptr);
    ~HandoverGenerator() override;

    const brinquell::HandoverPhase& phaseValue() const { return phase_; }
    QVariantMap phaseMap() const;
    void setPhase(const brinquell::HandoverPhase& phase);   // notifies only on change

    QString output() const { return output_; }
    void setOutput(const QString& output);                  // notifies only on change

    // Cancels any run, clears the output, shows `writing` and starts a new run with a fresh
    // settings snapshot. Returns at once; `onFinish` is called on the main thread only when the
    // run finishes without being cancelled or superseded.
    void start(brinquell::HandoverKind kind, const QString& goal, std::vector<std::string> material,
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

    brinquell::HandoverPhase phase_;
    QString output_;
    std::shared_ptr<Run> current_;   // the run whose results may land; none after cancel()
    SettingsProvider settingsProvider_;
    QThreadPool pool_;
};
