#include "PacedText.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QQuickTextDocument>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>

#include <algorithm>
#include <deque>

#include "markdown/BlockMetrics.h"
#include "theme/Theme.h"

namespace brinquell {

namespace {

// The items of this (the main) thread waiting for a turn, and what this turn has written.
struct Turn {
    std::deque<QPointer<PacedText>> waiting;
    int spent = 0;
    bool next = false;  // a next turn is asked for
};

Turn& turn() {
    thread_local Turn t;
    return t;
}

void askForNextTurn(void (*next)()) {
    Turn& t = turn();
    if (t.next) return;
    t.next = true;
    QTimer::singleShot(0, next);
}

QTextDocument* documentOf(QQuickItem* target) {
    auto* handle = target ? target->property("textDocument").value<QQuickTextDocument*>() : nullptr;
    return handle ? handle->textDocument() : nullptr;
}

}  // namespace

PacedText::~PacedText() = default;

void PacedText::componentComplete() {
    complete_ = true;
    fill();
}

void PacedText::setTarget(QQuickItem* target) {
    if (target == target_) return;
    target_ = target;
    emit targetChanged();
    fill();
}

void PacedText::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    emit textChanged();
    fill();
}

void PacedText::setSlice(const QVariant& slice) {
    // (Compares the slices themselves: a TableSlice has its own equality.)
    if (slice == slice_) return;
    slice_ = slice;
    emit sliceChanged();
    fill();
}

void PacedText::setWindowed(bool windowed) {
    if (windowed == windowed_) return;
    windowed_ = windowed;
    emit viewChanged();
    viewMoved();
}

void PacedText::setViewX(qreal x) {
    if (qFuzzyCompare(x + 1, viewX_ + 1)) return;
    viewX_ = x;
    emit viewChanged();
    viewMoved();
}

void PacedText::setViewWidth(qreal width) {
    if (qFuzzyCompare(width + 1, viewWidth_ + 1)) return;
    viewWidth_ = width;
    emit viewChanged();
    viewMoved();
}

void PacedText::viewMoved() {
    if (!slice_.isValid() || waiting_) return;
    const auto columns = columnsInView();
    // The columns written still hold the view: nothing to write.
    if (filled_ && columns.first >= columns_.first && columns.second <= columns_.second) return;
    fill();
}

const BlockMetrics::TableSlice& PacedText::table() const {
    // Read in place: a slice of a wide row holds a thousand cells, and the view asks for its
    // columns whenever it moves.
    static const BlockMetrics::TableSlice none;
    return slice_.metaType() == QMetaType::fromType<BlockMetrics::TableSlice>()
               ? *static_cast<const BlockMetrics::TableSlice*>(slice_.constData())
               : none;
}

int PacedText::tableWidth() const { return table().width(); }

qreal PacedText::expectedHeight() const {
    const BlockMetrics::TableSlice& slice = table();
    QFont font = target_ ? target_->property("font").value<QFont>() : QFont();
    if (slice.size > 0) font.setPointSizeF(slice.size * Theme::kPointsPerPixel);
    return static_cast<qreal>(slice.rows.size()) * (QFontMetricsF(font).height() + 2 * BlockMetrics::kCellPaddingV);
}

