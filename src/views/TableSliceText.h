#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>

namespace brinquell {

// Shows one slice of a table in a TextEdit (registered in QmlTypes.h as TableSliceText). The
// slice (a BlockMetrics::TableSlice, the transcript's tableSlice role) is written straight into
// the edit's document: no rich text is made, escaped or parsed, no style sheet is read per cell,
// and the table is laid out once: the edit is given the slice's width (the sum of its columns)
// just before. The edit keeps the plain text format and no `text` of its own, so that nothing it
// does when it is made replaces its document; selecting and copying work on the document as
// usual.
class TableSliceText : public QObject {
    Q_OBJECT
    // A TextEdit with textFormat PlainText and no text.
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged FINAL)
    Q_PROPERTY(QVariant slice READ slice WRITE setSlice NOTIFY sliceChanged FINAL)
    // The slice's width: the sum of its columns.
    Q_PROPERTY(int tableWidth READ tableWidth NOTIFY sliceChanged FINAL)
    // Where one row ends and the next begins, from the top of the laid-out slice: a divider goes
    // there (the first one also ends the header's band).
    Q_PROPERTY(QList<qreal> rowEdges READ rowEdges NOTIFY rowEdgesChanged FINAL)
    // Whether the slice is written into the document. Slices made together are written a few
    // hundred cells a turn of the event loop, so that a list bringing many into view at once
    // (a table of hundreds of columns comes a row a slice) stays responsive; a slice waiting for
    // its turn shows nothing yet at `expectedHeight`.
    Q_PROPERTY(bool filled READ filled NOTIFY filledChanged FINAL)
    // The slice's height with every cell on one line: its height until it is filled.
    Q_PROPERTY(qreal expectedHeight READ expectedHeight NOTIFY sliceChanged FINAL)

public:
    explicit TableSliceText(QObject* parent = nullptr) : QObject(parent) {}

    QQuickItem* target() const { return target_; }
    void setTarget(QQuickItem* target);
    QVariant slice() const { return slice_; }
    void setSlice(const QVariant& slice);
    int tableWidth() const;
    QList<qreal> rowEdges() const { return rowEdges_; }
    bool filled() const { return filled_; }
    qreal expectedHeight() const;

    // The cells written in one turn of the event loop, past the first slice of the turn.
    static constexpr int kCellsPerTurn = 400;

signals:
    void targetChanged();
    void sliceChanged();
    void rowEdgesChanged();
    void filledChanged();

private:
    // Writes the slice into the target's document now, or in a later turn when this turn has
    // written its share of cells.
    void fill();
    void write();
    void setFilled(bool filled);
    // Writes what waits, up to a turn's share; the rest a turn later.
    static void nextTurn();

    QPointer<QQuickItem> target_;
    QVariant slice_;
    QList<qreal> rowEdges_;
    bool filled_ = false;
    bool waiting_ = false;
};

}  // namespace brinquell
