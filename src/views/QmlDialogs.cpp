/*
 * Resolves what the user types in a file dialog, and queues the questions, messages and file
 * choices that C++ code puts to QML. A request gets a token and waits in requests_; showNext
 * brings up one at a time, and show signals it to QML or hands a save to the desktop's chooser.
 * The answer returns with the token, and take removes the request before its callback runs. The
 * typed helpers share typedLocation and the save helpers share saveTarget, so that checks, texts
 * and results agree on one path.
 */
#include "QmlDialogs.h"

#include "DesktopChooser.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace brinquell {

namespace {

// An empty path gives an empty URL, so a request without a folder names none.
QUrl folderUrl(const std::filesystem::path& folder) {
    return QUrl::fromLocalFile(QString::fromStdString(folder.string()));
}

}  // namespace

QString QmlDialogs::localPath(const QUrl& location) {
    return QDir::toNativeSeparators(location.toLocalFile());
}

// "~" and "~/x" start at the home folder, an absolute path stands as it is, and the rest is
// relative to `folder`. From /a/docs, "../n.md" becomes /a/n.md, and empty input gives /a/docs
// itself. "~name" is an ordinary relative name.
QUrl QmlDialogs::typedLocation(const QUrl& folder, const QString& typed) {
    QString p = typed.trimmed();
    if (p == QLatin1String("~") || p.startsWith(QLatin1String("~/"))) p = QDir::homePath() + p.mid(1);
    else if (!QDir::isAbsolutePath(p)) p = QDir(folder.toLocalFile()).filePath(p);
    return QUrl::fromLocalFile(QDir::cleanPath(p));
}

// "missing" means that only the last part is absent; with "missingFolder" its parent is no folder
// either. A link whose target is gone counts as missing, because exists() follows links.
QString QmlDialogs::typedKind(const QUrl& folder, const QString& typed) {
    const QFileInfo info(typedLocation(folder, typed).toLocalFile());
    if (info.isDir()) return QStringLiteral("folder");
    if (info.exists()) return QStringLiteral("file");
    return QFileInfo(info.absolutePath()).isDir() ? QStringLiteral("missing") : QStringLiteral("missingFolder");
}

QString QmlDialogs::typedProblem(const QUrl& folder, const QString& typed) {
    const QFileInfo info(typedLocation(folder, typed).toLocalFile());
    const QString kind = typedKind(folder, typed);
    if (kind == QLatin1String("missing"))
        return tr("„%1“ gibt es nicht.").arg(QDir::toNativeSeparators(info.filePath()));
    if (kind == QLatin1String("missingFolder"))
        return tr("Den Ordner „%1“ gibt es nicht.").arg(QDir::toNativeSeparators(info.absolutePath()));
    return {};
}

// For a file or a missing name this is the parent, which is not checked to exist.
QUrl QmlDialogs::typedFolder(const QUrl& folder, const QString& typed) {
    const QUrl location = typedLocation(folder, typed);
    const QFileInfo info(location.toLocalFile());
    return info.isDir() ? location : QUrl::fromLocalFile(info.absolutePath());
}

// The path is already cleaned, so "sub/" gives "sub" rather than an empty name.
QString QmlDialogs::typedName(const QUrl& folder, const QString& typed) {
    return QFileInfo(typedLocation(folder, typed).toLocalFile()).fileName();
}

// An empty URL means there is no way up: at the root, for a location that is not local, or when
// cdUp fails.
QUrl QmlDialogs::parentFolder(const QUrl& folder) {
    QDir dir(folder.toLocalFile());
    if (folder.isEmpty() || !folder.isLocalFile() || dir.isRoot() || !dir.cdUp()) return {};
    return QUrl::fromLocalFile(dir.absolutePath());
}

