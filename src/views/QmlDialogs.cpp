#include "QmlDialogs.h"

#include <QDir>
#include <QRegularExpression>

namespace brinquell {

namespace {

QUrl folderUrl(const std::filesystem::path& folder) {
    return QUrl::fromLocalFile(QString::fromStdString(folder.string()));
}

// Takes the callback stored under `token` out of `map`.
template <typename F>
F take(std::map<int, F>& map, int token) {
    auto it = map.find(token);
    if (it == map.end()) return {};
    F f = std::move(it->second);
    map.erase(it);
    return f;
}

}  // namespace

QString QmlDialogs::localPath(const QUrl& location) {
    return QDir::toNativeSeparators(location.toLocalFile());
}

QUrl QmlDialogs::localUrl(const QString& path) {
    QString p = path.trimmed();
    if (p == QLatin1String("~") || p.startsWith(QLatin1String("~/"))) p = QDir::homePath() + p.mid(1);
    return QUrl::fromLocalFile(QDir::cleanPath(p));
}

QUrl QmlDialogs::parentFolder(const QUrl& folder) {
    QDir dir(folder.toLocalFile());
    if (folder.isEmpty() || !folder.isLocalFile() || dir.isRoot() || !dir.cdUp()) return {};
    return QUrl::fromLocalFile(dir.absolutePath());
}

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

QmlDialogs::QmlDialogs(bool desktopChooser, QObject* parent) : QObject(parent), desktopChooser_(desktopChooser) {}

void QmlDialogs::ask(const Question& question, std::function<void(std::optional<int>)> answer) {
    const int token = next_++;
    questions_[token] = std::move(answer);
    emit questionRequested(token, question.title, question.message, question.buttons);
}

void QmlDialogs::chooseToOpen(const OpenRequest& request, Chosen chosen) {
    const int token = next_++;
    choosers_[token] = std::move(chosen);
    emit openRequested(token, request.title, request.message, folderUrl(request.folder), request.nameFilters,
                       request.files, request.folders);
}

void QmlDialogs::chooseToSave(const SaveRequest& request, Chosen chosen) {
    const int token = next_++;
    choosers_[token] = std::move(chosen);
    emit saveRequested(token, request.title, folderUrl(request.folder), request.suggestedName, request.nameFilters);
}

void QmlDialogs::showMessage(const QString& title, const QString& message, std::function<void()> done) {
    const int token = next_++;
    messages_[token] = std::move(done);
    emit messageRequested(token, title, message);
}

void QmlDialogs::answered(int token, int button) {
    if (auto f = take(questions_, token)) f(button < 0 ? std::nullopt : std::optional<int>(button));
}

void QmlDialogs::chosen(int token, const QUrl& location) {
    auto f = take(choosers_, token);
    if (!f) return;
    if (location.isEmpty() || !location.isLocalFile()) return f(std::nullopt);
    f(std::filesystem::path(location.toLocalFile().toStdString()));
}

void QmlDialogs::closed(int token) {
    if (auto f = take(messages_, token)) f();
}

}  // namespace brinquell
