/*
 * Keeps what a delegate reports about its block and signals only real changes, so a binding that
 * writes the same value again wakes nobody.
 */
#include "TranscriptBlockItem.h"

namespace brinquell {

void TranscriptBlockItem::setRowHeight(qreal height) {
    // qFuzzyCompare works relative to the smaller value, so 0 would equal nothing but 0; shifting
    // both sides by 1 lets heights near 0 compare.
    if (qFuzzyCompare(height + 1, rowHeight_ + 1)) return;
    rowHeight_ = height;
    emit rowHeightChanged();
}

void TranscriptBlockItem::setMatchOffset(int offset) {
    if (offset == matchOffset_) return;
    matchOffset_ = offset;
    emit matchOffsetChanged();
}

void TranscriptBlockItem::setMatchText(QQuickItem* text) {
    if (text == matchText_) return;
    matchText_ = text;
    emit matchTextChanged();
}

void TranscriptBlockItem::setAnchorY(qreal y) {
    if (qFuzzyCompare(y + 1, anchorY_ + 1)) return;
    anchorY_ = y;
    emit anchorChanged();
}

void TranscriptBlockItem::setAnchorHeight(qreal height) {
    if (qFuzzyCompare(height + 1, anchorHeight_ + 1)) return;
    anchorHeight_ = height;
    emit anchorChanged();
}

}  // namespace brinquell
