#include "transcript/TranscriptPositioner.h"

#include <algorithm>
#include <cmath>

namespace brinquell {

TranscriptPositioner::TranscriptPositioner(QObject* parent) : QObject(parent) {}

void TranscriptPositioner::setState(State state, int held) {
    const int heldBefore = heldRow();
    const bool openedBefore = opened();
    const State before = state_;
    state_ = state;
    held_ = state == State::Holding ? held : -1;
    if (state_ != before) emit stateChanged();
    if (heldRow() != heldBefore) emit heldRowChanged();
    if (opened() != openedBefore) emit openedChanged();
}

void TranscriptPositioner::frameLaidOut() {
    if (!surface_) return;
    switch (state_) {
        case State::Opening:
            if (!surface_->rowsMade()) return;
            setState(State::Free);
            geometryChanged();
            emit rowsLaidOut();
            return;
        case State::Holding:
            correct();
            return;
        case State::FollowingBottom:
        case State::Free:
            geometryChanged();
            return;
    }
}

void TranscriptPositioner::readerMoved() {
    if (state_ == State::Opening) return;
    if (surface_) surface_->stopAnimation();
    setState(atBottom_ ? State::FollowingBottom : State::Free);
}

void TranscriptPositioner::geometryChanged() {
    if (!surface_ || state_ == State::Opening) return;
    updateAtBottom();
    if (state_ == State::Free || state_ == State::FollowingBottom)
        setState(atBottom_ ? State::FollowingBottom : State::Free);
}

void TranscriptPositioner::updateAtBottom() {
    const bool now = surface_->bottomAnchorVisible();
    if (now != atBottom_) {
        atBottom_ = now;
        emit atBottomChanged();
    }
}

void TranscriptPositioner::animationFinished() {
    if (state_ == State::Holding) correct();
}

void TranscriptPositioner::aboutToGrow() {
    geometryChanged();
    wasAtBottom_ = state_ == State::FollowingBottom || (state_ == State::Holding && held_ == kBottom);
}

void TranscriptPositioner::grew() {
    if (!surface_ || !wasAtBottom_ || state_ == State::Opening) return;
    wasAtBottom_ = false;
    surface_->stopAnimation();
    hold(kBottom);
    // More than a screen grew: the end at once. A move through what grew would make every row
    // it passes, a screen of them a frame, and nobody could read them on the way.
    if (farFrom(targetY())) {
        surface_->placeAtEnd();
        correct();
        return;
    }
    surface_->animate(targetY(), kMoveMs, ScrollSurface::Curve::Out);
}

bool TranscriptPositioner::farFrom(double y) const {
    return std::abs(surface_->contentY() - y) > surface_->viewHeight();
}

void TranscriptPositioner::rowsInserted(int first, int count) {
    if (state_ == State::Holding && held_ >= first) setState(State::Holding, held_ + count);
}

void TranscriptPositioner::rowsRemoved(int first, int count) {
    // A held row that went itself: the row that came in its place.
    if (state_ == State::Holding && held_ >= first) setState(State::Holding, std::max(first, held_ - count));
}

void TranscriptPositioner::centre(int row, bool animated, bool onMatch) {
    if (!surface_ || state_ == State::Opening || row < 0) return;
    surface_->stopAnimation();
    const bool near = surface_->row(row).has_value();
    if (!animated || !near) surface_->placeCentred(row);
    hold(row, onMatch);
    if (animated && near)
        surface_->animate(targetY(), kMoveMs, ScrollSurface::Curve::InOut);
    else
        correct();
}

void TranscriptPositioner::toBottom() {
    if (!surface_ || state_ == State::Opening) return;
    surface_->stopAnimation();
    surface_->placeAtEnd();
    hold(kBottom);
    correct();
}

void TranscriptPositioner::hold(int row, bool onMatch) {
    stable_ = 0;
    waited_ = 0;
    onMatch_ = onMatch;
    setState(State::Holding, row);
}

std::optional<ScrollSurface::Span> TranscriptPositioner::heldSpan() const {
    if (onMatch_)
        if (auto line = surface_->matchLine(held_)) return line;
    return surface_->row(held_);
}

void TranscriptPositioner::release() {
    if (surface_) surface_->stopAnimation();
    stable_ = 0;
    waited_ = 0;
    setState(State::Free);
    geometryChanged();
}

double TranscriptPositioner::targetY() const {
    const double top = surface_->top();
    const double bottom = std::max(top, surface_->bottom());
    if (held_ == kBottom) return bottom;
    const auto span = heldSpan();
    if (!span) return surface_->contentY();
    return std::clamp(span->top + span->height / 2 - surface_->viewHeight() / 2, top, bottom);
}

void TranscriptPositioner::correct() {
    if (state_ != State::Holding || !surface_) return;
    // The bottom is held and the end moved more than a screen away (the rows measured on the
    // way were taller than guessed, or more grew): the end at once, as in grew().
    if (held_ == kBottom && farFrom(targetY())) {
        surface_->stopAnimation();
        surface_->placeAtEnd();
        stable_ = 0;
    }
    if (surface_->animating()) {
        // The rows ahead are measured while the move runs: it ends where the place is now.
        surface_->retarget(targetY());
        surface_->requestFrame();
        return;
    }
    if (held_ >= 0 && !surface_->row(held_)) surface_->placeCentred(held_);
    const double y = targetY();
    if (std::abs(surface_->contentY() - y) >= 0.5) {
        surface_->setContentY(y);
        stable_ = 0;
        waited_ = 0;
    } else if (!surface_->settling() || ++waited_ >= kSettlingFrames) {
        // Frames that pass while work on the rows is still to come do not count: on a busy
        // machine they pass quickly, and the rows change after them.
        ++stable_;
    }
    // Whether the end is in view is what the reader sees now, also while the place is held.
    updateAtBottom();
    if (stable_ >= kStableFrames)
        release();
    else
        surface_->requestFrame();
}

}  // namespace brinquell
