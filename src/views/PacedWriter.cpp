#include "PacedWriter.h"

#include <QTextDocument>
#include <QTimer>

#include <deque>

#include "ViewDocument.h"

namespace brinquell {

namespace {

// The items of this (the main) thread waiting for a turn, and what this turn has written.
struct Turn {
    std::deque<QPointer<PacedWriter>> waiting;
    int spent = 0;
    bool next = false;  // a next turn is asked for
};

Turn& turn() {
    thread_local Turn t;
    return t;
}

void askForNextTurn(void (*next)()) {
    Turn& t = turn();
    if (t.next) return;
    t.next = true;
    QTimer::singleShot(0, next);
}

}  // namespace

PacedWriter::~PacedWriter() = default;

int PacedWriter::waitingCount() {
    int count = 0;
    for (const auto& item : turn().waiting)
        if (item) ++count;
    return count;
}

void PacedWriter::componentComplete() {
    complete_ = true;
    fill();
}

void PacedWriter::setTarget(QQuickItem* target) {
    if (target == target_) return;
    target_ = target;
    emit targetChanged();
    fill();
}

void PacedWriter::setFilled(bool filled) {
    if (filled == filled_) return;
    filled_ = filled;
    emit filledChanged();
}

void PacedWriter::clear() {
    if (QTextDocument* document = ViewDocument::of(target_)) document->clear();
    setFilled(false);
}

void PacedWriter::wait() {
    if (waiting_) return;
    waiting_ = true;
    turn().waiting.emplace_back(this);
    askForNextTurn(&PacedWriter::nextTurn);
}

void PacedWriter::fill() {
    if (!target_ || !complete_) return;
    restart();
    if (!ready()) {
        clear();
        return;
    }
    Turn& t = turn();
    // The first item of a turn is written at once, however big; later ones while the turn's
    // share lasts.
    if (waitsItsTurn() && t.spent > 0 && t.spent + cost() > kCellsPerTurn) {
        // What the edit showed is another item's (a reused view) or older: gone until then.
        clear();
        wait();
    } else {
        t.spent += cost();
        if (write()) wait();
    }
    askForNextTurn(&PacedWriter::nextTurn);
}

void PacedWriter::nextTurn() {
    Turn& t = turn();
    t.next = false;
    t.spent = 0;
    while (!t.waiting.empty()) {
        QPointer<PacedWriter> item = t.waiting.front();
        if (item) {
            const int cost = item->cost();
            if (t.spent > 0 && t.spent + cost > kCellsPerTurn) break;
            t.spent += cost;
        }
        t.waiting.pop_front();
        if (!item) continue;
        item->waiting_ = false;
        if (item->write()) item->wait();
    }
    // Another turn clears this one's share (and writes what still waits).
    if (!t.waiting.empty() || t.spent > 0) askForNextTurn(&PacedWriter::nextTurn);
}

}  // namespace brinquell
