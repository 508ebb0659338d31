/*
 * Keeps the laid-out piece of a very long code line in step with the scroll position. Every setter
 * ends in `update`: a change of transcript, block or activity forces a new piece, while scrolling
 * and resizing ask for one only when the view leaves the current piece.
 */
#include "CodeLineWindow.h"

namespace brinquell {

void CodeLineWindow::setTranscript(TranscriptModel* transcript) {
    if (transcript == transcript_) return;
    // The old model's connection is cut first, or its changes would go on refreshing this window.
    disconnect(changes_);
    transcript_ = transcript;
    // The marks of a new search, a line indexed anew: the piece is taken again.
    if (transcript)
        changes_ = connect(transcript, &QAbstractItemModel::dataChanged, this,
                           [this](const QModelIndex& first, const QModelIndex& last, const QList<int>& roles) {
                               if (block_ < first.row() || block_ > last.row()) return;
                               // An empty role list means in Qt that any role may have changed.
                               if (roles.isEmpty() || roles.contains(TranscriptModel::TextRole) ||
                                   roles.contains(TranscriptModel::WideRole))
                                   update(true);
                           });
    emit inputChanged();
    update(true);
}

void CodeLineWindow::setBlock(int block) {
    if (block == block_) return;
    block_ = block;
    emit inputChanged();
    update(true);
}

void CodeLineWindow::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    emit inputChanged();
    update(true);
}

void CodeLineWindow::setViewX(qreal x) {
    // `qFuzzyCompare` compares relatively and is of no use near 0, hence the 1 added to both
    // sides.
    if (qFuzzyCompare(x + 1, viewX_ + 1)) return;
    viewX_ = x;
    emit inputChanged();
    update(false);
}

void CodeLineWindow::setViewWidth(qreal width) {
    if (qFuzzyCompare(width + 1, viewWidth_ + 1)) return;
    viewWidth_ = width;
    emit inputChanged();
    update(false);
}

void CodeLineWindow::update(bool force) {
    const auto& w = slice_.window;
    // The columns in view still lie in the piece (its end being the line's end counts as
    // reaching any column past it).
    const bool inside =
        w.end > w.begin && viewX_ >= w.x && (viewX_ + viewWidth_ <= w.right || w.right >= slice_.lineWidth);
    // With a piece from 1000 to 3000, a view of 800 starting at 1500 stays inside; starting at
    // 2500 it ends at 3300 and needs a new piece, unless the line itself ends at 3000.
    if (!force && (!active_ || inside)) return;
    TranscriptModel::WideSlice next;
    // When inactive or without a row, `next` stays at its defaults, which clears the piece shown.
    if (active_ && transcript_ && block_ >= 0) next = transcript_->wideSlice(block_, viewX_, viewX_ + viewWidth_);
    if (!force && next.window == slice_.window && next.lineWidth == slice_.lineWidth) return;
    // The text is compared too, so new search marks in an unchanged window are still signalled.
    const bool same = next.text == slice_.text && next.window == slice_.window && next.lineWidth == slice_.lineWidth;
    slice_ = std::move(next);
    if (!same) emit windowChanged();
}

}  // namespace brinquell
