#include "markdown/StyledMarkdown.h"

#include "markdown/BlockMetrics.h"
#include "markdown/MarkdownParser.h"
#include "model/SearchQuery.h"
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
    case Kind::paragraph:
    case Kind::listItem:
    case Kind::quote:
        out.styled = inlineOf(b.text, highlight, style);
        break;
    case Kind::code:
        out.label = BlockMetrics::codeLabel(b.language);
        out.styled = plainOf(b.text, highlight, style);
        break;
    case Kind::table:
        for (const auto& row : BlockMetrics::paddedRows(b.rows)) {
            QStringList cells;
            cells.reserve(static_cast<qsizetype>(row.size()));
            for (const auto& cell : row) cells << inlineOf(cell, highlight, style);
            out.cells.push_back(std::move(cells));
        }
        break;
    case Kind::tag:
        out.styled = BlockMetrics::tagText(b.text);
        break;
    case Kind::rule:
        break;
    }
    return out;
}

}  // namespace

std::vector<StyledBlock> style(std::string_view text, const SearchQuery* highlight, const RichTextStyle& style,
                               const CancelToken& cancel) {
    const auto blocks = MarkdownParser::parse(text);
    std::vector<StyledBlock> out;
    out.reserve(blocks->size());
    for (const auto& b : *blocks) {
        if (cancel.isCancelled()) return {};
        out.push_back(styleOne(b, highlight, style));
    }
    return out;
}

std::string cacheKey(std::string_view text, std::string_view highlight, const RichTextStyle& style) {
    std::string key = style.codeBackground.name(QColor::HexArgb).toStdString();
    key += style.highlight.name(QColor::HexArgb).toStdString();
    key += style.monoFamily.toStdString();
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
        n += sizeof(StyledBlock) + bytes(b.marker) + bytes(b.label) + bytes(b.styled) + bytes(b.plain);
        for (const auto& row : b.cells)
            for (const auto& cell : row) n += sizeof(QString) + bytes(cell);
    }
    return n;
}

}  // namespace brinquell::StyledMarkdown
