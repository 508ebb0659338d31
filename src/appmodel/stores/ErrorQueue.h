#pragma once

#include <QObject>
#include <QString>

#include <deque>
#include <filesystem>

namespace brinquell {

// The errors the user must see, one at a time: every store reports here, the window shows
// `current` in its alert and dismisses it, which brings up the next one. A message already
// shown or waiting is not queued twice, so a save that keeps failing does not pile up alerts.
class ErrorQueue : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString current READ current NOTIFY currentChanged)

public:
    explicit ErrorQueue(QObject* parent = nullptr) : QObject(parent) {}

    // Empty when there is nothing to show.
    QString current() const { return messages_.empty() ? QString() : messages_.front(); }
    // An empty message is ignored.
    void report(const QString& message);
    // Drops the current message; the next one (if any) becomes current.
    Q_INVOKABLE void dismiss();

signals:
    void currentChanged();

private:
    std::deque<QString> messages_;
};

// The notice for one of the program's own files that could not be read at start and was moved
// aside to `aside` (the user finds the old content there).
QString setAsideMessage(const std::filesystem::path& file, const std::filesystem::path& aside);

}  // namespace brinquell
