#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace brinquell::IconTable {

// The bundled SVG file (a resource path) that draws a symbol name; nothing for an unknown name.
std::optional<QString> file(const QString& symbol);

// Every symbol the screens use, in the table's order.
QStringList symbols();

}  // namespace brinquell::IconTable
