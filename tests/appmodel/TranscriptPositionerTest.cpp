// Where the transcript's column stands: nothing moves before the rows are laid out; a row asked
// for is brought into the middle and kept there while the rows around it are measured, until it
// stood still for a few frames or the reader scrolls; a growing session is followed only from
// the bottom. The list is a small stand-in whose rows grow when they are "measured".
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

#include "FakeScrollSurface.h"
#include "transcript/TranscriptPositioner.h"

using namespace brinquell;
using State = TranscriptPositioner::State;
using test::FakeList;

namespace {

double offCentre(const FakeList& list, int row) {
    return list.rowTop(row) + list.heights[static_cast<std::size_t>(row)] / 2 - list.y - list.view / 2;
}

// Runs frames until the positioner lets go, at most `limit`; returns how many ran.
int settle(TranscriptPositioner& p, int limit = 100) {
    int n = 0;
    while (p.state() == State::Holding && n < limit) {
        p.frameLaidOut();
        ++n;
    }
    return n;
}

}  // namespace

class TranscriptPositionerTest : public QObject {
    Q_OBJECT

private slots:
    // Opening: requests before the rows are laid out move nothing; the first frame with rows
    // ends the opening once, and only then.
    void nothingMovesBeforeTheRowsAreLaidOut() {
        FakeList list(200);
        TranscriptPositioner p;
        p.setSurface(&list);
        QSignalSpy laidOut(&p, &TranscriptPositioner::rowsLaidOut);
        QCOMPARE(p.state(), State::Opening);
        p.centre(120, false);
        p.toBottom();
        p.frameLaidOut();  // a frame before the model is filled
        QCOMPARE(list.y, 0.0);
        QCOMPARE(p.state(), State::Opening);
        QCOMPARE(laidOut.count(), 0);

        list.made = true;
        p.frameLaidOut();
        QCOMPARE(laidOut.count(), 1);
        QVERIFY(p.opened());
        QCOMPARE(p.state(), State::Free);
        p.frameLaidOut();
        QCOMPARE(laidOut.count(), 1);
        QCOMPARE(list.y, 0.0);
    }

    // A far row is placed at once and held: rows around it that are measured later (and grow)
    // push it, and each frame puts it back in the middle, until it stood still for
    // kStableFrames frames; then the reader's place is free again.
    void aFarRowIsHeldInTheMiddleWhileRowsAreMeasured() {
        FakeList list(300);
        list.made = true;
        TranscriptPositioner p;
        p.setSurface(&list);
        p.frameLaidOut();
        QSignalSpy held(&p, &TranscriptPositioner::heldRowChanged);

        p.centre(250, true);  // not made: no move, placed at once
        QCOMPARE(list.placed, 250);
        QVERIFY(!list.moving);
        QCOMPARE(p.state(), State::Holding);
        QCOMPARE(p.heldRow(), 250);
        QCOMPARE(held.count(), 1);
        QVERIFY(std::abs(offCentre(list, 250)) < 0.5);

        // Two rows above it turn out taller once laid out.
        list.heights[248] = 340;
        list.heights[240] = 180;
        QVERIFY(offCentre(list, 250) > 100);
        const int frames = settle(p);
        QVERIFY(std::abs(offCentre(list, 250)) < 0.5);
        QCOMPARE(frames, TranscriptPositioner::kStableFrames + 1);
        QCOMPARE(p.heldRow(), -1);
        QCOMPARE(p.state(), State::Free);
        QCOMPARE(held.count(), 2);
        // Every held frame asked for the next one; a free list asks for none.
        const int asked = list.frames;
        p.frameLaidOut();
        QCOMPARE(list.frames, asked);
    }

    // A near row is moved to with a 250 ms ease-in-out; rows measured during the move change its
    // end; when the move ends the row is held until it stands still.
    void aNearRowIsMovedToAndTheMoveFollowsItsRow() {
        FakeList list(100);
        list.made = true;
        TranscriptPositioner p;
        p.setSurface(&list);
        p.frameLaidOut();

        p.centre(6, true);
        QVERIFY(list.moving);
        QCOMPARE(list.moveMs, 250);
        QCOMPARE(list.moveCurve, ScrollSurface::Curve::InOut);
        QCOMPARE(list.placed, -1);
        QCOMPARE(list.moveTarget, list.rowTop(6) + 50 - 250);
        list.heights[5] = 260;
        p.frameLaidOut();
        QCOMPARE(list.moveTarget, list.rowTop(6) + 50 - 250);
        list.finishMove(p);
        settle(p);
        QVERIFY(std::abs(offCentre(list, 6)) < 0.5);
        QCOMPARE(p.state(), State::Free);
    }

