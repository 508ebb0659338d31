#pragma once

// Where pieces of a text stand once it is laid out on one line: for tests that a text keeps the
// order of its parts however the characters in it are directed.

#include <QFont>
#include <QList>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>

namespace brinquell::test {

// The x of each of `parts`, found in `text` in this order, on the laid-out line; empty when a
// part is missing.
inline QList<qreal> linePositions(const QString& text, const QFont& font, const QStringList& parts) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    QList<qreal> out;
    qsizetype from = 0;
    for (const QString& part : parts) {
        const qsizetype at = text.indexOf(part, from);
        if (at < 0) return {};
        out << line.cursorToX(int(at));
        from = at + part.size();
    }
    return out;
}

// Whether `parts` stand on the line from left to right in the order given.
inline bool standLeftToRight(const QString& text, const QFont& font, const QStringList& parts) {
    const QList<qreal> xs = linePositions(text, font, parts);
    return !xs.isEmpty() && std::is_sorted(xs.begin(), xs.end());
}

}  // namespace brinquell::test
