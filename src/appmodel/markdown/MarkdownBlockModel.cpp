#include "markdown/MarkdownBlockModel.h"

#include <algorithm>
#include <utility>

#include "markdown/BlockMetrics.h"
#include "model/SearchQuery.h"
#include "stores/WorkQueue.h"

namespace brinquell {

MarkdownBlockModel::MarkdownBlockModel(QObject* parent)
    : ListModelBase(parent), work_(std::make_unique<WorkQueue>()) {}

MarkdownBlockModel::~MarkdownBlockModel() {
    // The styling in flight ends at its next block; work_ then waits only for that.
    cancel_.cancel();
}

void MarkdownBlockModel::setText(const QString& text) {
    if (text == text_) return;
    // A growing answer keeps its rows until the new ones are styled. Any other text (a reused
    // delegate showing another card) drops them at once: never another text's blocks.
    const bool continues = text.startsWith(text_);
    text_ = text;
    emit textChanged();
    restyle(!continues);
}

void MarkdownBlockModel::setHighlight(const QString& highlight) {
    if (highlight == highlight_) return;
    highlight_ = highlight;
    emit highlightChanged();
    restyle(false);
}

void MarkdownBlockModel::setReadingFont(const QFont& font) {
    if (font == readingFont_) return;
    readingFont_ = font;
    emit readingFontChanged();
    // Only the derived fonts and sizes change; nothing is styled again.
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {FontRole, TableSliceRole});
}

void MarkdownBlockModel::setInlineStyle(MarkdownText* style) {
    if (style == inlineStyle_) return;
    disconnect(styleConnection_);
    inlineStyle_ = style;
    if (style) styleConnection_ = connect(style, &MarkdownText::styleChanged, this, [this] { restyle(false); });
    emit inlineStyleChanged();
    restyle(false);
}

void MarkdownBlockModel::setDeferred(bool deferred) {
    if (deferred == deferred_) return;
    deferred_ = deferred;
    if (!deferred_) restyle(std::exchange(dropWhenResumed_, false));
}

void MarkdownBlockModel::restyle(bool dropShown) {
    if (deferred_) {
        dropWhenResumed_ = dropWhenResumed_ || dropShown;
        return;
    }
    const quint64 generation = ++generation_;
    cancel_.cancel();
    cancel_ = CancelToken();
    // Another text's blocks are never shown, not even for a turn: they are hidden at once. The
    // new blocks take their places a slice per turn (a view changes the items it has instead of
    // making new ones), and those left over leave a slice per turn, styled at once or not:
    // letting go of a thousand text items in one turn holds up the window as long as making them.
    if (dropShown) {
        target_.reset();
        if (fresh_ > 0) {
            for (std::size_t i = 0; i < fresh_; ++i) rows_.mutableAll()[i].leaving = true;
            emit dataChanged(index(0), index(static_cast<int>(fresh_) - 1), {LeavingRole});
        }
        fresh_ = 0;
    }
    if (text_.isEmpty()) {
        arrive(generation, std::make_shared<const std::vector<StyledBlock>>());
        return;
    }
    const RichTextStyle style = inlineStyle_ ? inlineStyle_->style() : RichTextStyle();
    std::string text = text_.toStdString();
    std::string query = highlight_.toStdString();
    std::string key = StyledMarkdown::cacheKey(text, query, style);
    if (auto hit = StyledMarkdown::cache().find(key)) {
        arrive(generation, std::move(hit));
        return;
    }
    setReady(false);
    work_->post([this, generation, cancel = cancel_, key = std::move(key), text = std::move(text),
                 query = std::move(query), style] {
        const SearchQuery search(query);
        auto styled = StyledMarkdown::style(text, &search, style, cancel);
        if (cancel.isCancelled()) return;
        auto blocks = std::make_shared<const std::vector<StyledBlock>>(std::move(styled));
        StyledMarkdown::cache().insert(key, blocks, StyledMarkdown::cost(key, *blocks));
        QMetaObject::invokeMethod(this, [this, generation, blocks] { arrive(generation, blocks); }, Qt::QueuedConnection);
    });
}

void MarkdownBlockModel::arrive(quint64 generation, StyledMarkdown::Blocks blocks) {
    if (generation != generation_) return;
    target_ = std::move(blocks);
    synced_ = 0;
    applySlice(generation);
}

