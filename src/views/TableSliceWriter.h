#pragma once

#include <QList>
#include <QVariant>

#include <utility>

#include "PacedWriter.h"

namespace brinquell {

namespace BlockMetrics {
struct TableSlice;
}

// Writes one slice of a table (a BlockMetrics::TableSlice, the tableSlice role) into a TextEdit's
// document, taking its turn with the other paced writers (registered in QmlTypes.h as
// TableSliceWriter): no rich text is made, escaped or parsed, no style sheet is read per cell,
// and the table is laid out once at its width. Of a table wider than the view only the columns
// about the view are written (`viewX`, `viewWidth`: a view's width past either side), placed at
// `x`; moving the view past them writes the next ones.
class TableSliceWriter : public brinquell::PacedWriter {
    Q_OBJECT
    Q_PROPERTY(QVariant slice READ slice WRITE setSlice NOTIFY sliceChanged FINAL)
    // The columns in view, in the table's own coordinates; a width of 0 writes every column,
    // unless `windowed` says that the view's width is still to come (nothing is written before).
    Q_PROPERTY(bool windowed READ windowed WRITE setWindowed NOTIFY viewChanged FINAL)
    Q_PROPERTY(qreal viewX READ viewX WRITE setViewX NOTIFY viewChanged FINAL)
    Q_PROPERTY(qreal viewWidth READ viewWidth WRITE setViewWidth NOTIFY viewChanged FINAL)
    // The slice's width: the sum of its columns.
    Q_PROPERTY(int tableWidth READ tableWidth NOTIFY sliceChanged FINAL)
    // Where the columns written start in the table.
    Q_PROPERTY(qreal x READ x NOTIFY columnsChanged FINAL)
    // Where one row ends and the next begins, from the top of the laid-out slice: a divider goes
    // there (the first one also ends the header's band).
    Q_PROPERTY(QList<qreal> rowEdges READ rowEdges NOTIFY rowEdgesChanged FINAL)
    // The slice's height with every cell on one line (a band of a fat row: its lines): its height
    // until it is filled.
    Q_PROPERTY(qreal expectedHeight READ expectedHeight NOTIFY sliceChanged FINAL)
    // The slice's first row is the table's header; its last row goes on in the next slice (a band
    // of a fat row: no divider under it).
    Q_PROPERTY(bool header READ header NOTIFY sliceChanged FINAL)
    Q_PROPERTY(bool goesOn READ goesOn NOTIFY sliceChanged FINAL)

public:
    explicit TableSliceWriter(QObject* parent = nullptr) : PacedWriter(parent) {}

    QVariant slice() const { return slice_; }
    void setSlice(const QVariant& slice);
    bool windowed() const { return windowed_; }
    void setWindowed(bool windowed);
    qreal viewX() const { return viewX_; }
    void setViewX(qreal x);
    qreal viewWidth() const { return viewWidth_; }
    void setViewWidth(qreal width);
    int tableWidth() const;
    qreal x() const { return x_; }
    QList<qreal> rowEdges() const { return rowEdges_; }
    qreal expectedHeight() const;
    bool header() const;
    bool goesOn() const;
    // Lets go of what is written (a view put aside for reuse: nothing is kept for a slice out of
    // view), and writes it again when the view is taken back into use (with the same slice or
    // another).
    Q_INVOKABLE void release();
    Q_INVOKABLE void reuse();
    // Where a column of the slice starts in the table, and how wide it is (0 past the last).
    Q_INVOKABLE qreal columnX(int column) const;
    Q_INVOKABLE qreal columnWidth(int column) const;

signals:
    void sliceChanged();
    void viewChanged();
    void columnsChanged();
    void rowEdgesChanged();

protected:
    int cost() const override;
    bool write() override;
    bool ready() const override;
    bool waitsItsTurn() const override { return true; }

private:
    // The view moved: the columns about it are written when the ones written do not hold it.
    void viewMoved();
    // The columns about the view: [first, last).
    std::pair<int, int> columnsInView() const;
    // The slice `slice_` holds (an empty one when it holds none).
    const BlockMetrics::TableSlice& table() const;

    QVariant slice_;
    bool windowed_ = false;
    qreal viewX_ = 0;
    qreal viewWidth_ = 0;
    std::pair<int, int> columns_{0, 0};  // written
    qreal x_ = 0;
    QList<qreal> rowEdges_;
    bool released_ = false;
};

}  // namespace brinquell
