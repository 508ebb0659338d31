#include "stores/ClaudeSettingsStore.h"

#include <QCoreApplication>

#include <mutex>
#include <optional>
#include <string>

#include "claude/AIBackend.h"
#include "claude/AIModel.h"
#include "claude/AnthropicAPI.h"
#include "claude/ClaudeCLI.h"
#include "claude/ClaudeServiceError.h"
#include "claude/ClaudeSettings.h"
#include "foundation/SystemError.h"
#include "platform/Keychain.h"
#include "stores/ErrorQueue.h"

namespace brinquell {

namespace {

constexpr std::string_view kTestSystem = "Antworte mit genau einem kurzen Satz.";
constexpr std::string_view kTestPrompt = "Bestätige kurz, dass du erreichbar bist.";
constexpr std::string_view kTestEffort = "low";

// One Claude call by the snapshot; the answer, or what went wrong.
QString connectionTest(const ClaudeSettings& snapshot, const CancelToken& cancel) {
    const auto ignore = [](const std::string&) {};
    const std::string model(rawValue(snapshot.model));
    try {
        std::string answer;
        if (snapshot.backend == AIBackend::api) {
            if (!snapshot.apiKey || snapshot.apiKey->empty()) throw ClaudeServiceError::missingAPIKey();
            answer = AnthropicAPI::stream(*snapshot.apiKey, model, kTestSystem, kTestPrompt, kTestEffort, ignore, cancel);
        } else {
            if (!snapshot.cliPath) throw ClaudeServiceError::cliNotFound();
            answer = ClaudeCLI::run(*snapshot.cliPath, model, kTestSystem, std::string(kTestPrompt), kTestEffort,
                                    ignore, cancel);
        }
        return QStringLiteral("✓ ") + QString::fromStdString(answer);
    } catch (const std::exception& e) {
        return QStringLiteral("✗ ") + QString::fromStdString(SystemError::message(e));
    }
}

}  // namespace

// The newest key text not yet written; a write job takes it, so a burst of keystrokes ends in
// one write of the last text.
struct ClaudeSettingsStore::KeyQueue {
    std::mutex mutex;
    std::optional<std::string> newest;
};

QString ClaudeSettingsStore::fallbackPlaceholder() { return QStringLiteral("~/.local/bin/claude"); }

QString ClaudeSettingsStore::apiKeyNote() {
    return tr("Wird im Schlüsselbund des Systems (Secret Service) gespeichert. Abrechnung über die Anthropic-API.");
}

QString ClaudeSettingsStore::describe(const Keychain::WriteError& error) {
    using Kind = Keychain::WriteError::Kind;
    switch (error.kind) {
        case Kind::noSessionBus: return tr("Kein Schlüsselbund erreichbar: Es gibt keine D-Bus-Sitzung.");
        case Kind::noLibrary: return tr("Kein Schlüsselbund erreichbar: libsecret ist nicht installiert.");
        case Kind::noService: return tr("Kein Schlüsselbund erreichbar: Es läuft kein Schlüsselbund-Dienst (Secret Service).");
        case Kind::cancelled: return tr("Die Abfrage des Schlüsselbunds wurde abgebrochen.");
        case Kind::locked: return tr("Der Schlüsselbund ist gesperrt. Entsperre ihn und gib den Schlüssel erneut ein.");
        case Kind::refused: return tr("Der Schlüsselbund hat den Schlüssel abgelehnt.");
        case Kind::timedOut: return tr("Der Schlüsselbund hat nicht rechtzeitig geantwortet.");
        case Kind::other:
            // Only a failure without a text of our own shows the system's.
            if (error.detail.empty()) return tr("Der Schlüsselbund hat den Schlüssel abgelehnt.");
            return tr("Der Schlüsselbund meldet einen Fehler: %1").arg(QString::fromStdString(error.detail));
    }
    return {};
}

ClaudeSettingsStore::ClaudeSettingsStore(Settings& settings, ErrorQueue& errors, QObject* parent)
    : QObject(parent), settings_(settings), errors_(errors), cliPlaceholder_(fallbackPlaceholder()), keys_(std::make_shared<KeyQueue>()) {
    connect(&settings_, &Settings::aiBackendChanged, this, &ClaudeSettingsStore::backendChanged);
    connect(&settings_, &Settings::aiModelChanged, this, &ClaudeSettingsStore::modelChanged);
    connect(&settings_, &Settings::cliPathChanged, this, &ClaudeSettingsStore::cliPathChanged);
    // A result speaks of what was tested: the way, the model, and the program or the key and the
    // server of that way. A change of any of them leaves no result.
    connect(&settings_, &Settings::aiBackendChanged, this, &ClaudeSettingsStore::clearTestResult);
    connect(&settings_, &Settings::aiModelChanged, this, &ClaudeSettingsStore::clearTestResult);
    connect(&settings_, &Settings::cliPathChanged, this, [this] { clearTestResultOf(Settings::Backend::Cli); });
    connect(&settings_, &Settings::apiBaseURLChanged, this, [this] { clearTestResultOf(Settings::Backend::Api); });
    keyWork_.post([this] {
        const auto found = ClaudeCLI::detect();
        // Also takes over the former application's key, once.
        const bool stored = ClaudeSettings::storedAPIKey().has_value();
        QMetaObject::invokeMethod(
            this,
            [this, found, stored] {
                if (found) {
                    cliPlaceholder_ = QString::fromStdString(*found);
                    emit cliPlaceholderChanged();
                }
                setApiKeyStored(stored);
            },
            Qt::QueuedConnection);
    });
}

ClaudeSettingsStore::~ClaudeSettingsStore() {
    // Writes still waiting are made; a keyring prompt nobody can answer any more goes away.
    keyWork_.stop();
    keyWork_.waitForDone();
    callWork_.stop();
    callWork_.waitForDone();
}

void ClaudeSettingsStore::setApiKey(const QString& key) {
    clearTestResultOf(Settings::Backend::Api);
    {
        std::lock_guard lock(keys_->mutex);
        keys_->newest = key.toStdString();
    }
    keyWork_.post([this, keys = keys_, stop = keyWork_.stopToken()] {
        std::optional<std::string> text;
        {
            std::lock_guard lock(keys->mutex);
            text.swap(keys->newest);
        }
        if (!text) return;  // an earlier job already wrote the newest text
        const auto failure = Keychain::write(*text, Keychain::apiKeyAccount, stop);
        if (failure) {
            // A failed write ends the attempt: the texts typed while it ran (behind the keyring's
            // prompt, say) are not written, or a prompt the user dismissed would at once be
            // followed by the next one. The next change of the field tries again.
            std::lock_guard lock(keys->mutex);
            keys->newest.reset();
        }
        // A failed write leaves what was stored before (if anything) in place.
        const bool stored =
            failure ? Keychain::read(Keychain::apiKeyAccount, Keychain::appService).has_value() : !text->empty();
        const QString problem = failure ? describe(*failure) : QString();
        QMetaObject::invokeMethod(this, [this, stored, problem] { keyWritten(stored, problem); }, Qt::QueuedConnection);
    });
}

void ClaudeSettingsStore::keyWritten(bool stored, const QString& problem) {
    setApiKeyStored(stored);
    if (problem != apiKeyProblem_) {
        apiKeyProblem_ = problem;
        emit apiKeyProblemChanged();
    }
    // The open settings window shows the problem beside the field; only when it is closed does
    // the main window hear of it.
    if (!problem.isEmpty() && !windowOpen_) errors_.report(tr("Der API-Schlüssel wurde nicht gespeichert. %1").arg(problem));
}

void ClaudeSettingsStore::setWindowOpen(bool open) {
    if (open == windowOpen_) return;
    windowOpen_ = open;
    emit windowOpenChanged();
}

void ClaudeSettingsStore::setApiKeyStored(bool stored) {
    if (stored == apiKeyStored_) return;
    apiKeyStored_ = stored;
    emit apiKeyStoredChanged();
}

void ClaudeSettingsStore::test() {
    if (testing_) return;
    testing_ = true;
    emit testingChanged();
    clearTestResult();
    const int run = testRun_;
    // The snapshot: the settings as the window has them now; the program path and the key are
    // looked up off the main thread, after every key write typed before the press.
    ClaudeSettings snapshot;
    snapshot.backend = AIBackend(int(settings_.aiBackend()));
    snapshot.model = AIModel(int(settings_.aiModel()));
    const QString path = settings_.cliPath();
    if (!path.isEmpty()) snapshot.cliPath = path.toStdString();
    keyWork_.post([this, snapshot, run]() mutable {
        if (snapshot.backend == AIBackend::api) snapshot.apiKey = ClaudeSettings::storedAPIKey();
        else if (!snapshot.cliPath) snapshot.cliPath = ClaudeCLI::detect();
        callWork_.post([this, snapshot, run] {
            const QString result = connectionTest(snapshot, callWork_.stopToken());
            QMetaObject::invokeMethod(this, [this, run, result] { finishTest(run, result); }, Qt::QueuedConnection);
        });
    });
}

void ClaudeSettingsStore::clearTestResult() {
    ++testRun_;
    if (testResult_.isEmpty()) return;
    testResult_.clear();
    emit testResultChanged();
}

void ClaudeSettingsStore::clearTestResultOf(Settings::Backend backend) {
    if (settings_.aiBackend() == backend) clearTestResult();
}

void ClaudeSettingsStore::finishTest(int run, const QString& result) {
    // A test of settings changed since has nothing to say about the ones chosen now.
    if (run == testRun_) {
        testResult_ = result;
        emit testResultChanged();
    }
    testing_ = false;
    emit testingChanged();
}

void ClaudeSettingsStore::waitForKeyWork() { keyWork_.waitForDone(); }

}  // namespace brinquell