void MarkdownBlockModel::applySlice(quint64 generation) {
    if (generation != generation_ || !target_) return;
    const auto& all = *target_;
    // Rows that already show their block cost nothing: a growing answer changes only its end.
    while (synced_ < std::min(fresh_, all.size()) && rows_[synced_].position == static_cast<int>(synced_) &&
           rows_[synced_].block == all[synced_])
        ++synced_;
    // The rest a slice at a time, each block replacing the one shown at its place (the same
    // text newly marked or styled) or coming after the last, so that a view makes or changes
    // the items of one slice per turn, however many the text has.
    std::size_t end = synced_, chars = 0;
    while (end < all.size() && end - synced_ < static_cast<std::size_t>(kSliceBlocks) &&
           (end == synced_ || chars < static_cast<std::size_t>(kSliceChars))) {
        chars += static_cast<std::size_t>(all[end].plain.size());
        // A table's cell costs far more to lay out than its few characters: a full slice of
        // kSliceCells cells is a turn's work of its own.
        for (const auto& row : all[end].cells)
            chars += static_cast<std::size_t>(row.size()) * (kSliceChars / StyledMarkdown::kSliceCells + 1);
        ++end;
    }
    // A new row takes the place of a hidden one of the former text, or comes after the last.
    std::vector<MarkdownBlockRow> added;
    for (std::size_t i = synced_; i < end; ++i) {
        if (i < rows_.size()) rows_.replace(i, {static_cast<int>(i), all[i]});
        else added.push_back({static_cast<int>(i), all[i]});
    }
    fresh_ = std::max(fresh_, end);
    rows_.append(std::move(added));
    synced_ = end;
    // Once the new rows are all there, what is left of the former text leaves a slice per turn,
    // from the end.
    if (synced_ == all.size() && rows_.size() > fresh_) {
        const std::size_t leave = std::min(rows_.size() - fresh_, static_cast<std::size_t>(kSliceBlocks));
        rows_.setTailReplacingAll(rows_.size() - leave, {});
    }
    if (synced_ < all.size() || rows_.size() > fresh_) {
        QMetaObject::invokeMethod(this, [this, generation] { applySlice(generation); }, Qt::QueuedConnection);
        setReady(false);
        return;
    }
    // Rows of the same text past its new end leave last, should a text that continues the shown
    // one style into fewer blocks: the list never shows more than its text.
    if (fresh_ > all.size()) {
        rows_.setTailReplacingAll(all.size(), {});
        fresh_ = all.size();
    }
    target_.reset();
    setReady(true);
}

void MarkdownBlockModel::setReady(bool ready) {
    if (ready == ready_) return;
    ready_ = ready;
    emit readyChanged();
}

std::vector<int> MarkdownBlockModel::columnWidths(const StyledBlock& block) const {
    std::vector<int> widths;
    widths.reserve(block.columnWidths.size());
    const qreal size = BlockMetrics::tableSize(BlockMetrics::pixelSize(readingFont_));
    for (qreal measured : block.columnWidths) widths.push_back(BlockMetrics::columnWidth(measured, size));
    return widths;
}

QVariant MarkdownBlockModel::data(const QModelIndex& index, int role) const {
    const MarkdownBlockRow* row = rows_.at(index);
    if (!row) return {};
    const StyledBlock& b = row->block;
    using K = MarkdownBlock::Kind;
    switch (role) {
    case KindRole: return QVariant::fromValue(BlockKinds::of(b.kind));
    case StyledTextRole: return b.styled;
    case PlainTextRole: return b.plain;
    case LabelRole: return b.label;
    case MarkerRole: return b.marker;
    case IndentRole: return BlockMetrics::listIndent(b.indent);
    case FontRole:
        return b.kind == K::heading ? BlockMetrics::headingFont(readingFont_, b.level) : readingFont_;
    case TopPaddingRole:
        if (b.part > 0) return qreal(0);
        if (b.kind == K::heading) return BlockMetrics::headingTopPadding(b.level);
        if (b.kind == K::tag) return qreal(8);
        if (b.kind == K::rule) return qreal(4);
        return qreal(0);
    case PartRole: return b.part;
    case PartsRole: return b.parts;
    case RightToLeftRole: return b.rightToLeft;
    case LeavingRole: return row->leaving;
    case LineSpacingRole:
        if (b.kind == K::paragraph || b.kind == K::listItem) return BlockMetrics::kParagraphLineSpacing;
        return qreal(0);
    case TableSliceRole: {
        if (b.kind != K::table) return QVariant();
        BlockMetrics::TableSlice slice;
        slice.rows = b.cells;
        slice.widths = columnWidths(b);
        slice.header = b.part == 0;
        slice.closes = b.part + 1 == b.parts;
        slice.size = BlockMetrics::tableSize(BlockMetrics::pixelSize(readingFont_));
        slice.style = b.tableStyle;
        return QVariant::fromValue(std::move(slice));
    }
    default: return {};
    }
}

QHash<int, QByteArray> MarkdownBlockModel::roleNames() const {
    return {{KindRole, "kind"},           {StyledTextRole, "styledText"}, {PlainTextRole, "plainText"},
            {LabelRole, "label"},         {MarkerRole, "marker"},         {IndentRole, "indent"},
            {FontRole, "font"},           {TopPaddingRole, "topPadding"}, {PartRole, "part"},
            {PartsRole, "parts"},         {RightToLeftRole, "rightToLeft"}, {TableSliceRole, "tableSlice"},
            {LineSpacingRole, "lineSpacing"}, {LeavingRole, "leaving"}};
}

}  // namespace brinquell
