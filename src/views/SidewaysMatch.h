#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>

namespace brinquell {

// Keeps the search's current match in view in a block that scrolls sideways (registered in
// QmlTypes.h as SidewaysMatch): a code area, a table. The block says where the match stands in
// its flickable's content (`span`, a point: its left and right edges, from the content's left
// edge, `inset` added); the flickable then puts the match's middle in the middle of its view, as
// far as its content reaches, and again when the content's width or its own changes (a wide
// line's width is known a moment later). When the match leaves the block (`span` no point), a
// flickable moved for it goes back to its left edge.
class SidewaysMatch : public QObject {
    Q_OBJECT
    // A Flickable.
    Q_PROPERTY(QQuickItem* flickable READ flickable WRITE setFlickable NOTIFY inputChanged FINAL)
    Q_PROPERTY(QVariant span READ span WRITE setSpan NOTIFY inputChanged FINAL)
    // Where the span's 0 stands in the flickable's content (the margin before the text).
    Q_PROPERTY(qreal inset READ inset WRITE setInset NOTIFY inputChanged FINAL)

public:
    explicit SidewaysMatch(QObject* parent = nullptr) : QObject(parent) {}

    QQuickItem* flickable() const { return flickable_; }
    void setFlickable(QQuickItem* flickable);
    QVariant span() const { return span_; }
    void setSpan(const QVariant& span);
    qreal inset() const { return inset_; }
    void setInset(qreal inset);

    // Where a view `viewWidth` wide over content `contentWidth` wide stands to show [left, right]
    // in its middle, within the content.
    static qreal centredX(qreal left, qreal right, qreal viewWidth, qreal contentWidth);

signals:
    void inputChanged();

private slots:
    void place();
    // Placed on the next turn, not inside the bindings that changed the inputs: a wide line's
    // width and window follow from where it is scrolled to, and a move there inside them would
    // change them again.
    void placeLater();

private:
    QPointer<QQuickItem> flickable_;
    QVariant span_;
    qreal inset_ = 0;
    bool moved_ = false;  // the flickable was moved for a match
    bool placing_ = false;  // a placeLater is on its way
};

}  // namespace brinquell
