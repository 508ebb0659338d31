#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>

namespace brinquell {

// Shows one slice of a table in a TextEdit (registered in QmlTypes.h as TableSliceText). The
// slice (a BlockMetrics::TableSlice, the block model's tableSlice role) is written straight
// into the edit's document: no rich text is made, escaped or parsed, no style sheet is read per
// cell, and the table is laid out once: the edit is given the slice's width (the sum of its
// columns) just before. The edit's own `text` stays empty; selecting and copying work on the
// document as usual.
class TableSliceText : public QObject {
    Q_OBJECT
    // A TextEdit.
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged FINAL)
    Q_PROPERTY(QVariant slice READ slice WRITE setSlice NOTIFY sliceChanged FINAL)

public:
    explicit TableSliceText(QObject* parent = nullptr) : QObject(parent) {}

    QQuickItem* target() const { return target_; }
    void setTarget(QQuickItem* target);
    QVariant slice() const { return slice_; }
    void setSlice(const QVariant& slice);

signals:
    void targetChanged();
    void sliceChanged();

private slots:
    // Writes the slice into the target's document. A TextEdit still being made sets its own
    // text when it is complete, over whatever its document held: until then this waits.
    void fill();

private:
    QPointer<QQuickItem> target_;
    QVariant slice_;
    QMetaObject::Connection completion_;
    bool filled_ = false;
};

}  // namespace brinquell
