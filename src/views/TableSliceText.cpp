#include "TableSliceText.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QQuickTextDocument>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>

#include <deque>

#include "markdown/BlockMetrics.h"
#include "theme/Theme.h"

namespace brinquell {

namespace {

// The slices of this (the main) thread waiting for a turn, and what this turn has written.
struct Turn {
    std::deque<QPointer<TableSliceText>> waiting;
    int cells = 0;
    bool next = false;  // a next turn is asked for
};

Turn& turn() {
    thread_local Turn t;
    return t;
}

int cellsOf(const QVariant& slice) {
    const auto s = slice.value<BlockMetrics::TableSlice>();
    return static_cast<int>(s.rows.size() * s.widths.size());
}

}  // namespace

void TableSliceText::setTarget(QQuickItem* target) {
    if (target == target_) return;
    target_ = target;
    emit targetChanged();
    fill();
}

void TableSliceText::setSlice(const QVariant& slice) {
    // (Compares the slices themselves: a TableSlice has its own equality.)
    if (slice == slice_) return;
    slice_ = slice;
    emit sliceChanged();
    fill();
}

int TableSliceText::tableWidth() const { return slice_.value<BlockMetrics::TableSlice>().width(); }

qreal TableSliceText::expectedHeight() const {
    const auto slice = slice_.value<BlockMetrics::TableSlice>();
    QFont font = target_ ? target_->property("font").value<QFont>() : QFont();
    if (slice.size > 0) font.setPointSizeF(slice.size * Theme::kPointsPerPixel);
    return static_cast<qreal>(slice.rows.size()) * (QFontMetricsF(font).height() + 2 * BlockMetrics::kCellPaddingV);
}

void TableSliceText::setFilled(bool filled) {
    if (filled == filled_) return;
    filled_ = filled;
    emit filledChanged();
}

void TableSliceText::fill() {
    if (!target_) return;
    Turn& t = turn();
    const int cells = cellsOf(slice_);
    // The first slice of a turn is written at once, however big; later ones while the turn's
    // share lasts.
    if (t.cells > 0 && t.cells + cells > kCellsPerTurn) {
        // What the edit showed is another slice's (a reused view) or older: gone until then.
        if (auto* handle = target_->property("textDocument").value<QQuickTextDocument*>())
            handle->textDocument()->clear();
        setFilled(false);
        if (!waiting_) {
            waiting_ = true;
            t.waiting.emplace_back(this);
        }
    } else {
        t.cells += cells;
        write();
    }
    if (!t.next) {
        t.next = true;
        QTimer::singleShot(0, [] { nextTurn(); });
    }
}

void TableSliceText::nextTurn() {
    Turn& t = turn();
    t.next = false;
    t.cells = 0;
    while (!t.waiting.empty()) {
        QPointer<TableSliceText> slice = t.waiting.front();
        if (slice) {
            const int cells = cellsOf(slice->slice_);
            if (t.cells > 0 && t.cells + cells > kCellsPerTurn) break;
            t.cells += cells;
        }
        t.waiting.pop_front();
        if (slice) {
            slice->waiting_ = false;
            slice->write();
        }
    }
    if (!t.waiting.empty() || t.cells > 0) {
        // Another turn clears this one's share (and writes what still waits).
        t.next = true;
        QTimer::singleShot(0, [] { nextTurn(); });
    }
}

void TableSliceText::write() {
    if (!target_) return;
    auto* handle = target_->property("textDocument").value<QQuickTextDocument*>();
    QTextDocument* document = handle ? handle->textDocument() : nullptr;
    if (!document) return;
    const auto slice = slice_.value<BlockMetrics::TableSlice>();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    // Emptied first, then given the slice's width, then filled: the table is laid out once, at
    // that width (the edit lays out again whenever its width changes).
    document->clear();
    target_->setWidth(slice.width());
    BlockMetrics::fillTable(*document, slice);
    document->setUndoRedoEnabled(undo);
    // A row begins where the padding above its first cell's text begins.
    QList<qreal> edges;
    const auto frames = document->rootFrame()->childFrames();
    if (auto* table = frames.isEmpty() ? nullptr : qobject_cast<QTextTable*>(frames.front())) {
        for (int r = 1; r < table->rows(); ++r) {
            const QTextBlock block = table->cellAt(r, 0).firstCursorPosition().block();
            edges.append(document->documentLayout()->blockBoundingRect(block).top() - BlockMetrics::kCellPaddingV);
        }
    }
    if (edges != rowEdges_) {
        rowEdges_ = edges;
        emit rowEdgesChanged();
    }
    setFilled(true);
}

}  // namespace brinquell
