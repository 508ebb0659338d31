/*
 * Drives a QML list through property names and meta-object calls, since it is known here only as a
 * QQuickItem. Setting the list connects its focus, window and model signals. From then on the
 * window's frame signal runs the layout work, which scrolls a covered card free and updates the
 * pinned title, and its focus signal scrolls controls into view. Removed rows are only noted when
 * the model reports them and acted on at the next frame.
 */
#include "FavoriteListController.h"

#include <QAbstractItemModel>
#include <QMetaProperty>

#include <algorithm>

namespace brinquell {

namespace {

// The list's own position modes (ListView.Beginning, ListView.End).
constexpr int kBeginning = 0;
constexpr int kEnd = 2;

}  // namespace

void FavoriteListController::setList(QQuickItem* list) {
    if (list == list_) return;
    if (list_) list_->disconnect(this);
    list_ = list;
    if (list) {
        connect(list, &QQuickItem::activeFocusChanged, this, &FavoriteListController::enterList);
        connect(list, &QQuickItem::windowChanged, this, &FavoriteListController::followWindow);
        // The model property belongs to the QML type, so its notify signal is looked up at run
        // time and joined to the slot by method index.
        const QMetaProperty model = list->metaObject()->property(list->metaObject()->indexOfProperty("model"));
        if (model.hasNotifySignal())
            connect(list, model.notifySignal(), this, metaObject()->method(metaObject()->indexOfSlot("followModel()")));
    }
    // The signals tell only of later changes, so the present window and model are taken up here; a
    // null list clears both.
    followWindow(list ? list->window() : nullptr);
    followModel();
    emit listChanged();
}

void FavoriteListController::followWindow(QQuickWindow* window) {
    disconnect(frame_);
    disconnect(windowFocus_);
    if (!window) return;
    // Once a frame, after the list has laid out its cards and before the frame is drawn.
    frame_ = connect(window, &QQuickWindow::afterAnimating, this, &FavoriteListController::afterLayout);
    windowFocus_ = connect(window, &QQuickWindow::activeFocusItemChanged, this,
                           [this, window] { reveal(window->activeFocusItem()); });
}

void FavoriteListController::followModel() {
    disconnect(rowsRemoved_);
    model_ = list_ ? qobject_cast<QAbstractItemModel*>(list_->property("model").value<QObject*>()) : nullptr;
    removedRow_.reset();
    if (!model_) return;
    // Several removals may come before one frame; the smallest row is kept, so 5 and then 3 leaves
    // 3.
    rowsRemoved_ = connect(model_, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int) {
        removedRow_ = removedRow_ ? std::min(*removedRow_, first) : first;
    });
}

qreal FavoriteListController::number(const char* property) const { return list_->property(property).toReal(); }

QQuickItem* FavoriteListController::cardAt(int row) const {
    QQuickItem* card = nullptr;
    QMetaObject::invokeMethod(list_, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, card), Q_ARG(int, row));
    return card;
}

int FavoriteListController::rowAt(qreal contentY) const {
    int row = -1;
    QMetaObject::invokeMethod(list_, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, list_->width() / 2),
                              Q_ARG(qreal, contentY));
    return row;
}

void FavoriteListController::afterLayout() {
    if (!list_) return;
    if (removedRow_) {
        const int row = *removedRow_;
        removedRow_.reset();
        uncover(row);
    }
    // The card at the top edge, or the one below the gap between two cards.
    const qreal top = number("contentY") + 1;
    // With contentY 100, spacing 8 and a gap from 98 to 106, the probe at 101 hits no card and the
    // second one at 109 does.
    int row = rowAt(top);
    if (row < 0) row = rowAt(top + number("spacing"));
    QString title;
    if (model_ && row >= 0 && row < model_->rowCount()) {
        const int role = model_->roleNames().key(sectionRole_, -1);
        title = model_->data(model_->index(row, 0), role).toString();
    }
    if (title == pinnedTitle_) return;
    pinnedTitle_ = title;
    emit pinnedTitleChanged();
}

