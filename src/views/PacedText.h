#pragma once

#include <QString>

#include "PacedWriter.h"

namespace brinquell {

// Writes a plain text (an attachment's content, a tool's output) into a TextEdit's document in
// parts of whole lines of about kPartChars, the first at once (an opened output never shows
// empty), then one part a turn, appended (registered in QmlTypes.h as PacedText). The edit keeps
// the plain text format and no `text` of its own, so that nothing it does when it is made
// replaces its document; selecting and copying work on the document as usual.
class PacedText : public brinquell::PacedWriter {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)

public:
    explicit PacedText(QObject* parent = nullptr) : PacedWriter(parent) {}

    QString text() const { return text_; }
    void setText(const QString& text);

    // A text comes in parts of whole lines of about this many characters.
    static constexpr int kPartChars = 4000;

signals:
    void textChanged();

protected:
    int cost() const override;
    bool write() override;
    bool waitsItsTurn() const override { return false; }
    void restart() override { written_ = 0; }

private:
    QString text_;
    qsizetype written_ = 0;
};

}  // namespace brinquell
