#include "PacedText.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include "ViewDocument.h"

namespace brinquell {

void PacedText::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    emit textChanged();
    fill();
}

int PacedText::cost() const {
    return static_cast<int>(std::min<qsizetype>(text_.size() - written_, kPartChars) / kCharsPerCell);
}

bool PacedText::write() {
    // The part: whole lines, ending after the first line break past the share.
    qsizetype end = text_.size();
    if (text_.size() - written_ > kPartChars) {
        const qsizetype lineEnd = text_.indexOf(QLatin1Char('\n'), written_ + kPartChars);
        if (lineEnd >= 0) end = lineEnd + 1;
    }
    const bool wrote = ViewDocument::write(edit(), [&](QTextDocument& document) {
        if (written_ == 0) document.clear();
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text_.mid(written_, end - written_));
    });
    if (!wrote) return false;
    written_ = end;
    setFilled(true);
    return written_ < text_.size();
}

}  // namespace brinquell
