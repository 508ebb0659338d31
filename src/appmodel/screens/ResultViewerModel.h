#pragma once

#include <QObject>
#include <QString>

#include "model/CollectionRecords.h"

namespace brinquell {

// An earlier result in the viewer: its header and an editable copy of its text. The copy is
// the viewer's own; nothing of it reaches the stored result.
class ResultViewerModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool document READ isDocument CONSTANT FINAL)
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(QString detail READ detail CONSTANT FINAL)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
    Q_PROPERTY(int characterCount READ characterCount NOTIFY textChanged FINAL)

public:
    explicit ResultViewerModel(GeneratedResult result, QObject* parent = nullptr);

    const GeneratedResult& result() const { return result_; }
    bool isDocument() const { return result_.kind == HandoverKind::document; }
    QString title() const;
    // "· ", the date (long) and time (short) it was written, " · " and the model id.
    QString detail() const;
    QString text() const { return text_; }
    void setText(const QString& text);
    int characterCount() const;

signals:
    void textChanged();

private:
    const GeneratedResult result_;
    QString text_;
};

}  // namespace brinquell
