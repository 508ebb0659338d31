#include "TableSliceWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <limits>

#include "ViewDocument.h"
#include "markdown/BlockMetrics.h"
#include "theme/Theme.h"

namespace brinquell {

void TableSliceWriter::setSlice(const QVariant& slice) {
    // (Compares the slices themselves: a TableSlice has its own equality.)
    if (slice == slice_) return;
    released_ = false;
    slice_ = slice;
    emit sliceChanged();
    fill();
}

void TableSliceWriter::release() {
    released_ = true;
    columns_ = {0, 0};
    if (QTextDocument* document = ViewDocument::of(edit())) document->clear();
    setFilled(false);
}

void TableSliceWriter::reuse() {
    if (!released_) return;
    released_ = false;
    if (!filled() && !isWaiting()) fill();
}

void TableSliceWriter::setWindowed(bool windowed) {
    if (windowed == windowed_) return;
    windowed_ = windowed;
    emit viewChanged();
    viewMoved();
}

void TableSliceWriter::setViewX(qreal x) {
    if (qFuzzyCompare(x + 1, viewX_ + 1)) return;
    viewX_ = x;
    emit viewChanged();
    viewMoved();
}

void TableSliceWriter::setViewWidth(qreal width) {
    if (qFuzzyCompare(width + 1, viewWidth_ + 1)) return;
    viewWidth_ = width;
    emit viewChanged();
    viewMoved();
}

void TableSliceWriter::viewMoved() {
    if (!slice_.isValid() || isWaiting() || released_) return;
    const auto columns = columnsInView();
    // The columns written still hold the view: nothing to write.
    if (filled() && columns.first >= columns_.first && columns.second <= columns_.second) return;
    fill();
}

const BlockMetrics::TableSlice& TableSliceWriter::table() const {
    // Read in place: a slice of a wide row holds a thousand cells, and the view asks for its
    // columns whenever it moves.
    static const BlockMetrics::TableSlice none;
    return slice_.metaType() == QMetaType::fromType<BlockMetrics::TableSlice>()
               ? *static_cast<const BlockMetrics::TableSlice*>(slice_.constData())
               : none;
}

int TableSliceWriter::tableWidth() const { return table().width(); }

qreal TableSliceWriter::expectedHeight() const {
    const BlockMetrics::TableSlice& slice = table();
    QFont font = edit() ? edit()->property("font").value<QFont>() : QFont();
    if (slice.size > 0) font.setPointSizeF(slice.size * Theme::kPointsPerPixel);
    const qreal line = QFontMetricsF(font).height();
    if (slice.lines > 0)
        return slice.lines * line + (slice.wentOn ? 0 : BlockMetrics::kCellPaddingV) +
               (slice.goesOn ? 0 : BlockMetrics::kCellPaddingV);
    return static_cast<qreal>(slice.rows.size()) * (line + 2 * BlockMetrics::kCellPaddingV);
}

bool TableSliceWriter::header() const { return table().header; }

bool TableSliceWriter::goesOn() const { return table().goesOn; }

qreal TableSliceWriter::columnX(int column) const {
    const auto& widths = table().widths;
    qreal x = 0;
    for (int c = 0; c < column && c < static_cast<int>(widths.size()); ++c) x += widths[static_cast<std::size_t>(c)];
    return x;
}

qreal TableSliceWriter::columnWidth(int column) const {
    const auto& widths = table().widths;
    return column >= 0 && column < static_cast<int>(widths.size()) ? widths[static_cast<std::size_t>(column)] : 0;
}

std::pair<int, int> TableSliceWriter::columnsInView() const {
    const BlockMetrics::TableSlice& slice = table();
    const int count = static_cast<int>(slice.widths.size());
    if (viewWidth_ <= 0) return {0, count};
    const qreal left = viewX_ - viewWidth_, right = viewX_ + 2 * viewWidth_;
    int first = 0, last = 0;
    qreal at = 0;
    for (int c = 0; c < count; ++c) {
        const qreal end = at + slice.widths[static_cast<std::size_t>(c)];
        if (end <= left) first = c + 1;
        if (at < right) last = c + 1;
        at = end;
    }
    return {std::min(first, last), last};
}

bool TableSliceWriter::ready() const {
    // A windowed slice waits for the view's width: written before, it would be written whole.
    return slice_.isValid() && !(windowed_ && viewWidth_ <= 0);
}

int TableSliceWriter::cost() const {
    // A cell each, and a long cell (a band of a fat row) as much as a text of its length.
    const auto columns = columnsInView();
    std::size_t cost = 0;
    for (const auto& row : table().rows)
        for (int c = columns.first; c < columns.second && c < static_cast<int>(row.size()); ++c)
            cost += std::max<std::size_t>(1, row[static_cast<std::size_t>(c)].plain.size() / kCharsPerCell);
    return static_cast<int>(std::min<std::size_t>(cost, std::numeric_limits<int>::max()));
}

bool TableSliceWriter::write() {
    // Put aside meanwhile: written when taken back into use.
    if (released_) return false;
    const BlockMetrics::TableSlice& whole = table();
    // Only the columns about the view: the rest of a wide table is neither copied nor laid out.
    const auto columns = columnsInView();
    qreal x = 0;
    for (int c = 0; c < columns.first; ++c) x += whole.widths[static_cast<std::size_t>(c)];
    const auto from = static_cast<std::ptrdiff_t>(columns.first), to = static_cast<std::ptrdiff_t>(columns.second);
    BlockMetrics::TableSlice slice;
    slice.header = whole.header;
    slice.closes = whole.closes;
    slice.wentOn = whole.wentOn;
    slice.goesOn = whole.goesOn;
    slice.lines = whole.lines;
    slice.size = whole.size;
    slice.style = whole.style;
    slice.widths.assign(whole.widths.begin() + from, whole.widths.begin() + to);
    slice.rows.reserve(whole.rows.size());
    for (const auto& row : whole.rows)
        slice.rows.emplace_back(row.begin() + std::min<std::ptrdiff_t>(from, std::ssize(row)),
                                row.begin() + std::min<std::ptrdiff_t>(to, std::ssize(row)));
    QList<qreal> edges;
    const bool wrote = ViewDocument::write(edit(), [&](QTextDocument& document) {
        // Emptied first, then given the columns' width, then filled: the table is laid out once,
        // at that width (the edit lays out again whenever its width changes).
        document.clear();
        edit()->setWidth(slice.width());
        BlockMetrics::fillTable(document, slice);
        // A row begins where the padding above its first cell's text begins.
        const auto frames = document.rootFrame()->childFrames();
        if (auto* table = frames.isEmpty() ? nullptr : qobject_cast<QTextTable*>(frames.front())) {
            for (int r = 1; r < table->rows(); ++r) {
                const QTextBlock block = table->cellAt(r, 0).firstCursorPosition().block();
                edges.append(document.documentLayout()->blockBoundingRect(block).top() - BlockMetrics::kCellPaddingV);
            }
        }
    });
    if (!wrote) return false;
    columns_ = columns;
    if (!qFuzzyCompare(x + 1, x_ + 1)) {
        x_ = x;
        emit columnsChanged();
    }
    if (edges != rowEdges_) {
        rowEdges_ = edges;
        emit rowEdgesChanged();
    }
    setFilled(true);
    return false;
}

}  // namespace brinquell
