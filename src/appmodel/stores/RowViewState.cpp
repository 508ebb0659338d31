/*
 * Keeps row state by key and announces each change with its key, so that an entry passes on only
 * what concerns its own row. Entries forward their writes to the store and hold no copy of its
 * state. For the pointer, each entry counts for at most one row at a time, and the store adds
 * these counts up to choose hoveredRow.
 */
#include "stores/RowViewState.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>

namespace brinquell {

RowViewState::RowViewState(QObject* parent) : QObject(parent) {
    // With `this` as context, a pending reset is dropped when the store is destroyed.
    schedule_ = [this](int ms, std::function<void()> reset) { QTimer::singleShot(ms, this, std::move(reset)); };
}

void RowViewState::setExpanded(const QString& key, bool expanded) {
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
    schedule_(kCopiedMs, [this, key] {
        // An earlier press's reset or clear() may have removed the key already; then no signal
        // goes out.
        if (copied_.remove(key)) emit changed(key);
    });
}

void RowViewState::setOffset(const QString& key, qreal offset) {
    // qFuzzyCompare is relative and of no use against 0, hence the added 1: 0 and 0.5 are compared
    // as 1 and 1.5.
    if (key.isEmpty() || qFuzzyCompare(1 + offset, 1 + this->offset(key))) return;
    offsets_.insert(key, offset);
    emit changed(key);
}

// The pointer counts stay, because the entries behind them still take themselves out later.
void RowViewState::clear() {
    if (expanded_.isEmpty() && copied_.isEmpty() && offsets_.isEmpty()) return;
    expanded_.clear();
    copied_.clear();
    offsets_.clear();
    emit changed(QString());
}

RowViewStateEntry::~RowViewStateEntry() { countHover(nullptr, QString()); }

// Leaves the remembered store and key, not the current ones, since key_ or store_ may have changed
// before the call.
void RowViewStateEntry::countHover(RowViewState* store, const QString& key) {
    if (store == countedIn_ && key == counted_) return;
    if (countedIn_ && !counted_.isEmpty()) countedIn_->hover(counted_, false);
    countedIn_ = store;
    counted_ = key;
    if (store && !key.isEmpty()) store->hover(key, true);
}

void RowViewStateEntry::setHovered(bool hovered) {
    if (hovered == hovered_) return;
    hovered_ = hovered;
    countHover(hovered_ ? store_.data() : nullptr, hovered_ ? key_ : QString());
    emit hoveredChanged();
}

void RowViewStateEntry::setStore(RowViewState* store) {
    if (store == store_) return;
    disconnect(connection_);
    store_ = store;
    if (store_) {
        connection_ = connect(store_, &RowViewState::changed, this, [this](const QString& key) {
            if (key.isEmpty() || key == key_) emit stateChanged();
        });
    }
    if (hovered_) countHover(store_, key_);
    emit storeChanged();
    emit stateChanged();
}

void RowViewStateEntry::setKey(const QString& key) {
    if (key == key_) return;
    key_ = key;
    if (hovered_) countHover(store_, key_);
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

void RowViewState::hover(const QString& rowId, bool on) {
    if (rowId.isEmpty()) return;
    int& count = hovers_[rowId];
    // With two blocks of a row, entering the second before leaving the first gives 1, 2, 1, so the
    // row stays hovered. An exit without an entry stops at 0.
    count = std::max(0, count + (on ? 1 : -1));
    if (count == 0) hovers_.remove(rowId);
    // An entered row wins. After an exit the current row stays while it is still counted;
    // otherwise any counted row takes over.
    QString now = on ? rowId : (hovers_.contains(hoveredRow_) ? hoveredRow_ : QString());
    if (now.isEmpty() && !hovers_.isEmpty()) now = hovers_.begin().key();
    if (now == hoveredRow_) return;
    hoveredRow_ = now;
    emit hoveredRowChanged();
}

}  // namespace brinquell