std::pair<int, int> PacedText::columnsInView() const {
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

void PacedText::setFilled(bool filled) {
    if (filled == filled_) return;
    filled_ = filled;
    emit filledChanged();
}

int PacedText::cost() const {
    if (slice_.isValid()) {
        const auto columns = columnsInView();
        return static_cast<int>(table().rows.size()) * (columns.second - columns.first);
    }
    return static_cast<int>(std::min<qsizetype>(text_.size() - written_, kPartChars) / kCharsPerCell);
}

bool PacedText::anyWaiting() {
    const auto& waiting = turn().waiting;
    return std::any_of(waiting.begin(), waiting.end(), [](const QPointer<PacedText>& item) { return !item.isNull(); });
}

void PacedText::wait() {
    if (waiting_) return;
    waiting_ = true;
    turn().waiting.emplace_back(this);
    askForNextTurn(&PacedText::nextTurn);
}

void PacedText::fill() {
    if (!target_ || !complete_) return;
    written_ = 0;
    // A windowed slice waits for the view's width: written before, it would be written whole.
    if (slice_.isValid() && windowed_ && viewWidth_ <= 0) {
        if (QTextDocument* document = documentOf(target_)) document->clear();
        setFilled(false);
        return;
    }
    Turn& t = turn();
    // The first item of a turn is written at once, however big, and so is a text's first part
    // (an opened output never shows empty); later ones while the turn's share lasts.
    if (slice_.isValid() && t.spent > 0 && t.spent + cost() > kCellsPerTurn) {
        // What the edit showed is another slice's (a reused view) or older: gone until then.
        if (QTextDocument* document = documentOf(target_)) document->clear();
        setFilled(false);
        wait();
    } else {
        t.spent += cost();
        if (write()) wait();
    }
    askForNextTurn(&PacedText::nextTurn);
}

void PacedText::nextTurn() {
    Turn& t = turn();
    t.next = false;
    t.spent = 0;
    while (!t.waiting.empty()) {
        QPointer<PacedText> item = t.waiting.front();
        if (item) {
            const int cost = item->cost();
            if (t.spent > 0 && t.spent + cost > kCellsPerTurn) break;
            t.spent += cost;
        }
        t.waiting.pop_front();
        if (!item) continue;
        item->waiting_ = false;
        if (item->write()) item->wait();
    }
    // Another turn clears this one's share (and writes what still waits).
    if (!t.waiting.empty() || t.spent > 0) askForNextTurn(&PacedText::nextTurn);
}

bool PacedText::write() {
    if (slice_.isValid()) {
        writeSlice();
        return false;
    }
    return writeText();
}

bool PacedText::writeText() {
    QTextDocument* document = documentOf(target_);
    if (!document) return false;
    // The part: whole lines, ending after the first line break past the share.
    qsizetype end = text_.size();
    if (text_.size() - written_ > kPartChars) {
        const qsizetype lineEnd = text_.indexOf(QLatin1Char('\n'), written_ + kPartChars);
        if (lineEnd >= 0) end = lineEnd + 1;
    }
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    if (written_ == 0) document->clear();
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text_.mid(written_, end - written_));
    document->setUndoRedoEnabled(undo);
    written_ = end;
    setFilled(true);
    return written_ < text_.size();
}

void PacedText::writeSlice() {
    QTextDocument* document = documentOf(target_);
    if (!document) return;
    const BlockMetrics::TableSlice& whole = table();
    // Only the columns about the view: the rest of a wide table is neither copied nor laid out.
    const auto columns = columnsInView();
    qreal x = 0;
    for (int c = 0; c < columns.first; ++c) x += whole.widths[static_cast<std::size_t>(c)];
    const auto from = static_cast<std::ptrdiff_t>(columns.first), to = static_cast<std::ptrdiff_t>(columns.second);
    BlockMetrics::TableSlice slice;
    slice.header = whole.header;
    slice.closes = whole.closes;
    slice.size = whole.size;
    slice.style = whole.style;
    slice.widths.assign(whole.widths.begin() + from, whole.widths.begin() + to);
    slice.rows.reserve(whole.rows.size());
    for (const auto& row : whole.rows)
        slice.rows.emplace_back(row.begin() + std::min<std::ptrdiff_t>(from, std::ssize(row)),
                                row.begin() + std::min<std::ptrdiff_t>(to, std::ssize(row)));
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    // Emptied first, then given the columns' width, then filled: the table is laid out once, at
    // that width (the edit lays out again whenever its width changes).
    document->clear();
    target_->setWidth(slice.width());
    BlockMetrics::fillTable(*document, slice);
    document->setUndoRedoEnabled(undo);
    columns_ = columns;
    if (!qFuzzyCompare(x + 1, x_ + 1)) {
        x_ = x;
        emit columnsChanged();
    }
    // A row begins where the padding above its first cell's text begins.
    QList<qreal> edges;
    const auto frames = document->rootFrame()->childFrames();
    if (auto* table = frames.isEmpty() ? nullptr : qobject_cast<QTextTable*>(frames.front())) {
        for (int r = 1; r < table->rows(); ++r) {
            const QTextBlock block = table->cellAt(r, 0).firstCursorPosition().block();
            edges.append(document->documentLayout()->blockBoundingRect(block).top() - BlockMetrics::kCellPaddingV);
        }
    }
    if (edges != rowEdges_) {
        rowEdges_ = edges;
        emit rowEdgesChanged();
    }
    setFilled(true);
}

}  // namespace brinquell
