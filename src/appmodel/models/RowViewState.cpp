/*
 * Keeps expanded, copied and offset state by string key, outside the row views that show it. A
 * RowViewStateEntry ties one key to a store: it passes writes on and turns the store's changed
 * signal into stateChanged when the key is its own or empty. Without a store its writes do
 * nothing.
 */
#include "models/RowViewState.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

namespace brinquell {

RowViewState::RowViewState(QObject* parent) : QObject(parent) {
    // With this as context, a pending reset is dropped when the object is destroyed.
    schedule_ = [this](int ms, std::function<void()> reset) { QTimer::singleShot(ms, this, std::move(reset)); };
}

void RowViewState::setExpanded(const QString& key, bool expanded) {
    // An empty key is refused because changed() with one means that every key changed.
    if (key.isEmpty() || expanded == isExpanded(key)) return;
    if (expanded)
        expanded_.insert(key);
    else
        expanded_.remove(key);
    emit changed(key);
}

void RowViewState::markCopied(const QString& key) {
    if (key.isEmpty()) return;
    const bool was = isCopied(key);
    copied_.insert(key);
    if (!was) emit changed(key);
    // remove() is false if clear() took the key first, so the late timer stays silent.
    schedule_(kCopiedMs, [this, key] {
        if (copied_.remove(key)) emit changed(key);
    });
}

void RowViewState::setOffset(const QString& key, qreal offset) {
    // qFuzzyCompare is relative and fails against 0, so both sides are shifted by 1: 0 and 0
    // compare as 1 and 1.
    if (key.isEmpty() || qFuzzyCompare(1 + offset, 1 + this->offset(key))) return;
    offsets_.insert(key, offset);
    emit changed(key);
}

void RowViewState::clear() {
    if (expanded_.isEmpty() && copied_.isEmpty() && offsets_.isEmpty()) return;
    expanded_.clear();
    copied_.clear();
    offsets_.clear();
    emit changed(QString());
}

void RowViewStateEntry::setStore(RowViewState* store) {
    if (store == store_) return;
    // Otherwise changes in the old store would still reach this entry.
    disconnect(connection_);
    store_ = store;
    if (store_) {
        // key_ is read when the signal arrives, so setKey() needs no new connection.
        connection_ = connect(store_, &RowViewState::changed, this, [this](const QString& key) {
            if (key.isEmpty() || key == key_) emit stateChanged();
        });
    }
    emit storeChanged();
    emit stateChanged();
}

void RowViewStateEntry::setKey(const QString& key) {
    if (key == key_) return;
    key_ = key;
    emit keyChanged();
    emit stateChanged();
}

void RowViewStateEntry::setExpanded(bool expanded) {
    if (store_) store_->setExpanded(key_, expanded);
}

void RowViewStateEntry::setOffset(qreal offset) {
    if (store_) store_->setOffset(key_, offset);
}

void RowViewStateEntry::markCopied() {
    if (store_) store_->markCopied(key_);
}

void RowViewStateEntry::copy(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    markCopied();
}

}  // namespace brinquell