// "Text (*.txt *.md)" gives "*.txt" and "*.md". Only the first pair of parentheses in a filter is
// read, and a filter without one adds nothing.
QStringList QmlDialogs::filterPatterns(const QVariant& filters) {
    static const QRegularExpression inParentheses(QStringLiteral("\\(([^)]*)\\)"));
    QStringList patterns;
    for (const QString& filter : filters.toStringList()) {
        const QRegularExpressionMatch match = inParentheses.match(filter);
        if (match.hasMatch()) patterns += match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return patterns;
}

QString QmlDialogs::filterSummary(const QVariant& filters) { return filters.toStringList().join(QStringLiteral(", ")); }

// Climbs until a folder exists: with /a/b/c gone and /a present, the result is /a. A location that
// is not local starts with an empty path and falls through to the home folder.
QUrl QmlDialogs::existingFolder(const QUrl& folder) {
    QString path = folder.isLocalFile() ? QDir::cleanPath(folder.toLocalFile()) : QString();
    while (!path.isEmpty()) {
        const QFileInfo info(path);
        if (info.isDir()) return QUrl::fromLocalFile(path);
        // A path that is its own parent would keep the loop running for ever.
        if (info.isRoot() || info.path() == path) break;
        path = info.path();
    }
    return QUrl::fromLocalFile(QDir::homePath());
}

bool QmlDialogs::folderIsEmpty(const QUrl& folder) {
    // Hidden entries are not asked for, so a folder holding nothing else counts as empty.
    return QDir(folder.toLocalFile()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot);
}

namespace {

// The state is "noName", "isFolder", "missingFolder", "exists" or "ok"; with "noName" the file is
// default-made and names nothing.
struct SaveTarget {
    QString state;
    QFileInfo file;
};

// The typed name with the extension of the first type offered ("*.md" gives ".md") unless its
// file name already matches one of the types, in any case: only the types offered are written,
// and a dot in a name ("notes v1.2") makes no extension of them.
QString withTypeExtension(const QString& typed, const QVariant& nameFilters) {
    const QString fileName = typed.section(QLatin1Char('/'), -1);
    // These name folders: an extension would turn "sub/" into "sub/.md" and hide that from the
    // folder check in saveTarget.
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")) return typed;
    QString extension;
    for (const QString& pattern : QmlDialogs::filterPatterns(nameFilters)) {
        const QRegularExpression matches(QRegularExpression::wildcardToRegularExpression(pattern),
                                         QRegularExpression::CaseInsensitiveOption);
        // Each pattern is tried before anything is appended: with "*.md" and "*.txt" offered,
        // "a.TXT" stays as typed.
        if (matches.match(fileName).hasMatch()) return typed;
        const QString own = pattern.startsWith(QLatin1String("*.")) ? pattern.mid(2) : QString();
        // The first usable pattern wins. "*.tar.gz" gives "tar.gz", while "*" or "*.htm?" gives no
        // extension.
        if (extension.isEmpty() && !own.isEmpty() && !own.contains(QLatin1Char('*')) && !own.contains(QLatin1Char('?')))
            extension = own;
    }
    if (extension.isEmpty()) return typed;
    // A dot already typed at the end is used: "notes" and "notes." both become "notes.md".
    return typed + (typed.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) + extension;
}

SaveTarget saveTarget(const QUrl& folder, const QString& name, const QVariant& nameFilters) {
    const QString trimmed = name.trimmed();
    // Checked before resolving, since an empty name would resolve to the folder itself.
    if (trimmed.isEmpty()) return {QStringLiteral("noName"), {}};
    const QFileInfo file(QmlDialogs::typedLocation(folder, withTypeExtension(trimmed, nameFilters)).toLocalFile());
    // Must come before the exists() test, which is true for folders too and would offer to replace
    // one.
    if (file.isDir()) return {QStringLiteral("isFolder"), file};
    if (!QFileInfo(file.absolutePath()).isDir()) return {QStringLiteral("missingFolder"), file};
    // exists() is false for a link with no target, yet the name is taken, so the link is tested as
    // well.
    if (file.exists() || file.isSymLink()) return {QStringLiteral("exists"), file};
    return {QStringLiteral("ok"), file};
}

QString where(const QFileInfo& file) { return QDir::toNativeSeparators(file.absolutePath()); }

}  // namespace

QString QmlDialogs::saveCheck(const QUrl& folder, const QString& name, const QVariant& nameFilters) {
    return saveTarget(folder, name, nameFilters).state;
}

// Gives a location for every state but "noName", even a folder or an existing file; whether it can
// be written is for saveCheck to tell.
QUrl QmlDialogs::saveLocation(const QUrl& folder, const QString& name, const QVariant& nameFilters) {
    const SaveTarget target = saveTarget(folder, name, nameFilters);
    return target.state == QLatin1String("noName") ? QUrl() : QUrl::fromLocalFile(target.file.filePath());
}

// Empty for "noName" as well as for "ok", so the text alone does not tell whether the name can be
// used. For "exists" it is a question, not an error.
QString QmlDialogs::saveProblem(const QUrl& folder, const QString& name, const QVariant& nameFilters) {
    const SaveTarget target = saveTarget(folder, name, nameFilters);
    if (target.state == QLatin1String("isFolder"))
        return tr("„%1“ ist ein Ordner. Bitte einen Dateinamen eingeben.").arg(target.file.fileName());
    if (target.state == QLatin1String("missingFolder")) return tr("Den Ordner „%1“ gibt es nicht.").arg(where(target.file));
    if (target.state == QLatin1String("exists")) return tr("„%1“ ersetzen?").arg(target.file.fileName());
    return {};
}

QString QmlDialogs::replaceDetail(const QUrl& folder, const QString& name, const QVariant& nameFilters) {
    const SaveTarget target = saveTarget(folder, name, nameFilters);
    if (target.state != QLatin1String("exists")) return {};
    return tr("In „%1“ gibt es schon eine Datei mit diesem Namen. Ersetzen überschreibt ihren Inhalt.")
        .arg(where(target.file));
}

QmlDialogs::QmlDialogs(bool desktopChooser, QObject* parent) : QObject(parent), desktopChooser_(desktopChooser) {}

void QmlDialogs::ask(const Question& question, std::function<void(std::optional<int>)> answer) {
    // The braces fill Request by position: kind, question, open, save, then the callbacks answer,
    // chosen and done. A new field in between shifts them.
    Request r{Kind::question, question, {}, {}, std::move(answer), {}, {}};
    enqueue(std::move(r));
}

void QmlDialogs::chooseToOpen(const OpenRequest& request, Chosen chosen) {
    Request r{Kind::open, {}, request, {}, {}, std::move(chosen), {}};
    enqueue(std::move(r));
}

void QmlDialogs::chooseToSave(const SaveRequest& request, Chosen chosen) {
    Request r{Kind::save, {}, {}, request, {}, std::move(chosen), {}};
    enqueue(std::move(r));
}

void QmlDialogs::showMessage(const QString& title, const QString& message, std::function<void()> done) {
    // A message borrows the question's title and text, with no buttons.
    Request r{Kind::message, {title, message, {}}, {}, {}, {}, {}, std::move(done)};
    enqueue(std::move(r));
}

void QmlDialogs::enqueue(Request request) {
    requests_.emplace(next_++, std::move(request));
    showNext();
}

void QmlDialogs::showNext() {
    // Called after each enqueue and after each settling; it does nothing while a dialog is up or
    // still closing.
    if (shown_ != 0 || settling_ || requests_.empty()) return;
    // Set before the signal goes out: a receiver that answers at once reaches take, which compares
    // the token with shown_.
    shown_ = requests_.begin()->first;
    show(shown_, requests_.begin()->second);
}

// Takes a copy: a receiver of the signal may answer at once, which ends the request.
void QmlDialogs::show(int token, Request request) {
    switch (request.kind) {
        case Kind::question:
            emit questionRequested(token, request.question.title, request.question.message, request.question.buttons);
            return;
        case Kind::message: emit messageRequested(token, request.question.title, request.question.message); return;
        case Kind::open: {
            const OpenRequest& open = request.open;
            emit openRequested(token, open.title, open.message, folderUrl(open.folder), open.nameFilters, open.files,
                               open.folders, open.window.data());
            return;
        }
        case Kind::save: break;
    }
    const SaveRequest save = request.save;
    // Holds its own copies, because the desktop's chooser may call it after show has returned.
    auto own = [this, token, save] {
        emit saveRequested(token, save.title, folderUrl(save.folder), save.suggestedName, save.nameFilters);
    };
    if (!desktopChooser_) return own();
    std::vector<DesktopChooser::FileType> types;
    for (const QString& filter : save.nameFilters)
        types.emplace_back(filter.section(QLatin1String(" ("), 0, 0), filterPatterns(QStringList{filter}));
    // The callbacks may outlive this object, so both test the pointer first; `own` itself holds a
    // bare this.
    QPointer<QmlDialogs> self(this);
    DesktopChooser::chooseToSave(
        save.title, folderUrl(save.folder), save.suggestedName, types,
        [self, token](std::optional<QUrl> location) {
            // No location becomes an empty URL, which chosen reports as no choice.
            if (self) self->chosen(token, location.value_or(QUrl()));
        },
        [self, own] {
            // The fallback shows the QML dialog under the same token; the request is still in
            // requests_, so its answer finds it.
            if (self) own();
        });
}

// Ends a request and hands it to the caller. An unknown token or a kind not listed gives nothing
// and changes nothing.
std::optional<QmlDialogs::Request> QmlDialogs::take(int token, std::initializer_list<Kind> kinds) {
    auto it = requests_.find(token);
    if (it == requests_.end() || std::find(kinds.begin(), kinds.end(), it->second.kind) == kinds.end())
        return std::nullopt;
    Request request = std::move(it->second);
    // Erased before any callback runs, so a second answer with this token, such as closed after
    // answered, finds nothing and no callback runs twice.
    requests_.erase(it);
    if (token == shown_) {
        shown_ = 0;
        // The dialog that answered closes first; then the next request comes up.
        settling_ = true;
        // Queued, so the caller's callback runs first; a request it makes is stored but waits
        // until settling_ is cleared. With this as context, the call is dropped if the object is
        // destroyed.
        QMetaObject::invokeMethod(
            this,
            [this] {
                settling_ = false;
                showNext();
            },
            Qt::QueuedConnection);
    }
    return request;
}

void QmlDialogs::answerShown(int button) {
    auto it = requests_.find(shown_);
    if (it == requests_.end()) return;
    // A message has no choice to report, so the button is ignored and its done callback runs.
    if (it->second.kind == Kind::message) closed(shown_);
    else answered(shown_, button);
}

void QmlDialogs::chooseShown(const QUrl& location) { chosen(shown_, location); }

void QmlDialogs::answered(int token, int button) {
    auto request = take(token, {Kind::question, Kind::message});
    if (!request) return;
    if (request->kind == Kind::message) {
        if (request->done) request->done();
    } else if (request->answer) {
        // A negative button means that none was chosen; 0 is a valid answer.
        request->answer(button < 0 ? std::nullopt : std::optional<int>(button));
    }
}

void QmlDialogs::chosen(int token, const QUrl& location) {
    auto request = take(token, {Kind::open, Kind::save});
    if (!request || !request->chosen) return;
    // An empty or remote location still calls back, with no path, so the asker learns that the
    // choice is over.
    if (location.isEmpty() || !location.isLocalFile()) return request->chosen(std::nullopt);
    request->chosen(std::filesystem::path(location.toLocalFile().toStdString()));
}

// Ends a request of whatever kind without a choice: questions and file choices receive nullopt,
// while a message runs the same done callback as when it is answered.
void QmlDialogs::closed(int token) {
    auto request = take(token, {Kind::question, Kind::message, Kind::open, Kind::save});
    if (!request) return;
    switch (request->kind) {
        case Kind::message:
            if (request->done) request->done();
            return;
        case Kind::question:
            if (request->answer) request->answer(std::nullopt);
            return;
        case Kind::open:
        case Kind::save:
            if (request->chosen) request->chosen(std::nullopt);
            return;
    }
}

}  // namespace brinquell
