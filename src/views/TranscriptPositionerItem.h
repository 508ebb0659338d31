#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QVariantAnimation>

#include "models/TranscriptPositioner.h"

namespace brinquell {

// The positioner of a conversation view over its list (registered in QmlTypes.h as
// TranscriptPositioner): the list's frames, the reader's moves and the content's geometry feed
// it, and it moves the list with positionViewAtIndex, contentY and an animation of its own.
class TranscriptPositionerItem : public brinquell::TranscriptPositioner,  // qualified for QML's type registry
                                 private ScrollSurface {
    Q_OBJECT
    // The transcript's ListView (TranscriptList.qml): its delegates carry `rowHeight`, its
    // footer `anchorY` and `anchorHeight` (TranscriptFooter.qml).
    Q_PROPERTY(QQuickItem* list READ list WRITE setList NOTIFY listChanged FINAL)
    // The conversation's rows are in the list's model.
    Q_PROPERTY(bool loaded READ loaded WRITE setLoaded NOTIFY loadedChanged FINAL)

public:
    explicit TranscriptPositionerItem(QObject* parent = nullptr);

    QQuickItem* list() const { return list_; }
    void setList(QQuickItem* list);
    bool loaded() const { return loaded_; }
    void setLoaded(bool loaded);

signals:
    void listChanged();
    void loadedChanged();

private slots:
    // The list's rows or geometry changed: a frame will lay them out; it is looked at then.
    void listChangedShape();

private:
    void followWindow(QQuickWindow* window);
    double number(const char* property) const;

    bool rowsMade() const override;
    double contentY() const override { return number("contentY"); }
    void setContentY(double y) override;
    double top() const override { return number("originY"); }
    double bottom() const override;
    double viewHeight() const override { return list_ ? list_->height() : 0; }
    std::optional<Span> row(int index) const override;
    void placeCentred(int index) override;
    void placeAtEnd() override;
    bool bottomAnchorVisible() const override;
    void animate(double y, int ms, Curve curve) override;
    void retarget(double y) override;
    void stopAnimation() override;
    bool animating() const override;
    void requestFrame() override;

    QPointer<QQuickItem> list_;
    QPointer<QQuickWindow> window_;
    QMetaObject::Connection frameConnection_;
    QVariantAnimation move_;
    bool loaded_ = false;
};

}  // namespace brinquell
