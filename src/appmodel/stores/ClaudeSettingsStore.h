#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "platform/Keychain.h"
#include "stores/Settings.h"
#include "stores/WorkQueue.h"

namespace brinquell {

class ErrorQueue;

// The Claude tab: the way to Claude, the `claude` program's path with the one found on this
// machine, the API key in the secret store, the model, and the connection test.
//
// The key is handed to the secret store off the main thread, one write after the other in the
// order typed; while writes wait, only the newest text is written (typing must not wait for a
// D-Bus round trip per keystroke). A write that fails (a keyring prompt dismissed) drops the
// texts typed meanwhile: one cancel ends the attempt, the next change makes a new one. The key
// never comes back to the window: the tab only learns whether one is stored. It is not written
// to the settings file and not logged.
class ClaudeSettingsStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(Settings::Backend backend READ backend WRITE setBackend NOTIFY backendChanged)
    Q_PROPERTY(Settings::Model model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString cliPath READ cliPath WRITE setCliPath NOTIFY cliPathChanged)
    Q_PROPERTY(QString cliPlaceholder READ cliPlaceholder NOTIFY cliPlaceholderChanged)
    Q_PROPERTY(bool apiKeyStored READ apiKeyStored NOTIFY apiKeyStoredChanged)
    Q_PROPERTY(QString apiKeyProblem READ apiKeyProblem NOTIFY apiKeyProblemChanged)
    Q_PROPERTY(bool testing READ testing NOTIFY testingChanged)
    Q_PROPERTY(QString testResult READ testResult NOTIFY testResultChanged)
    Q_PROPERTY(QString apiKeyNote READ apiKeyNote CONSTANT)
    Q_PROPERTY(bool windowOpen READ windowOpen WRITE setWindowOpen NOTIFY windowOpenChanged)

public:
    // Shown in the empty path field when no program was found.
    static QString fallbackPlaceholder();
    // The note under the key field: where the key is kept.
    static QString apiKeyNote();

    // The reason a key could not be stored, as the window says it.
    static QString describe(const Keychain::WriteError& error);

    // Looks for the program and for a stored key (off the main thread). A key that cannot be
    // stored is reported to `errors` unless the settings window is open to show it.
    ClaudeSettingsStore(Settings& settings, ErrorQueue& errors, QObject* parent = nullptr);
    // Waits for the key writes still queued (giving up a keyring prompt) and for a running test.
    ~ClaudeSettingsStore() override;

    Settings::Backend backend() const { return settings_.aiBackend(); }
    void setBackend(Settings::Backend backend) { settings_.setAiBackend(backend); }
    Settings::Model model() const { return settings_.aiModel(); }
    void setModel(Settings::Model model) { settings_.setAiModel(model); }
    QString cliPath() const { return settings_.cliPath(); }
    void setCliPath(const QString& path) { settings_.setCliPath(path); }
    QString cliPlaceholder() const { return cliPlaceholder_; }

    // The field's whole new text; an empty text removes the stored key.
    Q_INVOKABLE void setApiKey(const QString& key);
    bool apiKeyStored() const { return apiKeyStored_; }
    // Why the last key typed was not stored; empty once a key was stored (or removed) again.
    QString apiKeyProblem() const { return apiKeyProblem_; }

    // One short request by the current settings; the result arrives in testResult.
    // Does nothing while a test runs.
    Q_INVOKABLE void test();
    bool testing() const { return testing_; }
    QString testResult() const { return testResult_; }

    // The settings window is open: it shows apiKeyProblem itself.
    bool windowOpen() const { return windowOpen_; }
    void setWindowOpen(bool open);

    // Tests: waits for the key writes and lookups posted so far (not for a running call).
    void waitForKeyWork();

signals:
    void backendChanged();
    void modelChanged();
    void cliPathChanged();
    void cliPlaceholderChanged();
    void apiKeyStoredChanged();
    void apiKeyProblemChanged();
    void testingChanged();
    void testResultChanged();
    void windowOpenChanged();

private:
    struct KeyQueue;
    void setApiKeyStored(bool stored);
    void keyWritten(bool stored, const QString& problem);
    void clearTestResult();
    // Clears the result when it is one of `backend`, the way chosen now.
    void clearTestResultOf(Settings::Backend backend);
    void finishTest(int run, const QString& result);

    Settings& settings_;
    ErrorQueue& errors_;
    QString cliPlaceholder_;
    bool apiKeyStored_ = false;
    QString apiKeyProblem_;
    bool testing_ = false;
    QString testResult_;
    // Counts the tests started and the changes of what they test; a result of an older count is
    // dropped.
    int testRun_ = 0;
    bool windowOpen_ = false;
    std::shared_ptr<KeyQueue> keys_;
    // The call queue outlives the key queue: a key lookup hands the test's call on to it.
    WorkQueue callWork_;
    WorkQueue keyWork_{WorkQueue::Order::serial};
};

}  // namespace brinquell
