#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>

namespace brinquell {

// Writes into a TextEdit's document a share at a time, so that what a list brings into view at
// once never holds the window: items made together take turns of the event loop, a few hundred
// cells' worth each. The base of PacedText (a plain text in parts) and TableSliceWriter (a slice
// of a table); made from QML, nothing is written before all its properties are set.
class PacedWriter : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    // A TextEdit with textFormat PlainText and no text.
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged FINAL)
    // Whether what is to be shown is written (for a text: its first part).
    Q_PROPERTY(bool filled READ filled NOTIFY filledChanged FINAL)

public:
    explicit PacedWriter(QObject* parent = nullptr) : QObject(parent) {}
    ~PacedWriter() override;

    void classBegin() override { complete_ = false; }
    void componentComplete() override;

    QQuickItem* target() const { return target_; }
    void setTarget(QQuickItem* target);
    bool filled() const { return filled_; }

    // What one turn of the event loop writes, past the first item of the turn: table cells, and
    // as many characters of text as take about as long.
    static constexpr int kCellsPerTurn = 400;
    static constexpr int kCharsPerCell = 10;

    // How many writers of this (the main) thread wait for their turn.
    static int waitingCount();

signals:
    void targetChanged();
    void filledChanged();

protected:
    // Writes what is to be shown now, or in a later turn when this turn has written its share.
    void fill();
    void setFilled(bool filled);
    bool isWaiting() const { return waiting_; }
    const QPointer<QQuickItem>& edit() const { return target_; }

    // What the next write costs of a turn's share.
    virtual int cost() const = 0;
    // Writes the next piece; whether more is to come.
    virtual bool write() = 0;
    // Whether there is something to write, for a view that says where: otherwise the document
    // is emptied and nothing is written.
    virtual bool ready() const { return true; }
    // Whether the first write waits for a later turn when this one has written its share (else
    // it is written at once, however big).
    virtual bool waitsItsTurn() const = 0;
    // Starts again from the beginning.
    virtual void restart() {}

private:
    void wait();
    void clear();
    // Writes what waits, up to a turn's share; the rest a turn later.
    static void nextTurn();

    QPointer<QQuickItem> target_;
    bool filled_ = false;
    bool waiting_ = false;
    bool complete_ = true;
};

}  // namespace brinquell
