#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <optional>

class QAbstractItemModel;

namespace brinquell {

// What the favourites' list does beyond showing its cards (registered in QmlTypes.h as
// FavoriteListController); the list's QML only binds to it.
//
// - The title of the section at the top edge (`pinnedTitle`), looked at once a frame after the
//   list has laid out its cards.
// - A removed card's top may have been scrolled away under the pinned title while its actions
//   were used: once the list has laid out anew, the card that takes its place starts below that
//   title (or, when it starts a section, with its own title where the pinned one stands).
// - The list is one stop of the Tab chain that leads into the card last visited (or the first
//   one shown). Tab from a card's last control goes on to the next card and Shift+Tab from its
//   first one back to the previous card (`tabOut`), past the ends out of the list, so the keys
//   follow the cards' order whatever order recycling left the delegates in. The focused control
//   comes into view with a little room around it.
//
// The list is a ListView whose cards have `focusFirst()`, `focusLast()` and a `startsSection`
// property, over a model with the role `sectionRole`.
class FavoriteListController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QQuickItem* list READ list WRITE setList NOTIFY listChanged FINAL)
    // The role of the model that holds a card's section title.
    Q_PROPERTY(QByteArray sectionRole MEMBER sectionRole_ NOTIFY sectionRoleChanged FINAL)
    // The card the keys were last in; -1 for none.
    Q_PROPERTY(int visitedRow MEMBER visitedRow_ NOTIFY visitedRowChanged FINAL)
    // The height of the pinned title, which covers the top of the list.
    Q_PROPERTY(qreal pinnedHeight MEMBER pinnedHeight_ NOTIFY pinnedHeightChanged FINAL)
    // The room kept between a focused control and the list's edges.
    Q_PROPERTY(qreal room MEMBER room_ NOTIFY roomChanged FINAL)
    Q_PROPERTY(QString pinnedTitle READ pinnedTitle NOTIFY pinnedTitleChanged FINAL)

public:
    explicit FavoriteListController(QObject* parent = nullptr) : QObject(parent) {}

    QQuickItem* list() const { return list_; }
    void setList(QQuickItem* list);
    QString pinnedTitle() const { return pinnedTitle_; }

    // Tab past a card's last control (forward) or Shift+Tab before the first one of card `row`.
    Q_INVOKABLE void tabOut(int row, bool forward);
    // Back to the first card, with the margin above it in view (after a new grouping).
    Q_INVOKABLE void readFromStart();

    // Where the list's content must stand so that a control from `top` to `bottom` (in the
    // list's coordinates) is in view with `room` around it, between `first` and `last`.
    static qreal revealedContentY(qreal top, qreal bottom, qreal height, qreal contentY, qreal room, qreal first,
                                  qreal last);
    // Where the list's content must stand so that a card at `cardY` shows its top line below a
    // pinned title `pinnedHeight` high (its own section title stands in that place); nothing
    // when it does already.
    static std::optional<qreal> uncoveredContentY(qreal cardY, bool startsSection, qreal pinnedHeight, qreal contentY,
                                                  qreal first);

signals:
    void listChanged();
    void sectionRoleChanged();
    void visitedRowChanged();
    void pinnedHeightChanged();
    void roomChanged();
    void pinnedTitleChanged();

private slots:
    void followWindow(QQuickWindow* window);
    void followModel();
    void afterLayout();
    void enterList();
    void reveal(QQuickItem* item);

private:
    QQuickItem* cardAt(int row) const;
    int rowAt(qreal contentY) const;
    void enterCard(int row, bool forward);
    void leave(bool forward);
    void uncover(int row);
    qreal number(const char* property) const;

    QPointer<QQuickItem> list_;
    QPointer<QAbstractItemModel> model_;
    QByteArray sectionRole_ = "sectionLabel";
    int visitedRow_ = -1;
    qreal pinnedHeight_ = 0;
    qreal room_ = 0;
    QString pinnedTitle_;
    std::optional<int> removedRow_;  // the first row removed since the last layout
    QMetaObject::Connection listFocus_, modelChange_, frame_, windowFocus_, rowsRemoved_;
};

}  // namespace brinquell
