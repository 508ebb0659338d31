#pragma once

#include <QMetaMethod>
#include <QMetaProperty>
#include <QPointer>
#include <QQuickItem>
#include <QVariantAnimation>

#include "transcript/TranscriptPositioner.h"

namespace brinquell {

// The transcript's ListView as its positioner sees it (registered in QmlTypes.h as
// TranscriptSurface): the list's frames, the reader's moves and the content's geometry are
// handed to the positioner, which moves the list through positionViewAtIndex, contentY and an
// animation of this object's own. The list's members it uses are looked up once, when the list
// is set: a list that lacks one is refused with a warning, not read as 0. Its delegates are
// TranscriptBlockItem, read as such (the row's height, the match's text and offset, the bottom
// anchor). The keys that scroll the list are worked out here too.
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

    // A key pressed in the list: the arrows move it by kKeyStep, Page Up and Down (and Space) by
    // kPageFraction of its height, Home and End all the way, also past blocks whose heights are
    // only estimated so far. Whether the key scrolls.
    Q_INVOKABLE bool scrollByKey(int key);

    static constexpr double kKeyStep = 40;
    static constexpr double kPageFraction = 0.9;

signals:
    void listChanged();
    void positionerChanged();

private slots:
    // The list's rows or geometry changed: a frame will lay them out; it is looked at then.
    void listChangedShape();
    void readerMoved();
    void geometryMoved();

private:
    // The ListView's members used here, looked up once.
    struct ListMembers {
        QMetaProperty contentY, originY, topMargin, bottomMargin, contentHeight, count, model;
        QMetaMethod itemAtIndex, positionViewAtIndex, positionViewAtEnd, positionViewAtBeginning;
        QMetaMethod countChanged, contentHeightChanged, contentYChanged, movementStarted;
        // Empty when every one was found; else the names missing.
        QStringList missing;
    };
    static ListMembers membersOf(const QMetaObject* type);

    void followWindow(QQuickWindow* window);
    double number(const QMetaProperty& property) const;
    QQuickItem* itemAt(int index) const;
    class TranscriptBlockItem* blockAt(int index) const;

    bool rowsMade() const override;
    double contentY() const override { return number(members_.contentY); }
    void setContentY(double y) override;
    double top() const override { return number(members_.originY) - number(members_.topMargin); }
    double bottom() const override;
    double viewHeight() const override { return list_ ? list_->height() : 0; }
    std::optional<Span> row(int index) const override;
    std::optional<Span> matchLine(int index) const override;
    void placeCentred(int index) override;
    void placeAtEnd() override;
    bool bottomAnchorVisible() const override;
    bool settling() const override;
    void animate(double y, int ms, Curve curve) override;
    void retarget(double y) override;
    void stopAnimation() override;
    bool animating() const override;
    void requestFrame() override;

    QPointer<QQuickItem> list_;
    ListMembers members_;
    QPointer<TranscriptPositioner> positioner_;
    QPointer<QQuickWindow> window_;
    QMetaObject::Connection frameConnection_;
    QVariantAnimation move_;
};

}  // namespace brinquell
