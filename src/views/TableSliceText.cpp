#include "TableSliceText.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickTextDocument>
#include <QTextDocument>

#include "markdown/BlockMetrics.h"

namespace brinquell {

namespace {

// Whether QML has finished making the item. (The question is protected in QQuickItem; a pointer
// to the member through a class of our own may ask it.)
bool isComplete(QQuickItem* item) {
    struct Asker : QQuickItem {
        using QQuickItem::isComponentComplete;
    };
    return (item->*(&Asker::isComponentComplete))();
}

}  // namespace

void TableSliceText::setTarget(QQuickItem* target) {
    if (target == target_) return;
    disconnect(completion_);
    target_ = target;
    filled_ = false;
    emit targetChanged();
    fill();
}

void TableSliceText::setSlice(const QVariant& slice) {
    // (Compares the slices themselves: a TableSlice has its own equality.)
    if (slice == slice_) return;
    slice_ = slice;
    filled_ = false;
    emit sliceChanged();
    fill();
}

void TableSliceText::fill() {
    if (!target_ || filled_) return;
    if (!isComplete(target_)) {
        if (!completion_) {
            // The item's Component.onCompleted comes after its own completion.
            QObject* attached = qmlAttachedPropertiesObject<QQmlComponent>(target_, true);
            if (attached) completion_ = connect(attached, SIGNAL(completed()), this, SLOT(fill()));
        }
        return;
    }
    disconnect(completion_);
    completion_ = {};
    auto* handle = target_->property("textDocument").value<QQuickTextDocument*>();
    QTextDocument* document = handle ? handle->textDocument() : nullptr;
    if (!document) return;
    filled_ = true;
    const auto slice = slice_.value<BlockMetrics::TableSlice>();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    // Emptied first, then given the slice's width, then filled: the table is laid out once, at
    // that width (the edit lays out again whenever its width changes).
    document->clear();
    target_->setWidth(slice.width());
    BlockMetrics::fillTable(*document, slice);
    document->setUndoRedoEnabled(undo);
}

}  // namespace brinquell
