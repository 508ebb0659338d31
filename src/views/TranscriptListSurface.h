#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QVariantAnimation>

#include "transcript/TranscriptPositioner.h"

namespace brinquell {

// The transcript's ListView as its positioner sees it (registered in QmlTypes.h as
// TranscriptSurface): the list's frames, the reader's moves and the content's geometry are
// handed to the positioner, which moves the list through positionViewAtIndex, contentY and an
// animation of this object's own. The list's delegates carry `rowHeight` (the block without the
// room below it) and, while they show the search match, `matchText` (the text item) and
// `matchOffset` (where the match starts in it); the last one, the end of the transcript, carries
// `anchorY` and `anchorHeight` (the invisible bottom anchor).
class TranscriptListSurface : public QObject, private ScrollSurface {
    Q_OBJECT
    // The transcript's ListView (TranscriptList.qml).
    Q_PROPERTY(QQuickItem* list READ list WRITE setList NOTIFY listChanged FINAL)
    Q_PROPERTY(brinquell::TranscriptPositioner* positioner READ positioner WRITE setPositioner NOTIFY positionerChanged FINAL)

public:
    explicit TranscriptListSurface(QObject* parent = nullptr);
    ~TranscriptListSurface() override;

    QQuickItem* list() const { return list_; }
    void setList(QQuickItem* list);
    TranscriptPositioner* positioner() const { return positioner_; }
    void setPositioner(TranscriptPositioner* positioner);

    // The reader pressed a key that scrolls the list: Home and End go all the way, also past
    // blocks whose heights are only estimated so far.
    Q_INVOKABLE void keyScrolled(int key);

signals:
    void listChanged();
    void positionerChanged();

private slots:
    // The list's rows or geometry changed: a frame will lay them out; it is looked at then.
    void listChangedShape();
    void readerMoved();
    void geometryMoved();

private:
    void followWindow(QQuickWindow* window);
    double number(const char* property) const;
    QQuickItem* itemAt(int index) const;

    bool rowsMade() const override;
    double contentY() const override { return number("contentY"); }
    void setContentY(double y) override;
    double top() const override { return number("originY") - number("topMargin"); }
    double bottom() const override;
    double viewHeight() const override { return list_ ? list_->height() : 0; }
    std::optional<Span> row(int index) const override;
    std::optional<Span> matchLine(int index) const override;
    void placeCentred(int index) override;
    void placeAtEnd() override;
    bool bottomAnchorVisible() const override;
    void animate(double y, int ms, Curve curve) override;
    void retarget(double y) override;
    void stopAnimation() override;
    bool animating() const override;
    void requestFrame() override;

    QPointer<QQuickItem> list_;
    QPointer<TranscriptPositioner> positioner_;
    QPointer<QQuickWindow> window_;
    QMetaObject::Connection frameConnection_;
    QVariantAnimation move_;
};

}  // namespace brinquell
