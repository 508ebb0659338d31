/*
 * Turns a text into styled blocks ready for the rows of a view. style() takes the parsed blocks,
 * and blockOf() copies their simple fields; styleParts() then cuts long text and code, and
 * styleTable() cuts big tables, so one parsed block can give several styled ones, numbered by part
 * and parts. style() itself neither reads nor fills cache(): that is left to the caller, with
 * cacheKey() for the key and cost() for the charge.
 */
#include "markdown/StyledMarkdown.h"

#include <algorithm>

#include "base/QtValues.h"
#include "markdown/BlockMetrics.h"
#include "markdown/MarkdownParser.h"
#include "markdown/TextCuts.h"
#include "model/SearchQuery.h"

namespace brinquell::StyledMarkdown {

namespace {

constexpr std::size_t kCacheLimitBytes = 64u * 1024u * 1024u;

// A running text or a code block, in parts when it is long. Running text is styled whole first,
// so that inline syntax reaches across the cuts (a long link stays one link), and the marks are
// set on each part; code is cut as it is written.
void styleParts(const MarkdownBlock& b, const SearchQuery* highlight, const RichTextStyle& style, StyledBlock first,
                std::vector<StyledBlock>& out, qreal lineSpacing) {
    const bool marks = highlight && highlight->hasTerms();
    // Set before the copies below: each part carries the whole block's text, and the QString
    // copies share one buffer.
    first.plain = qtv::str(b.text);
    if (b.kind == MarkdownBlock::Kind::code) {
        const auto parts = TextCuts::cutPlain(b.text);
        first.parts = static_cast<int>(parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            StyledBlock piece = first;
            piece.part = static_cast<int>(i);
            const std::string_view text = std::string_view(b.text).substr(parts[i].begin, parts[i].end - parts[i].begin);
            piece.styled = marks ? MarkdownParser::highlightedPlain(text, *highlight, style)
                                 : InlineMarkdown::toRichText(StyledText::fromPlain(std::string(text)), style);
            out.push_back(std::move(piece));
        }
        return;
    }
    const StyledText whole = InlineMarkdown::parse(b.text);
    const auto parts = TextCuts::cut(whole, TextCuts::Geometry{});
    first.parts = static_cast<int>(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        StyledBlock piece = first;
        piece.part = static_cast<int>(i);
        StyledText text = parts.size() == 1 ? whole : TextCuts::slice(whole, parts[i]);
        if (marks) MarkdownParser::applyHighlight(text, *highlight);
        piece.styled = InlineMarkdown::toRichText(text, style);
        // Wraps the finished rich text; headings and quotes pass 0 and go without.
        if (lineSpacing > 0) piece.styled = BlockMetrics::withLineSpacing(piece.styled, lineSpacing);
        out.push_back(std::move(piece));
    }
}

// A table, in slices of rows when it is big, so that a view lays out one slice at a time. Every
// slice carries the widths of the whole table's columns, so that they line up.
void styleTable(const MarkdownBlock& b, const SearchQuery* highlight, const RichTextStyle& style,
                std::vector<StyledBlock>& out) {
    // The whole table is styled before it is cut, because the column widths depend on all its
    // rows.
    std::vector<std::vector<StyledText>> rows;
    for (const auto& row : BlockMetrics::paddedRows(b.rows)) {
        std::vector<StyledText> cells;
        cells.reserve(row.size());
        for (const auto& cell : row) {
            StyledText styled = InlineMarkdown::parse(cell);
            if (highlight && highlight->hasTerms()) MarkdownParser::applyHighlight(styled, *highlight);
            cells.push_back(std::move(styled));
        }
        rows.push_back(std::move(cells));
    }
    StyledBlock first;
    first.kind = MarkdownBlock::Kind::table;
    // Has to come before the loop below, which moves the rows away.
    first.columnWidths = BlockMetrics::measureColumns(rows, style);
    first.tableStyle = style;
    const std::size_t columns = std::max<std::size_t>(1, first.columnWidths.size());
    const std::size_t perSlice = rowsPerSlice(columns);
    // Rounds up: 25 rows at 10 per slice would give (25 + 9) / 10 = 3, the last with 5 rows. A
    // table without rows still gets one empty slice, so the block does not vanish.
    const std::size_t slices = std::max<std::size_t>(1, (rows.size() + perSlice - 1) / perSlice);
    first.parts = static_cast<int>(slices);
    for (std::size_t i = 0; i < slices; ++i) {
        StyledBlock slice = first;
        slice.part = static_cast<int>(i);
        for (std::size_t r = i * perSlice; r < std::min(rows.size(), (i + 1) * perSlice); ++r)
            slice.cells.push_back(std::move(rows[r]));
        out.push_back(std::move(slice));
    }
}

// Fills what does not depend on the style or the search; the text itself is left to the caller.
StyledBlock blockOf(const MarkdownBlock& b) {
    StyledBlock out;
    out.kind = b.kind;
    out.level = b.level;
    out.indent = b.indent;
    out.marker = qtv::str(b.marker);
    if (b.kind == MarkdownBlock::Kind::code) out.label = BlockMetrics::codeLabel(b.language);
    if (b.kind == MarkdownBlock::Kind::listItem) out.rightToLeft = BlockMetrics::runsRightToLeft(b.text);
    return out;
}

}  // namespace

std::vector<StyledBlock> style(std::string_view text, const SearchQuery* highlight, const RichTextStyle& style,
                               const CancelToken& cancel) {
    // The shared pointer keeps the blocks alive even if the cache drops the entry meanwhile.
    const auto blocks = MarkdownParser::parse(text);
    std::vector<StyledBlock> out;
    out.reserve(blocks->size());
    using K = MarkdownBlock::Kind;
    for (const auto& b : *blocks) {
        // Tested between blocks, so a block begun is finished. The empty list is also what a blank
        // text gives: check the token before storing it.
        if (cancel.isCancelled()) return {};
        switch (b.kind) {
            case K::paragraph:
            case K::listItem:
                styleParts(b, highlight, style, blockOf(b), out, BlockMetrics::kParagraphLineSpacing);
                break;
            case K::heading:
            case K::quote:
            case K::code: styleParts(b, highlight, style, blockOf(b), out, 0); break;
            case K::table: styleTable(b, highlight, style, out); break;
            case K::tag: {
                StyledBlock tag = blockOf(b);
                tag.styled = BlockMetrics::tagText(b.text);
                tag.plain = qtv::str(b.text);
                out.push_back(std::move(tag));
                break;
            }
            case K::rule: out.push_back(blockOf(b)); break;
        }
    }
    return out;
}

// A new style field that alters the output must be added here, or results in the old style would
// be found. The colour names include alpha, so a change of transparency alone makes a new key.
std::string cacheKey(std::string_view text, std::string_view highlight, const RichTextStyle& style) {
    std::string key = style.codeBackground.name(QColor::HexArgb).toStdString();
    key += style.highlight.name(QColor::HexArgb).toStdString();
    // An unset colour has the name of opaque black, so leaving it out keeps the two apart.
    if (style.link.isValid()) key += style.link.name(QColor::HexArgb).toStdString();
    key += style.monoFamily.toStdString();
    key += style.border.name(QColor::HexArgb).toStdString();
    key += style.bodyFamily.toStdString();
    // Separates the search from the text: without it "a" + "bc" and "ab" + "c" would share a key.
    key += '\x1f';
    key += highlight;
    key += '\x1f';
    key += text;
    return key;
}

SizedCache<Blocks>& cache() {
    static SizedCache<Blocks> instance(kCacheLimitBytes);
    return instance;
}

// Expects the full cacheKey(), since the cache stores that. Strings count two bytes per QChar, so
// a marker of 2 characters adds 4.
std::size_t cost(std::string_view key, const std::vector<StyledBlock>& blocks) {
    auto bytes = [](const QString& s) { return static_cast<std::size_t>(s.size()) * sizeof(QChar); };
    std::size_t n = SizedCache<Blocks>::kEntryOverhead + key.size();
    for (const auto& b : blocks) {
        // The parts of a block share its whole text.
        n += sizeof(StyledBlock) + bytes(b.marker) + bytes(b.label) + bytes(b.styled) + (b.part == 0 ? bytes(b.plain) : 0);
        for (const auto& row : b.cells)
            for (const auto& cell : row) {
                n += sizeof(StyledText) + cell.plain.size() + cell.runs.size() * sizeof(StyledText::Run);
                for (const auto& run : cell.runs) n += run.link.size();
            }
    }
    return n;
}

}  // namespace brinquell::StyledMarkdown
