#include "markdown/StyledMarkdown.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>

#include "markdown/BlockMetrics.h"
#include "markdown/MarkdownParser.h"
#include "model/SearchQuery.h"
#include "foundation/Text.h"
#include "models/QtValues.h"

namespace brinquell::StyledMarkdown {

namespace {

constexpr std::size_t kCacheLimitBytes = 64u * 1024u * 1024u;

QString inlineOf(std::string_view text, const SearchQuery* highlight, const RichTextStyle& style) {
    return MarkdownParser::inlineText(text, highlight, style);
}

// Code and other plain text: escaped, with the search terms marked when there are any.
QString plainOf(std::string_view text, const SearchQuery* highlight, const RichTextStyle& style) {
    if (highlight && highlight->hasTerms()) return MarkdownParser::highlightedPlain(text, *highlight, style);
    return InlineMarkdown::toRichText(StyledText::fromPlain(std::string(text)), style);
}

// A paragraph or code block, in parts when it is long. Inline syntax does not reach across a
// cut: a part boundary is mostly a line break, which few spans cross.
void styleLong(const MarkdownBlock& b, const SearchQuery* highlight, const RichTextStyle& style,
               std::vector<StyledBlock>& out, qreal lineSpacing = BlockMetrics::kParagraphLineSpacing) {
    const bool code = b.kind == MarkdownBlock::Kind::code;
    const auto parts = cutParts(b.text);
    StyledBlock first;
    first.kind = b.kind;
    first.plain = qtv::str(b.text);
    if (code) first.label = BlockMetrics::codeLabel(b.language);
    first.parts = static_cast<int>(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        StyledBlock piece = first;
        piece.part = static_cast<int>(i);
        piece.styled = code ? plainOf(parts[i].text, highlight, style)
                            : BlockMetrics::withLineSpacing(inlineOf(parts[i].text, highlight, style), lineSpacing);
        out.push_back(std::move(piece));
    }
}

// The widest text of each column at BlockMetrics::kMeasureSize: the header row in semibold,
// inline code in the code font.
std::vector<qreal> measureColumns(const std::vector<std::vector<StyledText>>& rows, const RichTextStyle& style) {
    QFont body = style.bodyFamily.isEmpty() ? QFont() : QFont(style.bodyFamily);
    body.setPixelSize(static_cast<int>(BlockMetrics::kMeasureSize));
    QFont mono(style.monoFamily);
    mono.setPixelSize(static_cast<int>(BlockMetrics::kMeasureSize));
    // By bold, italic and code.
    std::vector<QFontMetricsF> metrics;
    for (int variant = 0; variant < 8; ++variant) {
        QFont f = (variant & 4) ? mono : body;
        if (variant & 1) f.setWeight(QFont::DemiBold);
        if (variant & 2) f.setItalic(true);
        metrics.emplace_back(f);
    }
    std::vector<qreal> widths;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (widths.size() < rows[r].size()) widths.resize(rows[r].size(), 0);
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const StyledText& cell = rows[r][c];
            qreal width = 0;
            for (const auto& run : cell.runs) {
                const int variant = ((r == 0 || (run.attributes & (StyledText::strong | StyledText::markBold))) ? 1 : 0) |
                                    ((run.attributes & StyledText::emphasis) ? 2 : 0) |
                                    ((run.attributes & StyledText::code) ? 4 : 0);
                width += metrics[static_cast<std::size_t>(variant)].horizontalAdvance(
                    QString::fromUtf8(cell.plain.data() + run.start, static_cast<qsizetype>(run.end - run.start)));
            }
            widths[c] = std::max(widths[c], width);
        }
    }
    return widths;
}

// A table, in slices of rows when it is big, so that a view lays out one slice at a time. Every
// slice carries the widths of the whole table's columns, so that they line up.
void styleTable(const MarkdownBlock& b, const SearchQuery* highlight, const RichTextStyle& style,
                std::vector<StyledBlock>& out) {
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
    first.columnWidths = measureColumns(rows, style);
    first.tableStyle = style;
    const std::size_t columns = std::max<std::size_t>(1, first.columnWidths.size());
    const std::size_t perSlice = std::max<std::size_t>(1, kSliceCells / columns);
    const std::size_t slices = std::max<std::size_t>(1, (rows.size() + perSlice - 1) / perSlice);
    first.parts = static_cast<int>(slices);
    for (std::size_t i = 0; i < slices; ++i) {
        StyledBlock slice = first;
        slice.part = static_cast<int>(i);
        if (i == 0 && !rows.empty()) {
            // The table's own mark, then each header cell's text and its separator.
            slice.headerEnd = 1;
            for (const auto& cell : rows.front()) slice.headerEnd += static_cast<int>(QString::fromUtf8(cell.plain.data(), static_cast<qsizetype>(cell.plain.size())).size()) + 1;
        }
        for (std::size_t r = i * perSlice; r < std::min(rows.size(), (i + 1) * perSlice); ++r)
            slice.cells.push_back(std::move(rows[r]));
        out.push_back(std::move(slice));
    }
}

