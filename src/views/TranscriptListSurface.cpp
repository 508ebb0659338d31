/*
 * Steers a QML list view through its meta-object on behalf of a TranscriptPositioner. Signals of
 * the list and its window flow into the positioner as laid-out frames, reader moves and geometry
 * changes; the positioner answers through the ScrollSurface overrides, which read and write the
 * list's members. setList resolves those members first, and a list that lacks one leaves list_
 * null, so the reading overrides then give 0, false or nothing. Frames arrive only while a window
 * is followed, and requestFrame asks that window for the next one.
 */
#include "TranscriptListSurface.h"

#include "PacedWriter.h"
#include "TranscriptBlockItem.h"
#include "models/TranscriptModel.h"

#include <QAbstractItemModel>
#include <QQmlInfo>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace brinquell {

TranscriptListSurface::TranscriptListSurface(QObject* parent) : QObject(parent) {
    // Each animated step goes through contentY, so it comes back by contentYChanged and
    // geometryMoved like any other move of the list.
    connect(&move_, &QVariantAnimation::valueChanged, this, [this](const QVariant& y) { setContentY(y.toDouble()); });
    // Only a move that reaches its end: stop() does not send it.
    connect(&move_, &QAbstractAnimation::finished, this, [this] {
        if (positioner_) positioner_->animationFinished();
    });
}

TranscriptListSurface::~TranscriptListSurface() {
    // The positioner may outlive this object and must not keep a pointer to it; if it went first,
    // the QPointer is already null.
    if (positioner_) positioner_->setSurface(nullptr);
}

void TranscriptListSurface::setPositioner(TranscriptPositioner* positioner) {
    if (positioner_ == positioner) return;
    // The old positioner lets go before the new one gets this surface, so two of them never steer
    // the same list.
    if (positioner_) positioner_->setSurface(nullptr);
    positioner_ = positioner;
    if (positioner) positioner->setSurface(this);
    emit positionerChanged();
    // The positioner hears of the list's layout once a frame; an idle window draws none, so one is
    // asked for.
    requestFrame();
}

TranscriptListSurface::ListMembers TranscriptListSurface::membersOf(const QMetaObject* type) {
    // A missing member is noted and the search goes on, so that one warning can name them all.
    ListMembers m;
    auto property = [&](const char* name) {
        const int at = type->indexOfProperty(name);
        if (at < 0) m.missing << QString::fromLatin1(name);
        return at < 0 ? QMetaProperty() : type->property(at);
    };
    auto method = [&](const char* signature) {
        // indexOfMethod compares the signature's text exactly, hence the normalizing; signals are
        // methods too and are found the same way.
        const int at = type->indexOfMethod(QMetaObject::normalizedSignature(signature).constData());
        if (at < 0) m.missing << QString::fromLatin1(signature);
        return at < 0 ? QMetaMethod() : type->method(at);
    };
    m.contentY = property("contentY");
    m.originY = property("originY");
    m.topMargin = property("topMargin");
    m.bottomMargin = property("bottomMargin");
    m.contentHeight = property("contentHeight");
    m.count = property("count");
    m.model = property("model");
    m.itemAtIndex = method("itemAtIndex(int)");
    m.positionViewAtIndex = method("positionViewAtIndex(int,int)");
    m.positionViewAtEnd = method("positionViewAtEnd()");
    m.positionViewAtBeginning = method("positionViewAtBeginning()");
    m.countChanged = method("countChanged()");
    m.contentHeightChanged = method("contentHeightChanged()");
    m.contentYChanged = method("contentYChanged()");
    m.movementStarted = method("movementStarted()");
    return m;
}