    // A match inside a tall block (a prompt of hundreds of lines): its line is held in the
    // middle, not the block's middle, once the block shows it; until then the block is.
    void aMatchLineInATallRowIsHeldInTheMiddle() {
        FakeList list(50);
        list.heights[30] = 3000;
        list.made = true;
        TranscriptPositioner p;
        p.setSurface(&list);
        p.frameLaidOut();
        p.centre(30, false, true);
        QCOMPARE(p.heldRow(), 30);
        // Not laid out yet: the block's middle.
        QVERIFY(std::abs(offCentre(list, 30)) < 0.5);
        list.matchRow = 30;
        list.matchTop = 540;
        settle(p);
        QVERIFY(std::abs(list.rowTop(30) + 540 + 10 - list.y - list.view / 2) < 0.5);
        // Without asking for the match, the block's middle.
        p.centre(30, false);
        settle(p);
        QVERIFY(std::abs(offCentre(list, 30)) < 0.5);
    }

    // Work on the rows that comes in late (text written a part a turn, blocks cut anew off the
    // main thread) on a busy machine: frames without a correction pass while it is still to
    // come, and the row above that grows after them must not push the held row off the middle.
    // Once nothing is to come the hold ends after the stable frames; work that never ends holds
    // it no longer than kSettlingFrames; the reader scrolling lets go at once.
    void aHeldRowWaitsForTheRowsWorkToComeIn() {
        FakeList list(300);
        list.made = true;
        TranscriptPositioner p;
        p.setSurface(&list);
        p.frameLaidOut();
        list.pending = true;
        p.centre(250, false, true);
        for (int frame = 0; frame < 3 * TranscriptPositioner::kStableFrames; ++frame) p.frameLaidOut();
        QCOMPARE(p.heldRow(), 250);
        // The work comes in: a row above grows.
        list.heights[247] = 239;
        list.pending = false;
        const int frames = settle(p);
        QVERIFY2(std::abs(offCentre(list, 250)) < 0.5, qPrintable(QString::number(offCentre(list, 250))));
        QCOMPARE(frames, TranscriptPositioner::kStableFrames + 1);
        QCOMPARE(p.state(), State::Free);

        // Work that never ends holds the place for a while, not for ever.
        list.pending = true;
        p.centre(130, false);
        QCOMPARE(settle(p, TranscriptPositioner::kSettlingFrames / 2), TranscriptPositioner::kSettlingFrames / 2);
        QCOMPARE(p.heldRow(), 130);
        settle(p, TranscriptPositioner::kSettlingFrames);
        QCOMPARE(p.state(), State::Free);

        p.centre(140, false);
        p.frameLaidOut();
        p.readerMoved();
        QCOMPARE(p.state(), State::Free);
    }

    // Rows that come or go above the held one (a row's text cut anew into more or fewer parts)
    // move it in the list: the held row is followed to its new index, and is the one centred.
    void aHeldRowIsFollowedWhenRowsComeOrGoAboveIt() {
        FakeList list(300);
        list.made = true;
        TranscriptPositioner p;
        p.setSurface(&list);
        p.frameLaidOut();
        list.heights[200] = 260;  // the held row, taller than its neighbours
        list.pending = true;
        p.centre(200, false);
        p.frameLaidOut();

        list.heights.insert(list.heights.begin() + 190, 3, 40.0);
        p.rowsInserted(190, 3);
        QCOMPARE(p.heldRow(), 203);
        list.heights.erase(list.heights.begin() + 150, list.heights.begin() + 155);
        p.rowsRemoved(150, 5);
        QCOMPARE(p.heldRow(), 198);
        // Rows below it change nothing.
        list.heights.insert(list.heights.begin() + 250, 2, 40.0);
        p.rowsInserted(250, 2);
        QCOMPARE(p.heldRow(), 198);
        list.pending = false;
        settle(p);
        QVERIFY2(std::abs(offCentre(list, 198)) < 0.5, qPrintable(QString::number(offCentre(list, 198))));
        QCOMPARE(list.heights[198], 260.0);
    }

