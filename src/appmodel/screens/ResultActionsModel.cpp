/*
 * Copies or saves a written text, or hands it to another program. save() goes from the file
 * chooser's answer to a write on the serial work queue, then back through a queued call that emits
 * saved() or reports the error. openClaude() puts the text on the clipboard, tries the installed
 * app and falls back to the web page. Starting programs is left to the launcher, whose virtual
 * methods can be replaced.
 */
#include "screens/ResultActionsModel.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include "flows/Dialogs.h"
#include "foundation/Files.h"
#include "stores/ErrorQueue.h"

namespace brinquell {

namespace {

// The names the app's desktop entry goes by in the packages for Linux.
const QStringList kEntryNames = {QStringLiteral("com.anthropic.claudefordesktop.desktop"),
                                 QStringLiteral("claude-desktop.desktop")};

}  // namespace

std::optional<QString> DesktopLauncher::claudeDesktopEntry() const {
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    // The order of the names outranks the order of the folders: the first name found in the last
    // folder still beats the second name in the first folder.
    for (const QString& name : kEntryNames)
        for (const QString& dir : dirs)
            if (QFileInfo(QDir(dir).filePath(name)).isFile()) return name;
    return std::nullopt;
}

bool DesktopLauncher::launch(const QString& entryId) {
    // This tool finds the entry by its id. True says only that the tool was started, not that the
    // app came up.
    if (!QStandardPaths::findExecutable(QStringLiteral("gtk-launch")).isEmpty())
        return QProcess::startDetached(QStringLiteral("gtk-launch"), {entryId});
    // Without GTK's launcher GLib's tool starts an entry given by its file.
    if (QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty()) return false;
    const QString file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entryId);
    if (file.isEmpty()) return false;
    return QProcess::startDetached(QStringLiteral("gio"), {QStringLiteral("launch"), file});
}

bool DesktopLauncher::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

// A null launcher is replaced here, so launcher_ can be used later without a check.
ResultActionsModel::ResultActionsModel(Dialogs& dialogs, ErrorQueue& errors, std::shared_ptr<DesktopLauncher> launcher,
                                       QObject* parent)
    : QObject(parent), dialogs_(dialogs), errors_(errors),
      launcher_(launcher ? std::move(launcher) : std::make_shared<DesktopLauncher>()) {}

ResultActionsModel::~ResultActionsModel() = default;

void ResultActionsModel::copy(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

QString ResultActionsModel::suggestedName(bool document) {
    const QString name = document ? tr("Uebergabe") : QStringLiteral("Prompt");
    // With the year first and zero-padded fields, the files of one kind sort by day.
    return name + '-' + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".md");
}

// The text is turned into bytes at the call, so edits made while the chooser is open don't reach
// the file.
void ResultActionsModel::save(const QString& text, bool document) {
    Dialogs::SaveRequest request;
    request.title = tr("Sichern");
    request.folder = QDir::homePath().toStdString();
    request.suggestedName = suggestedName(document);
    request.nameFilters = {tr("Markdown (*.md *.markdown)")};
    // The chooser answers later; these actions may be gone by then (their sheet closed).
    dialogs_.chooseToSave(request, [self = QPointer<ResultActionsModel>(this), bytes = text.toStdString()](
                                       std::optional<std::filesystem::path> target) {
        if (!self || !target) return;
        // The QPointer is tested on this thread before the job is posted. The job itself holds a
        // plain pointer, which relies on work_ being a member whose destruction waits for a write
        // in flight.
        ResultActionsModel* const actions = self;
        actions->work_.post([actions, bytes, target = *target] {
            std::string error;
            const bool ok = files::writeAtomically(target, bytes, &error, files::kUserFileMode);
            QMetaObject::invokeMethod(
                actions,
                [actions, ok, error = QString::fromStdString(error), path = QString::fromStdString(target.string())] {
                    // Runs on the object's thread, so the signal and the error queue are not
                    // touched from the worker.
                    if (ok) {
                        emit actions->saved(path);
                        return;
                    }
                    actions->errors_.report(tr("Die Datei „%1“ konnte nicht gesichert werden: %2").arg(path, error));
                },
                Qt::QueuedConnection);
        });
    });
}

void ResultActionsModel::openClaude(const QString& text) {
    // Comes first so that the text is on the clipboard whichever way is taken, even when nothing
    // can be started.
    copy(text);
    if (const auto entry = launcher_->claudeDesktopEntry(); entry && launcher_->launch(*entry)) return;
    if (!launcher_->openUrl(kNewChatPage)) emit browserMissing();
}

void ResultActionsModel::waitForSavesForTesting() {
    // The writes queue their reports as events, so waiting has to come before the events are
    // processed.
    work_.waitForDone();
    QCoreApplication::processEvents();
}

}  // namespace brinquell
