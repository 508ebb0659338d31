/*
 * Maps symbol names to bundled SVG drawings through one constant table, which both functions read.
 * A lookup walks the table and builds the resource path from the matching entry, while the listing
 * hands out the names alone. A new symbol therefore needs just one new row to be known to both.
 */
#include "IconTable.h"

#include <utility>

namespace brinquell::IconTable {

namespace {

// Symbol name -> file under :/icons. Pairs whose state is shown only by the icon use an
// outline and a filled drawing (or two distinct drawings) so they differ at small sizes.
const std::pair<const char*, const char*> kTable[] = {
    {"arrow.up", "outline/arrow-up"},
    {"arrow.up.forward.app", "outline/external-link"},
    {"arrow.uturn.backward", "outline/arrow-back-up"},
    {"arrow.uturn.right", "outline/arrow-forward-up"},
    {"archivebox", "outline/archive"},
    {"bubble.left.and.bubble.right", "outline/messages"},
    {"checkmark", "outline/check"},
    {"checkmark.circle.fill", "filled/circle-check"},
    {"chevron.down", "outline/chevron-down"},
    {"chevron.up", "outline/chevron-up"},
    {"chevron.left", "outline/chevron-left"},
    {"chevron.right", "outline/chevron-right"},
    {"chevron.left.forwardslash.chevron.right", "outline/code"},
    {"clock.arrow.circlepath", "outline/history"},
    {"doc", "outline/file"},
    {"doc.on.doc", "outline/copy"},
    {"doc.text", "outline/file-text"},
    {"exclamationmark.triangle", "outline/alert-triangle"},
    {"exclamationmark.triangle.fill", "filled/alert-triangle"},
    {"folder", "outline/folder"},
    {"gearshape", "outline/settings"},
    {"gearshape.2", "outline/settings-automation"},
    {"line.3.horizontal.decrease.circle", "outline/filter"},
    {"magnifyingglass", "outline/search"},
    {"note.text", "outline/note"},
    {"person.fill", "filled/user"},
    {"photo", "outline/photo"},
    {"photo.badge.exclamationmark", "outline/photo-exclamation"},
    {"questionmark", "outline/question-mark"},
    {"sparkle", "filled/sparkle"},
    {"square.and.arrow.down", "outline/download"},
    {"square.and.pencil", "outline/edit"},
    {"star", "outline/star"},
    {"star.fill", "filled/star"},
    {"star.slash", "outline/star-off"},
    {"terminal", "outline/terminal-2"},
    {"text.bubble", "outline/message-2"},
    {"tray", "outline/inbox"},
    {"tray.and.arrow.down", "outline/package-import"},
    {"tray.full", "outline/package"},
    {"tray.full.fill", "filled/package"},
    {"wrench.and.screwdriver", "outline/tool"},
    {"wrench.and.screwdriver.fill", "filled/tool"},
    {"xmark", "outline/x"},
    {"xmark.circle.fill", "filled/circle-x"},
};

}  // namespace

// The match is exact and case-sensitive: "star" gives ":/icons/outline/star.svg", while "Star"
// gives nothing. Only the table is consulted, not the resource itself, so a path returned here
// does not prove that the file exists and the caller still has to handle a failed open.
std::optional<QString> file(const QString& symbol) {
    for (const auto& [name, path] : kTable) {
        // The first match ends the search, so a second row with the same name would never be
        // reached.
        if (symbol == QLatin1String(name))
            return QStringLiteral(":/icons/") + QLatin1String(path) + QStringLiteral(".svg");
    }
    return std::nullopt;
}

// Builds a new list on each call; a name entered twice in the table would also appear twice here.
QStringList symbols() {
    QStringList list;
    for (const auto& entry : kTable) list << QLatin1String(entry.first);
    return list;
}

}  // namespace brinquell::IconTable
