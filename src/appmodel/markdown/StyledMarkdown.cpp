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

// The text cut after every kPartLines-th line; one piece for a shorter text.
std::vector<std::string_view> partsOf(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0, lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' || ++lines < kPartLines) continue;
        if (i + 1 < text.size()) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
        lines = 0;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// A paragraph or code block, in parts when it is long. Inline syntax does not reach across a
// cut: a part boundary is a line break, which few spans cross.
void styleLong(const MarkdownBlock& b, const SearchQuery* highlight, const RichTextStyle& style,
               std::vector<StyledBlock>& out) {
    const bool code = b.kind == MarkdownBlock::Kind::code;
    const auto parts = partsOf(b.text);
    StyledBlock first;
    first.kind = b.kind;
    first.plain = qtv::str(b.text);
    if (code) first.label = BlockMetrics::codeLabel(b.language);
    first.parts = static_cast<int>(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        StyledBlock piece = first;
        piece.part = static_cast<int>(i);
        piece.styled = code ? plainOf(parts[i], highlight, style) : inlineOf(parts[i], highlight, style);
        out.push_back(std::move(piece));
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
    case Kind::listItem:
    case Kind::quote:
        out.styled = inlineOf(b.text, highlight, style);
        break;
    case Kind::paragraph:
    case Kind::code:
        break;  // styleLong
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
        if (b.kind == MarkdownBlock::Kind::paragraph || b.kind == MarkdownBlock::Kind::code)
            styleLong(b, highlight, style, out);
        else
            out.push_back(styleOne(b, highlight, style));
    }
    return out;
}

std::string cacheKey(std::string_view text, std::string_view highlight, const RichTextStyle& style) {
    std::string key = style.codeBackground.name(QColor::HexArgb).toStdString();
    key += style.highlight.name(QColor::HexArgb).toStdString();
    if (style.link.isValid()) key += style.link.name(QColor::HexArgb).toStdString();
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
