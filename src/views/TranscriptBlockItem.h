#pragma once

#include <QPointer>
#include <QQuickItem>

namespace brinquell {

// What every delegate of the transcript's list tells the list's surface (registered in
// QmlTypes.h as TranscriptBlockItem; BlockFrame.qml is one): the block's height without the room
// below it, where the search's current match stands in it, and, for the end of the transcript,
// the invisible bottom anchor. The surface reads these as typed members, so a delegate that
// forgets one fails when its QML is compiled, not silently at run time.
class TranscriptBlockItem : public QQuickItem {
    Q_OBJECT
    // The block without the room below it.
    Q_PROPERTY(qreal rowHeight READ rowHeight WRITE setRowHeight NOTIFY rowHeightChanged FINAL)
    // Where the current match starts in `matchText` (UTF-16); -1 when the block does not show it.
    Q_PROPERTY(int matchOffset READ matchOffset WRITE setMatchOffset NOTIFY matchOffsetChanged FINAL)
    // The text item (a TextEdit) that shows the match.
    Q_PROPERTY(QQuickItem* matchText READ matchText WRITE setMatchText NOTIFY matchTextChanged FINAL)
    // The bottom anchor's place in the block; anchorHeight 0 for a block without one.
    Q_PROPERTY(qreal anchorY READ anchorY WRITE setAnchorY NOTIFY anchorChanged FINAL)
    Q_PROPERTY(qreal anchorHeight READ anchorHeight WRITE setAnchorHeight NOTIFY anchorChanged FINAL)

public:
    explicit TranscriptBlockItem(QQuickItem* parent = nullptr) : QQuickItem(parent) {}

    qreal rowHeight() const { return rowHeight_; }
    void setRowHeight(qreal height);
    int matchOffset() const { return matchOffset_; }
    void setMatchOffset(int offset);
    QQuickItem* matchText() const { return matchText_; }
    void setMatchText(QQuickItem* text);
    qreal anchorY() const { return anchorY_; }
    void setAnchorY(qreal y);
    qreal anchorHeight() const { return anchorHeight_; }
    void setAnchorHeight(qreal height);

signals:
    void rowHeightChanged();
    void matchOffsetChanged();
    void matchTextChanged();
    void anchorChanged();

private:
    qreal rowHeight_ = 0;
    int matchOffset_ = -1;
    QPointer<QQuickItem> matchText_;
    qreal anchorY_ = 0;
    qreal anchorHeight_ = 0;
};

}  // namespace brinquell
