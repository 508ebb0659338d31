#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>

namespace brinquell {

// Writes a running text (a BlockMetrics::StyledPart, the transcript's styled role) straight into
// a TextEdit's document (registered in QmlTypes.h as StyledTextWriter): no rich text is made,
// escaped or parsed, and the edit's own text is never set, which for rich text would first write
// the old document out as rich text to compare it. A recycled block costs what its new text
// costs to write and lay out, and nothing for what it showed before. The edit keeps no `text`
// of its own; selecting, copying, links and its text's layout work on the document as usual.
class StyledTextWriter : public QObject {
    Q_OBJECT
    // A TextEdit with no text.
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged FINAL)
    // A BlockMetrics::StyledPart; anything else leaves the document as it is.
    Q_PROPERTY(QVariant part READ part WRITE setPart NOTIFY partChanged FINAL)

public:
    explicit StyledTextWriter(QObject* parent = nullptr) : QObject(parent) {}

    QQuickItem* target() const { return target_; }
    void setTarget(QQuickItem* target);
    QVariant part() const { return part_; }
    void setPart(const QVariant& part);

signals:
    void targetChanged();
    void partChanged();

private:
    void write();

    QPointer<QQuickItem> target_;
    QVariant part_;
};

}  // namespace brinquell