void TranscriptListSurface::setList(QQuickItem* list) {
    if (list_ == list) return;
    // This cuts only what the list itself sends; the window's connection has another sender and is
    // cut in followWindow.
    if (list_) disconnect(list_, nullptr, this, nullptr);
    list_ = nullptr;
    members_ = ListMembers();
    if (list) {
        // Looked up into a local first: a refused list leaves list_ null and members_ empty, and
        // the previous list is let go all the same.
        ListMembers members = membersOf(list->metaObject());
        if (!members.missing.isEmpty()) {
            qmlWarning(list) << "TranscriptSurface: not a list view, it lacks "
                             << members.missing.join(QStringLiteral(", "));
            followWindow(nullptr);
            emit listChanged();
            return;
        }
        list_ = list;
        members_ = std::move(members);
        // The list's signals are known only as QMetaMethods, and connect then wants the slot as
        // one too. indexOfSlot finds only what is declared under slots, so the three handlers have
        // to stay there.
        auto slot = [this](auto member) {
            const QMetaObject* type = metaObject();
            return type->method(type->indexOfSlot(member));
        };
        connect(list, &QQuickItem::windowChanged, this, &TranscriptListSurface::followWindow);
        connect(list, members_.countChanged, this, slot("listChangedShape()"));
        connect(list, members_.contentHeightChanged, this, slot("listChangedShape()"));
        // The reader takes over: nothing is held in place any more.
        connect(list, members_.movementStarted, this, slot("readerMoved()"));
        connect(list, members_.contentYChanged, this, slot("geometryMoved()"));
        // The content height has two listeners: listChangedShape may ask for a frame, while this
        // one reports the change to the positioner at once.
        connect(list, members_.contentHeightChanged, this, slot("geometryMoved()"));
        connect(list, &QQuickItem::heightChanged, this, &TranscriptListSurface::geometryMoved);
        followWindow(list->window());
    } else {
        followWindow(nullptr);
    }
    emit listChanged();
}

void TranscriptListSurface::followWindow(QQuickWindow* window) {
    if (window_ == window) return;
    disconnect(frameConnection_);
    window_ = window;
    // afterAnimating comes on the main thread once the frame's items are polished: the list has
    // made and placed its rows by then.
    if (window)
        frameConnection_ = connect(window, &QQuickWindow::afterAnimating, this, [this] {
            // positioner_ is looked at on every frame, so the list and the positioner may be set
            // in either order.
            if (positioner_) positioner_->frameLaidOut();
        });
    requestFrame();
}

void TranscriptListSurface::listChangedShape() {
    // Only an opening transcript needs a frame asked for here; later changes of geometry reach the
    // positioner through geometryMoved.
    if (positioner_ && positioner_->state() == TranscriptPositioner::State::Opening) requestFrame();
}

void TranscriptListSurface::readerMoved() {
    if (positioner_) positioner_->readerMoved();
}

void TranscriptListSurface::geometryMoved() {
    if (positioner_) positioner_->geometryChanged();
}

bool TranscriptListSurface::scrollByKey(int key) {
    if (!list_) return false;
    const double y = contentY();
    // Less than a full page, so that some lines stay in sight: a view 600 high moves by 540 and
    // keeps 60.
    const double page = list_->height() * kPageFraction;
    double to = 0;
    switch (key) {
        case Qt::Key_Up: to = y - kKeyStep; break;
        case Qt::Key_Down: to = y + kKeyStep; break;
        case Qt::Key_PageUp: to = y - page; break;
        case Qt::Key_PageDown:
        case Qt::Key_Space: to = y + page; break;
        case Qt::Key_Home: to = top(); break;
        case Qt::Key_End: to = bottom(); break;
        // A key that does not scroll leaves before the list is moved or the positioner is told.
        default: return false;
    }
    // With the top at 0, Key_Up at 20 aims for -20 and lands on 0. clamp needs its bounds in
    // order, which bottom() ensures by never being less than top().
    setContentY(std::clamp(to, top(), bottom()));
    if (positioner_) {
        positioner_->readerMoved();
        // Comes after readerMoved, which lets go of what was held in place; the other way round,
        // that call would follow the request for the bottom.
        if (key == Qt::Key_End) positioner_->toBottom();
    }
    // The list's estimate of the heights above may put the top further up than the first block.
    // It puts the first block at the view's top edge, under the margin above it: the top is
    // taken again once the first blocks are where they stand.
    if (key == Qt::Key_Home) {
        members_.positionViewAtBeginning.invoke(list_);
        setContentY(top());
    }
    return true;
}

double TranscriptListSurface::number(const QMetaProperty& property) const {
    return list_ ? property.read(list_).toDouble() : 0.0;
}

