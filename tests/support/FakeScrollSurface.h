#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "transcript/TranscriptPositioner.h"

namespace brinquell::test {

// A column of rows; only rows near the visible area are "made" (have a place), as a list that
// makes its rows lazily. Heights may change, as rows whose text is laid out after they are made.
class FakeList : public ScrollSurface {
public:
    explicit FakeList(int rows, double height = 100) : heights(static_cast<std::size_t>(rows), height) {}

    std::vector<double> heights;
    double y = 0;
    double view = 500;
    bool made = false;
    // Rows the list has made: those within this distance of the visible area.
    double cache = 300;

    bool moving = false;
    double moveTarget = 0;
    int moveMs = 0;
    Curve moveCurve = Curve::InOut;
    int frames = 0;         // frames asked for
    int placed = -1;        // the last row placed by estimate
    // The row that shows the search match, and where its line lies in it (once laid out).
    int matchRow = -1;
    double matchTop = 0;
    // Work on the rows is still to come (their heights will change).
    bool pending = false;

    double rowTop(int index) const {
        double top = 0;
        for (int r = 0; r < index; ++r) top += heights[static_cast<std::size_t>(r)];
        return top;
    }
    double contentHeight() const { return rowTop(static_cast<int>(heights.size())) + 60; }

    bool rowsMade() const override { return made; }
    double contentY() const override { return y; }
    void setContentY(double to) override { y = to; }
    double top() const override { return 0; }
    double bottom() const override { return std::max(0.0, contentHeight() - view); }
    double viewHeight() const override { return view; }
    std::optional<Span> row(int index) const override {
        if (index < 0 || index >= static_cast<int>(heights.size())) return std::nullopt;
        const double t = rowTop(index), h = heights[static_cast<std::size_t>(index)];
        if (t + h < y - cache || t > y + view + cache) return std::nullopt;
        return Span{t, h};
    }
    void placeCentred(int index) override {
        placed = index;
        y = std::clamp(rowTop(index) + heights[static_cast<std::size_t>(index)] / 2 - view / 2, 0.0, bottom());
    }
    std::optional<Span> matchLine(int index) const override {
        if (index != matchRow || !row(index)) return std::nullopt;
        return Span{rowTop(index) + matchTop, 20};
    }
    int endPlacements = 0;  // times placed at the end at once
    void placeAtEnd() override {
        ++endPlacements;
        y = bottom();
    }
    bool bottomAnchorVisible() const override { return y + view > contentHeight() - 40; }
    bool settling() const override { return pending; }
    void animate(double to, int ms, Curve curve) override {
        moving = true;
        moveTarget = to;
        moveMs = ms;
        moveCurve = curve;
    }
    void retarget(double to) override { moveTarget = to; }
    void stopAnimation() override { moving = false; }
    bool animating() const override { return moving; }
    void requestFrame() override { ++frames; }

    // The move reaches its end.
    void finishMove(TranscriptPositioner& p) {
        y = moveTarget;
        moving = false;
        p.animationFinished();
    }
};

}  // namespace brinquell::test
