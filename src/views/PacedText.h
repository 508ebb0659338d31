#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QString>
#include <QVariant>

namespace brinquell {

namespace BlockMetrics {
struct TableSlice;
}

// Fills a TextEdit's document a share at a time (registered in QmlTypes.h as PacedText), so that
// what a list brings into view at once never holds the window: items made together take turns
// of the event loop, a few hundred cells' worth each. It fills one of two things:
//   - `text`: a plain text (an attachment's content, a tool's output), written in parts of whole
//     lines of about kPartChars, the first at once, then one part a turn, appended;
//   - `slice`: one slice of a table (a BlockMetrics::TableSlice, the tableSlice role), written
//     straight into the document: no rich text is made, escaped or parsed, no style sheet is read
//     per cell, and the table is laid out once at its width. Of a table wider than the view only
//     the columns about the view are written (`viewX`, `viewWidth`: a view's width past either
//     side), placed at `x`; moving the view past them writes the next ones.
// The edit keeps the plain text format and no `text` of its own, so that nothing it does when it
// is made replaces its document; selecting and copying work on the document as usual.
class PacedText : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    // A TextEdit with textFormat PlainText and no text.
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged FINAL)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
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
    // Whether what is to be shown is written (for a text: its first part). A slice waiting for
    // its turn shows nothing yet, at `expectedHeight`.
    Q_PROPERTY(bool filled READ filled NOTIFY filledChanged FINAL)
    // The slice's height with every cell on one line: its height until it is filled.
    Q_PROPERTY(qreal expectedHeight READ expectedHeight NOTIFY sliceChanged FINAL)

public:
    explicit PacedText(QObject* parent = nullptr) : QObject(parent) {}
    ~PacedText() override;

    // Made from QML, nothing is written before all its properties are set: a slice given before
    // its view would be written whole.
    void classBegin() override { complete_ = false; }
    void componentComplete() override;

    QQuickItem* target() const { return target_; }
    void setTarget(QQuickItem* target);
    QString text() const { return text_; }
    void setText(const QString& text);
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
    bool filled() const { return filled_; }
    qreal expectedHeight() const;
    // Whether some item of this thread still waits for its turn to write.
    static bool anyWaiting();

    // What one turn of the event loop writes, past the first item of the turn: table cells, and
    // as many characters of text as take about as long.
    static constexpr int kCellsPerTurn = 400;
    static constexpr int kCharsPerCell = 10;
    // A text comes in parts of whole lines of about this many characters.
    static constexpr int kPartChars = 4000;

signals:
    void targetChanged();
    void textChanged();
    void sliceChanged();
    void viewChanged();
    void columnsChanged();
    void rowEdgesChanged();
    void filledChanged();

private:
    // Writes what is to be shown now, or in a later turn when this turn has written its share.
    void fill();
    // The view moved: the columns about it are written when the ones written do not hold it.
    void viewMoved();
    // What the next write costs of a turn's share.
    int cost() const;
    // Writes the next piece: the slice's columns about the view, or the text's next part. Whether
    // more is to come.
    bool write();
    void writeSlice();
    bool writeText();
    void setFilled(bool filled);
    void wait();
    // The columns about the view: [first, last).
    std::pair<int, int> columnsInView() const;
    // Writes what waits, up to a turn's share; the rest a turn later.
    static void nextTurn();

    QPointer<QQuickItem> target_;
    QString text_;
    qsizetype written_ = 0;  // of the text
    QVariant slice_;
    // The slice `slice_` holds (an empty one when it holds none).
    const BlockMetrics::TableSlice& table() const;
    bool windowed_ = false;
    qreal viewX_ = 0;
    qreal viewWidth_ = 0;
    std::pair<int, int> columns_{0, 0};  // written
    qreal x_ = 0;
    QList<qreal> rowEdges_;
    bool filled_ = false;
    bool waiting_ = false;
    bool complete_ = true;
};

}  // namespace brinquell
