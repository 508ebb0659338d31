#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "markdown/CodeLines.h"
#include "models/TranscriptModel.h"

namespace brinquell {

// What a code part of the transcript that is one line too long to lay out whole shows of it
// (registered in QmlTypes.h as CodeLineWindow): the piece of the line around the columns in view,
// as styled text, and where that piece starts in the line. The code area places its text item at
// `x` less its sideways scroll, so that the piece stands where it belongs in the line; a move of
// the scroll that leaves the piece takes the next one. Only the piece is ever laid out.
class CodeLineWindow : public QObject {
    Q_OBJECT
    Q_PROPERTY(brinquell::TranscriptModel* transcript READ transcript WRITE setTranscript NOTIFY inputChanged FINAL)
    // The list row of the code part; -1 for none.
    Q_PROPERTY(int block READ block WRITE setBlock NOTIFY inputChanged FINAL)
    // The part is a wide line (the "wide" role): nothing is looked up otherwise.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY inputChanged FINAL)
    // The columns in view: from `viewX` (logical pixels from the line's start), `viewWidth` wide.
    Q_PROPERTY(qreal viewX READ viewX WRITE setViewX NOTIFY inputChanged FINAL)
    Q_PROPERTY(qreal viewWidth READ viewWidth WRITE setViewWidth NOTIFY inputChanged FINAL)
    Q_PROPERTY(QString text READ text NOTIFY windowChanged FINAL)
    Q_PROPERTY(qreal x READ x NOTIFY windowChanged FINAL)
    // The whole line's width.
    Q_PROPERTY(qreal lineWidth READ lineWidth NOTIFY windowChanged FINAL)

public:
    explicit CodeLineWindow(QObject* parent = nullptr) : QObject(parent) {}

    TranscriptModel* transcript() const { return transcript_; }
    void setTranscript(TranscriptModel* transcript);
    int block() const { return block_; }
    void setBlock(int block);
    bool active() const { return active_; }
    void setActive(bool active);
    qreal viewX() const { return viewX_; }
    void setViewX(qreal x);
    qreal viewWidth() const { return viewWidth_; }
    void setViewWidth(qreal width);

    QString text() const { return slice_.text; }
    qreal x() const { return slice_.window.x; }
    qreal lineWidth() const { return slice_.lineWidth; }

signals:
    void inputChanged();
    void windowChanged();

private:
    // Takes the piece for the columns in view: always with `force`, else only when they have
    // left the piece laid out.
    void update(bool force);

    QPointer<TranscriptModel> transcript_;
    QMetaObject::Connection changes_;
    int block_ = -1;
    bool active_ = false;
    qreal viewX_ = 0;
    qreal viewWidth_ = 0;
    TranscriptModel::WideSlice slice_;
};

}  // namespace brinquell