QQuickItem* TranscriptListSurface::itemAt(int index) const {
    // A negative index, such as count - 1 of an empty list, ends here; a row whose delegate the
    // list has not made gives null as well.
    if (!list_ || index < 0) return nullptr;
    QQuickItem* item = nullptr;
    members_.itemAtIndex.invoke(list_, Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
    return item;
}

TranscriptBlockItem* TranscriptListSurface::blockAt(int index) const {
    return qobject_cast<TranscriptBlockItem*>(itemAt(index));
}

bool TranscriptListSurface::rowsMade() const {
    if (!list_) return false;
    // A model that is no QAbstractItemModel, such as a plain number, casts to null, and its rows
    // never count as made.
    const auto* model = qobject_cast<const QAbstractItemModel*>(members_.model.read(list_).value<QObject*>());
    // The transcript's model has rows once a conversation is read: at least its end.
    return model && model->rowCount() > 0 && members_.count.read(list_).toInt() == model->rowCount();
}

void TranscriptListSurface::setContentY(double y) {
    if (list_) members_.contentY.write(list_, y);
}

double TranscriptListSurface::bottom() const {
    if (!list_) return 0;
    // The largest contentY: origin 0, content 2000, margin 20 and a view of 600 give 1420. Content
    // of 300 would give -280, so content shorter than the view rests at top().
    return std::max(top(), number(members_.originY) + number(members_.contentHeight) + number(members_.bottomMargin) -
                               list_->height());
}

std::optional<ScrollSurface::Span> TranscriptListSurface::row(int index) const {
    TranscriptBlockItem* item = blockAt(index);
    if (!item) return std::nullopt;
    // The delegate's y is in the list's content coordinates, the same scale as contentY; the
    // length is rowHeight, not the item's height, so the room below the block is left out.
    return Span{item->y(), item->rowHeight()};
}

std::optional<ScrollSurface::Span> TranscriptListSurface::matchLine(int index) const {
    TranscriptBlockItem* item = blockAt(index);
    if (!item) return std::nullopt;
    const int offset = item->matchOffset();
    QQuickItem* text = item->matchText();
    const int length = text ? text->property("length").toInt() : 0;
    if (offset < 0 || length <= 0) return std::nullopt;
    QRectF line;
    // The offset is held to the text's length, as the two are separate properties: offset 12 in a
    // text of 10 asks for position 10.
    QMetaObject::invokeMethod(text, "positionToRectangle", Q_RETURN_ARG(QRectF, line),
                              Q_ARG(int, std::min(offset, length)));
    if (line.height() <= 0) return std::nullopt;
    const QPointF top = text->mapToItem(item, line.topLeft());
    return Span{item->y() + top.y(), line.height()};
}

void TranscriptListSurface::placeCentred(int index) {
    // ListView.Center
    if (list_) members_.positionViewAtIndex.invoke(list_, Q_ARG(int, index), Q_ARG(int, 1));
}

void TranscriptListSurface::placeAtEnd() {
    if (list_) members_.positionViewAtEnd.invoke(list_);
}

bool TranscriptListSurface::bottomAnchorVisible() const {
    if (!list_) return false;
    // The anchor belongs to the last row; an empty list asks for index -1 and gets null, hence
    // false.
    TranscriptBlockItem* end = blockAt(members_.count.read(list_).toInt() - 1);
    if (!end || end->anchorHeight() <= 0) return false;
    const double anchorTop = end->y() + end->anchorY();
    const double anchorBottom = anchorTop + end->anchorHeight();
    const double y = contentY();
    // Both comparisons are strict, so touching an edge is not enough: an anchor from 1000 to 1001
    // in a view of 600 shows while contentY lies between 400 and 1001.
    return end->isVisible() && anchorTop < y + list_->height() && anchorBottom > y;
}

bool TranscriptListSurface::settling() const {
    if (!list_) return false;
    // Outputs and table slices written a share a turn, and the transcript's blocks read or cut
    // anew off the main thread.
    if (PacedWriter::waitingCount() > 0) return true;
    // Any other kind of model casts to null and counts as settled.
    const auto* transcript = qobject_cast<const TranscriptModel*>(members_.model.read(list_).value<QObject*>());
    return transcript && transcript->isSettling();
}

void TranscriptListSurface::animate(double y, int ms, Curve curve) {
    // start() does nothing on a running animation, so the old move is stopped first, without
    // sending finished; the new one sets out from where the list stands now.
    move_.stop();
    move_.setDuration(ms);
    move_.setEasingCurve(curve == Curve::InOut ? QEasingCurve::InOutQuad : QEasingCurve::OutQuad);
    move_.setStartValue(contentY());
    move_.setEndValue(y);
    move_.start();
}

void TranscriptListSurface::retarget(double y) {
    // Shifts under half a pixel are ignored: an end of 1420 stays for 1420.3 and moves for 1421.
    // Only the end changes, so a running move goes on instead of starting over.
    if (move_.state() == QAbstractAnimation::Running && std::abs(move_.endValue().toDouble() - y) >= 0.5)
        move_.setEndValue(y);
}

void TranscriptListSurface::stopAnimation() { move_.stop(); }

bool TranscriptListSurface::animating() const { return move_.state() == QAbstractAnimation::Running; }

void TranscriptListSurface::requestFrame() {
    if (window_) window_->update();
}

}  // namespace brinquell
