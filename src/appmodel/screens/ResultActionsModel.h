#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

#include "stores/WorkQueue.h"

namespace brinquell {

class Dialogs;
class ErrorQueue;

// Starts the Claude desktop app or opens a web page. The program's launcher looks for the app's
// desktop entry; tests put their own in its place.
class DesktopLauncher {
public:
    virtual ~DesktopLauncher() = default;
    // The desktop entry id of the installed Claude desktop app, none when it is not installed.
    virtual std::optional<QString> claudeDesktopEntry() const;
    // Starts the app of the entry without waiting for it; false when no launcher could be run.
    virtual bool launch(const QString& entryId);
    virtual bool openUrl(const QUrl& url);
};

// The three actions under a written text, for the handover sheet and the result viewer: copy,
// save as a Markdown file, and hand the text to Claude (copy it, then open the desktop app or
// the new-chat page).
class ResultActionsModel : public QObject {
    Q_OBJECT

public:
    static inline const QUrl kNewChatPage{QStringLiteral("https://claude.ai/new")};

    // Without a launcher the program's own is used.
    ResultActionsModel(Dialogs& dialogs, ErrorQueue& errors, std::shared_ptr<DesktopLauncher> launcher = {},
                       QObject* parent = nullptr);
    ~ResultActionsModel() override;

    Q_INVOKABLE void copy(const QString& text);
    // Asks where to save and writes the file atomically off the main thread; a failure goes to
    // the error queue (the text stays where it is).
    Q_INVOKABLE void save(const QString& text, bool document);
    Q_INVOKABLE void openClaude(const QString& text);

    // "Uebergabe-<date>.md" or "Prompt-<date>.md".
    static QString suggestedName(bool document);

    // Tests only: waits for the writes posted so far and lets their reports land.
    void waitForSavesForTesting();

signals:
    void saved(const QString& path);
    // The text is copied, but neither the app nor a browser could be started.
    void browserMissing();

private:
    Dialogs& dialogs_;
    ErrorQueue& errors_;
    std::shared_ptr<DesktopLauncher> launcher_;
    WorkQueue work_{WorkQueue::Order::serial};
};

}  // namespace brinquell
