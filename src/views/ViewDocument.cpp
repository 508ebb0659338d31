/*
 * Reaches the QTextDocument behind a TextEdit through its property, for writing from C++.
 */
#include "ViewDocument.h"

#include <QQuickTextDocument>
#include <QTextDocument>

namespace brinquell::ViewDocument {

QTextDocument* of(QQuickItem* edit) {
    auto* handle = edit ? edit->property("textDocument").value<QQuickTextDocument*>() : nullptr;
    return handle ? handle->textDocument() : nullptr;
}

bool write(QQuickItem* edit, const std::function<void(QTextDocument&)>& write) {
    QTextDocument* document = of(edit);
    if (!document) return false;
    const bool undo = document->isUndoRedoEnabled();
    // Turning undo off also clears the undo history, so restoring the setting brings back an empty
    // one.
    document->setUndoRedoEnabled(false);
    write(*document);
    document->setUndoRedoEnabled(undo);
    return true;
}

}  // namespace brinquell::ViewDocument
