#pragma once

#include <QObject>

#include <optional>

namespace brinquell {

// What the positioner needs of the transcript's scrolling list: where the content stands, the
// rows the list has made so far, and the ways of moving it. The window's list implements it
// (views); tests give a list of their own.
class ScrollSurface {
public:
    enum class Curve { InOut, Out };
    struct Span {
        double top = 0;
        double height = 0;
    };

    virtual ~ScrollSurface() = default;

    // The list has made and laid out its rows for the rows it holds (false while its model is
    // still empty or not yet filled).
    virtual bool rowsMade() const = 0;
    virtual double contentY() const = 0;
    virtual void setContentY(double y) = 0;
    // The smallest and the greatest position of the content.
    virtual double top() const = 0;
    virtual double bottom() const = 0;
    virtual double viewHeight() const = 0;
    // A made row's place in the content; nothing for a row the list has not made.
    virtual std::optional<Span> row(int index) const = 0;
    // The place in the content of the line of a made row that shows the current search match;
    // nothing while the row does not show it (not made, or its text not laid out yet).
    virtual std::optional<Span> matchLine(int index) const = 0;
    // Puts a row that is not made into the middle at once, by the list's own estimate.
    virtual void placeCentred(int index) = 0;
    // Goes to the end at once, making the last rows.
    virtual void placeAtEnd() = 0;
    // The invisible anchor below the last row lies in the visible area.
    virtual bool bottomAnchorVisible() const = 0;
    // Some work that changes the heights of the rows is still to come: text written a part a
    // turn of the event loop, blocks read or cut anew off the main thread. On a busy machine it
    // may come many frames later.
    virtual bool settling() const = 0;

    // Moves the content to `y` over `ms` milliseconds; `retarget` moves the end of a running
    // move. The surface calls TranscriptPositioner::animationFinished when a move ends by itself.
    virtual void animate(double y, int ms, Curve curve) = 0;
    virtual void retarget(double y) = 0;
    virtual void stopAnimation() = 0;
    virtual bool animating() const = 0;
    // Asks for one more frame: the positioner looks again once it is laid out.
    virtual void requestFrame() = 0;
};

// Where the transcript's column stands and why, in four explicit states:
//   - Opening: the conversation is shown but its rows are not laid out yet; nothing moves.
//   - Holding: a row (a match, a scroll target) is kept in the middle, or the bottom at the
//     bottom, while the rows around it are made and measured, frame by frame, until it has
//     stood still for kStableFrames frames with no work on the rows still to come (at most
//     kSettlingFrames frames of waiting for it).
//   - FollowingBottom: the reader is at the bottom; a session that grows is followed there.
//   - Free: the reader's own place; nothing is corrected.
// It is fed by the list (frames laid out, the reader moving, the content's geometry) and by the
// conversation (growing); it moves the list only through the surface.
class TranscriptPositioner : public QObject {
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged FINAL)
    // The rows were laid out once: requests to move are followed from now on.
    Q_PROPERTY(bool opened READ opened NOTIFY openedChanged FINAL)
    // The row being held in the middle; kBottom while the bottom is held; -1 when nothing is held.
    Q_PROPERTY(int heldRow READ heldRow NOTIFY heldRowChanged FINAL)
    // The bottom anchor is in view; false until it has been once.
    Q_PROPERTY(bool atBottom READ atBottom NOTIFY atBottomChanged FINAL)

public:
    enum class State { Opening, Holding, FollowingBottom, Free };
    Q_ENUM(State)

    static constexpr int kBottom = -2;
    // Frames in a row without a correction after which a held place is given up.
    static constexpr int kStableFrames = 8;
    // Frames without a correction that a held place waits at most for the rows' work to come in
    // (the surface settling): work that never ends does not hold the place for ever.
    static constexpr int kSettlingFrames = 600;
    static constexpr int kMoveMs = 250;

    explicit TranscriptPositioner(QObject* parent = nullptr);

    void setSurface(ScrollSurface* surface) { surface_ = surface; }

    State state() const { return state_; }
    bool opened() const { return state_ != State::Opening; }
    int heldRow() const { return state_ == State::Holding ? held_ : -1; }
    bool atBottom() const { return atBottom_; }

    // ---- What the list reports
    // A frame has been laid out: the opening ends once the rows are made; a held place is
    // corrected.
    Q_INVOKABLE void frameLaidOut();
    // The reader scrolls (drag, flick, wheel, keys): whatever was held is let go.
    Q_INVOKABLE void readerMoved();
    // The content moved or changed size: whether the bottom is in view is looked at again.
    Q_INVOKABLE void geometryChanged();
    // A move of the surface ended by itself.
    void animationFinished();

    // ---- What the conversation reports: around a newer value of it.
    Q_INVOKABLE void aboutToGrow();
    Q_INVOKABLE void grew();

    // ---- What the list's model reports: rows came or went before a held row (a row above whose
    // text was cut anew for another width); the held row is followed to its new index.
    void rowsInserted(int first, int count);
    void rowsRemoved(int first, int count);

    // ---- Requests
    // Brings `row` into the middle: near rows with an ease-in-out move, far ones at once; with
    // `onMatch`, the row's line that shows the search match (a row of many lines shows the match,
    // not its middle), the row's middle until that line is laid out. Before the rows are laid
    // out, nothing happens (the view asks again once opened).
    Q_INVOKABLE void centre(int row, bool animated, bool onMatch = false);
    // The bottom at once, held there while the last rows are laid out.
    Q_INVOKABLE void toBottom();

signals:
    void stateChanged();
    void openedChanged();
    void heldRowChanged();
    void atBottomChanged();
    // The rows are laid out for the first time: the view goes to its scroll target or first
    // match now.
    void rowsLaidOut();

private:
    void hold(int row, bool onMatch = false);
    // The place of what is held: the match's line when it is held and laid out, else the row.
    std::optional<ScrollSurface::Span> heldSpan() const;
    void release();
    void setState(State state, int held = -1);
    // The content position that shows the held place: the row centred, or the bottom.
    double targetY() const;
    void correct();
    // atBottom from where the list stands now.
    void updateAtBottom();
    // Whether `y` lies more than a screen from where the content stands.
    bool farFrom(double y) const;

    ScrollSurface* surface_ = nullptr;
    State state_ = State::Opening;
    int held_ = -1;
    bool onMatch_ = false;
    int stable_ = 0;
    // Frames without a correction while the surface was settling.
    int waited_ = 0;
    bool atBottom_ = false;
    bool wasAtBottom_ = false;
};

}  // namespace brinquell
