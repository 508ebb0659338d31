/*
 * Turns one row's id and its two marks into the texts, symbol names and calls that its controls
 * bind to. The setters store what the view passes in and emit changed() only when the value
 * differs, so the bound texts and icons are read again together and an equal value causes no work.
 * The actions pass the stored row id on to the RowActions object and leave the marks as they are:
 * a mark turns when it is set anew from outside.
 */
#include "transcript/RowActionSet.h"

#include <QCoreApplication>

namespace brinquell {

void RowActionSet::setActions(RowActions* actions) {
    if (actions_ == actions) return;
    actions_ = actions;
    emit changed();
}

void RowActionSet::setRowId(const QString& rowId) {
    if (rowId_ == rowId) return;
    rowId_ = rowId;
    emit changed();
}

void RowActionSet::setIsFavorite(bool on) {
    if (isFavorite_ == on) return;
    isFavorite_ = on;
    emit changed();
}

void RowActionSet::setIsCollected(bool on) {
    if (isCollected_ == on) return;
    isCollected_ = on;
    emit changed();
}

QString RowActionSet::favoriteText() const {
    return isFavorite_ ? QCoreApplication::translate("RowActionSet", "Favorit entfernen") : QCoreApplication::translate("RowActionSet", "Als Favorit markieren");
}

QString RowActionSet::favoriteIcon() const { return isFavorite_ ? QStringLiteral("star.fill") : QStringLiteral("star"); }

QString RowActionSet::collectText() const {
    return isCollected_ ? QCoreApplication::translate("RowActionSet", "Aus Sammlung entfernen") : QCoreApplication::translate("RowActionSet", "Nachricht sammeln");
}

QString RowActionSet::collectIcon() const {
    return isCollected_ ? QStringLiteral("tray.full.fill") : QStringLiteral("tray.and.arrow.down");
}

QString RowActionSet::collectActionName() const { return QCoreApplication::translate("RowActionSet", "Nachricht sammeln"); }

QString RowActionSet::copyText() const { return QCoreApplication::translate("RowActionSet", "Kopieren"); }

QString RowActionSet::copyMenuText() const { return QCoreApplication::translate("RowActionSet", "Text kopieren"); }

// actions_ is a QPointer and reads as null once its object is destroyed; the three actions then do
// nothing.
void RowActionSet::toggleFavorite() {
    if (actions_) actions_->toggleFavorite(rowId_);
}

void RowActionSet::toggleCollect() {
    if (actions_) actions_->toggleCollect(rowId_);
}

void RowActionSet::copy() {
    if (actions_) actions_->copy(rowId_);
}

}  // namespace brinquell