    // The reader takes over: a held row is let go at once and the move stops.
    void theReaderScrollingLetsGo() {
        FakeList list(300);
        list.made = true;
        TranscriptPositioner p;
        p.setSurface(&list);
        p.frameLaidOut();
        p.centre(4, true);
        QVERIFY(list.moving);
        p.readerMoved();
        QVERIFY(!list.moving);
        QCOMPARE(p.state(), State::Free);
        QCOMPARE(p.heldRow(), -1);
        const double y = list.y;
        list.heights[3] = 400;
        p.frameLaidOut();
        QCOMPARE(list.y, y);
    }

    // At the bottom the positioner follows the bottom: a grown session is moved to with a
    // 250 ms ease-out and held there; scrolled up, a grown session moves nothing.
    void aGrowingSessionIsFollowedOnlyFromTheBottom() {
        FakeList list(50);
        list.made = true;
        TranscriptPositioner p;
        p.setSurface(&list);
        p.frameLaidOut();
        QVERIFY(!p.atBottom());

        p.toBottom();
        QCOMPARE(list.y, list.bottom());
        QCOMPARE(p.heldRow(), TranscriptPositioner::kBottom);
        // The end is in view at once, while the place is still held.
        QVERIFY(p.atBottom());
        QCOMPARE(p.state(), State::Holding);
        // The last rows are measured taller: the bottom is kept.
        list.heights[49] = 300;
        settle(p);
        QCOMPARE(list.y, list.bottom());
        QVERIFY(p.atBottom());
        QCOMPARE(p.state(), State::FollowingBottom);

        p.aboutToGrow();
        list.heights.push_back(120);
        list.heights.push_back(200);
        p.grew();
        QVERIFY(list.moving);
        QCOMPARE(list.moveCurve, ScrollSurface::Curve::Out);
        QCOMPARE(list.moveMs, 250);
        QCOMPARE(list.moveTarget, list.bottom());
        list.finishMove(p);
        settle(p);
        QCOMPARE(list.y, list.bottom());
        QCOMPARE(p.state(), State::FollowingBottom);

        // Scrolled up: the reader's place stays.
        list.y = 1000;
        p.readerMoved();
        p.geometryChanged();
        QCOMPARE(p.state(), State::Free);
        QVERIFY(!p.atBottom());
        p.aboutToGrow();
        list.heights.push_back(100);
        p.grew();
        QVERIFY(!list.moving);
        QCOMPARE(list.y, 1000.0);
        QCOMPARE(p.state(), State::Free);
    }

    // A session that grew by more than a screen is followed to its end at once: a move through
    // what grew would make every row it passes, a screen of them a frame. While the end is held
    // and moves more than a screen away again (more grew), it is placed again, not moved to. A
    // growth of less than a screen is still moved to.
    void aGrowthOfMoreThanAScreenIsFollowedAtOnce() {
        FakeList list(50);
        list.made = true;
        TranscriptPositioner p;
        p.setSurface(&list);
        p.frameLaidOut();
        p.toBottom();
        settle(p);
        QCOMPARE(p.state(), State::FollowingBottom);
        const int placed = list.endPlacements;

        p.aboutToGrow();
        for (int i = 0; i < 10; ++i) list.heights.push_back(100);
        p.grew();
        QVERIFY(!list.moving);
        QCOMPARE(list.endPlacements, placed + 1);
        QCOMPARE(list.y, list.bottom());
        QCOMPARE(p.heldRow(), TranscriptPositioner::kBottom);

        for (int i = 0; i < 8; ++i) list.heights.push_back(100);
        p.frameLaidOut();
        QVERIFY(!list.moving);
        QCOMPARE(list.endPlacements, placed + 2);
        QCOMPARE(list.y, list.bottom());
        settle(p);
        QCOMPARE(p.state(), State::FollowingBottom);

        p.aboutToGrow();
        list.heights.push_back(120);
        p.grew();
        QVERIFY(list.moving);
        QCOMPARE(list.endPlacements, placed + 2);
        QCOMPARE(list.moveTarget, list.bottom());
    }

    // A request while another row is held replaces it: the newest target wins.
    void aNewTargetReplacesTheHeldOne() {
        FakeList list(300);
        list.made = true;
        TranscriptPositioner p;
        p.setSurface(&list);
        p.frameLaidOut();
        p.centre(200, false);
        p.frameLaidOut();
        p.centre(20, false);
        QCOMPARE(p.heldRow(), 20);
        settle(p);
        QVERIFY(std::abs(offCentre(list, 20)) < 0.5);
    }
};

QTEST_GUILESS_MAIN(TranscriptPositionerTest)
#include "TranscriptPositionerTest.moc"
