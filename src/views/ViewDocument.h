#pragma once

#include <QQuickItem>

#include <functional>

class QTextDocument;

namespace brinquell::ViewDocument {

// The document a TextEdit shows (its textDocument); null for anything else.
QTextDocument* of(QQuickItem* edit);

// Writes into the document `edit` shows with its undo off: what the program writes there is no
// edit of the reader's, and an undo stack would keep a copy of everything it replaced. Whether
// there was a document to write into.
bool write(QQuickItem* edit, const std::function<void(QTextDocument&)>& write);

}  // namespace brinquell::ViewDocument
