#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>

namespace brinquell {

// Makes a text item draw its whole text once instead of following the list it scrolls in
// (registered in QmlTypes.h as WholeTextRendering). A text item whose source text passes ten
// thousand characters (the rich text of a slice of a table, of a part of a code block) watches
// every move of the list above it and draws itself anew on each, which makes a frame cost as much
// as all such texts made so far. The transcript's texts are cut into parts small enough to draw
// whole, so each is drawn once and only moved afterwards.
class WholeTextRendering : public QObject {
    Q_OBJECT
    // A TextEdit or Text.
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged FINAL)

public:
    explicit WholeTextRendering(QObject* parent = nullptr) : QObject(parent) {}

    QQuickItem* target() const { return target_; }
    void setTarget(QQuickItem* target);

signals:
    void targetChanged();

private slots:
    // The item sets its watching anew whenever its text is set, after it has told that the text
    // changed: it is let go of on the next turn, before the next frame is laid out.
    void release();

private:
    QPointer<QQuickItem> target_;
    QMetaObject::Connection textConnection_;
};

}  // namespace brinquell
