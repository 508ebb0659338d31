#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "transcript/RowActions.h"

namespace brinquell {

// The three actions of one message row (star, collect, copy) with the row's state, once per
// row: its icon bar, its context menu and its named accessibility actions all take their texts,
// symbols and effects from here. Set `actions` (RowActions of the list), `rowId`, and the row's
// marks `isFavorite` and `isCollected` (the transcript's roles).
class RowActionSet : public QObject {
    Q_OBJECT
    Q_PROPERTY(brinquell::RowActions* actions READ actions WRITE setActions NOTIFY changed FINAL)
    Q_PROPERTY(QString rowId READ rowId WRITE setRowId NOTIFY changed FINAL)
    Q_PROPERTY(bool isFavorite READ isFavorite WRITE setIsFavorite NOTIFY changed FINAL)
    Q_PROPERTY(bool isCollected READ isCollected WRITE setIsCollected NOTIFY changed FINAL)
    Q_PROPERTY(QString favoriteText READ favoriteText NOTIFY changed FINAL)
    Q_PROPERTY(QString favoriteIcon READ favoriteIcon NOTIFY changed FINAL)
    Q_PROPERTY(QString collectText READ collectText NOTIFY changed FINAL)
    Q_PROPERTY(QString collectIcon READ collectIcon NOTIFY changed FINAL)
    // The named accessibility action keeps this name while the row is collected, when it takes
    // the row out again.
    Q_PROPERTY(QString collectActionName READ collectActionName CONSTANT FINAL)
    // The bar's button says it short; the menu says what is copied.
    Q_PROPERTY(QString copyText READ copyText CONSTANT FINAL)
    Q_PROPERTY(QString copyMenuText READ copyMenuText CONSTANT FINAL)

public:
    using QObject::QObject;

    RowActions* actions() const { return actions_; }
    void setActions(RowActions* actions);
    QString rowId() const { return rowId_; }
    void setRowId(const QString& rowId);
    bool isFavorite() const { return isFavorite_; }
    void setIsFavorite(bool on);
    bool isCollected() const { return isCollected_; }
    void setIsCollected(bool on);

    QString favoriteText() const;
    QString favoriteIcon() const;
    QString collectText() const;
    QString collectIcon() const;
    QString collectActionName() const;
    QString copyText() const;
    QString copyMenuText() const;

    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void toggleCollect();
    Q_INVOKABLE void copy();

signals:
    void changed();

private:
    QPointer<RowActions> actions_;
    QString rowId_;
    bool isFavorite_ = false;
    bool isCollected_ = false;
};

}  // namespace brinquell
