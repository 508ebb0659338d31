/*
 * Keeps messages in arrival order, with the front one on show until it is dismissed.
 */
#include "stores/ErrorQueue.h"

#include <algorithm>

namespace brinquell {

void ErrorQueue::report(const QString& message) {
    if (message.isEmpty()) return;
    if (std::find(messages_.begin(), messages_.end(), message) != messages_.end()) return;
    messages_.push_back(message);
    // Only a message entering an empty queue changes the front; later ones wait without a signal
    // until dismiss() reaches them.
    if (messages_.size() == 1) emit currentChanged();
}

void ErrorQueue::dismiss() {
    if (messages_.empty()) return;
    messages_.pop_front();
    emit currentChanged();
}

QString setAsideMessage(const std::filesystem::path& file, const std::filesystem::path& aside) {
    return QObject::tr("„%1“ ließ sich nicht lesen und wurde als „%2“ beiseitegelegt.")
        .arg(QString::fromStdString(file.filename().string()), QString::fromStdString(aside.string()));
}

}  // namespace brinquell