std::optional<qreal> FavoriteListController::uncoveredContentY(qreal cardY, bool startsSection, qreal pinnedHeight,
                                                               qreal contentY, qreal first) {
    // With cardY 300, a title 30 high and contentY 290, the list must scroll back to 270; a card
    // that starts a section needs only 300, so nothing moves.
    const qreal top = startsSection ? cardY : cardY - pinnedHeight;
    if (top >= contentY) return std::nullopt;
    return std::max(first, top);
}

void FavoriteListController::uncover(int row) {
    // When the last row went, no card takes its place, and a list at its start cannot scroll back
    // further.
    if (row >= list_->property("count").toInt() || list_->property("atYBeginning").toBool()) return;
    // The card's position is read next, so pending model changes must be laid out first.
    QMetaObject::invokeMethod(list_, "forceLayout");
    QQuickItem* card = cardAt(row);
    if (!card) return;
    const auto contentY = uncoveredContentY(card->y(), card->property("startsSection").toBool(), pinnedHeight_,
                                            number("contentY"), number("originY") - number("topMargin"));
    if (contentY) list_->setProperty("contentY", *contentY);
}

void FavoriteListController::enterList() {
    // Only Tab onto the list itself leads into a card, not the focus of a card's control.
    if (!list_ || !list_->hasActiveFocus() || !list_->window() || list_->window()->activeFocusItem() != list_) return;
    // The remembered row can be -1 or past the end after removals; then the row at the top counts,
    // and a miss of -1 becomes 0.
    int row = visitedRow_;
    if (row < 0 || row >= list_->property("count").toInt())
        row = std::max(0, rowAt(number("contentY") + number("topMargin") + 1));
    enterCard(row, true);
}

void FavoriteListController::enterCard(int row, bool forward) {
    // Positioning comes first because a ListView keeps items only for rows near its view;
    // otherwise cardAt could give null and the focus would not move.
    QMetaObject::invokeMethod(list_, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, forward ? kBeginning : kEnd));
    if (QQuickItem* card = cardAt(row)) QMetaObject::invokeMethod(card, forward ? "focusFirst" : "focusLast");
}

void FavoriteListController::leave(bool forward) {
    auto inList = [this](QQuickItem* item) { return item == list_ || list_->isAncestorOf(item); };
    QQuickItem* item = list_->nextItemInFocusChain(forward);
    // The chain is a ring: once round it, nothing outside the list takes the focus.
    for (QQuickItem* start = item; item && inList(item);) {
        item = item->nextItemInFocusChain(forward);
        if (item == start) return;
    }
    if (item) item->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void FavoriteListController::tabOut(int row, bool forward) {
    if (!list_) return;
    const int next = forward ? row + 1 : row - 1;
    if (next < 0 || next >= list_->property("count").toInt()) leave(forward);
    else enterCard(next, forward);
}

void FavoriteListController::readFromStart() {
    if (!list_) return;
    QMetaObject::invokeMethod(list_, "positionViewAtBeginning");
    // positionViewAtBeginning() leaves the first card's margin out.
    list_->setProperty("contentY", number("contentY") - number("topMargin"));
}

// Height 400, room 10, contentY 100 and a control from 380 to 420 give 100 + 420 - 400 + 10 = 130.
// The outer max lets `first` win when the content is shorter than the list and `last` falls below
// it.
qreal FavoriteListController::revealedContentY(qreal top, qreal bottom, qreal height, qreal contentY, qreal room,
                                               qreal first, qreal last) {
    qreal target = contentY;
    if (top < room) target += top - room;
    else if (bottom > height - room) target += bottom - height + room;
    return std::max(first, std::min(last, target));
}

void FavoriteListController::reveal(QQuickItem* item) {
    if (!list_ || !item || item == list_) return;
    auto* content = list_->property("contentItem").value<QQuickItem*>();
    // Focus elsewhere in the window, or on an item of the list outside its scrolled content, must
    // not move the list.
    if (!content || !content->isAncestorOf(item)) return;
    const qreal top = item->mapToItem(list_, QPointF(0, 0)).y();
    const qreal first = number("originY") - number("topMargin");
    const qreal last = number("originY") + number("contentHeight") + number("bottomMargin") - list_->height();
    list_->setProperty("contentY", revealedContentY(top, top + item->height(), list_->height(), number("contentY"),
                                                    room_, first, last));
}

}  // namespace brinquell
