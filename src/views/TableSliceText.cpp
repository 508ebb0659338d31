#include "TableSliceText.h"

#include <QAbstractTextDocumentLayout>
#include <QQuickTextDocument>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include "markdown/BlockMetrics.h"

namespace brinquell {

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

void TableSliceText::fill() {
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
}

}  // namespace brinquell