StyledBlock styleOne(const MarkdownBlock& b, const SearchQuery* highlight, const RichTextStyle& style) {
    using Kind = MarkdownBlock::Kind;
    StyledBlock out;
    out.kind = b.kind;
    out.level = b.level;
    out.indent = b.indent;
    out.marker = qtv::str(b.marker);
    out.plain = qtv::str(b.text);
    switch (b.kind) {
    case Kind::heading:
    case Kind::quote:
        out.styled = inlineOf(b.text, highlight, style);
        break;
    case Kind::listItem:
        out.styled = BlockMetrics::withLineSpacing(inlineOf(b.text, highlight, style), BlockMetrics::kParagraphLineSpacing);
        out.rightToLeft = qtv::str(b.text).isRightToLeft();
        break;
    case Kind::paragraph:
    case Kind::code:
        break;  // styleLong
    case Kind::table:
        break;  // styleTable
    case Kind::tag:
        out.styled = BlockMetrics::tagText(b.text);
        break;
    case Kind::rule:
        break;
    }
    return out;
}

}  // namespace

std::vector<TextPart> cutParts(std::string_view text) {
    std::vector<TextPart> parts;
    std::size_t start = 0;  // of the part being gathered
    std::size_t lines = 0;  // whole lines in it
    std::size_t at = 0;     // start of the next line
    auto close = [&](std::size_t end, bool endsLine) {
        parts.push_back({text.substr(start, end - start), endsLine});
        lines = 0;
    };
    while (at < text.size()) {
        const std::size_t newline = text.find('\n', at);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        if (end - at > kPartBytes) {
            // A long line: what came before is a part of its own, then the line in pieces.
            if (at > start) {
                close(at - 1, true);
                start = at;
            }
            while (end - start > kPartBytes) {
                const std::string_view rest = text.substr(start, end - start);
                std::size_t cut = text::graphemePrefixBytes(rest, kLineChars);
                if (cut >= rest.size()) break;
                // After a space in the piece's last quarter, when there is one: the cut then
                // falls where the line could have wrapped anyway.
                const std::size_t space = rest.substr(0, cut).rfind(' ');
                if (space != std::string_view::npos && space + 1 >= cut - cut / 4) cut = space + 1;
                close(start + cut, false);
                start += cut;
            }
        } else if (at > start && (lines >= kPartLines || end - start > kPartBytes)) {
            close(at - 1, true);
            start = at;
        }
        ++lines;
        if (newline == std::string_view::npos) break;
        at = newline + 1;
    }
    // The last part runs to the end, a trailing line break included.
    parts.push_back({text.substr(start), true});
    return parts;
}

std::vector<StyledBlock> style(std::string_view text, const SearchQuery* highlight, const RichTextStyle& style,
                               const CancelToken& cancel) {
    const auto blocks = MarkdownParser::parse(text);
    std::vector<StyledBlock> out;
    out.reserve(blocks->size());
    for (const auto& b : *blocks) {
        if (cancel.isCancelled()) return {};
        if (b.kind == MarkdownBlock::Kind::paragraph || b.kind == MarkdownBlock::Kind::code)
            styleLong(b, highlight, style, out);
        else if (b.kind == MarkdownBlock::Kind::table)
            styleTable(b, highlight, style, out);
        else
            out.push_back(styleOne(b, highlight, style));
    }
    return out;
}

std::vector<StyledBlock> styleInline(std::string_view text, const SearchQuery* highlight, const RichTextStyle& style,
                                     const CancelToken& cancel) {
    std::vector<StyledBlock> out;
    if (cancel.isCancelled()) return out;
    styleLong(MarkdownBlock::paragraph(std::string(text)), highlight, style, out, BlockMetrics::kPromptLineSpacing);
    return out;
}

std::string cacheKey(std::string_view text, std::string_view highlight, const RichTextStyle& style) {
    std::string key = style.codeBackground.name(QColor::HexArgb).toStdString();
    key += style.highlight.name(QColor::HexArgb).toStdString();
    if (style.link.isValid()) key += style.link.name(QColor::HexArgb).toStdString();
    key += style.monoFamily.toStdString();
    key += style.border.name(QColor::HexArgb).toStdString();
    key += style.bodyFamily.toStdString();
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
