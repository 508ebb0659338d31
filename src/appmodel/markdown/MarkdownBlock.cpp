/*
 * Makes the blocks of a Markdown text and hashes them. Each factory starts from a default block
 * and sets just its kind's fields, so that the defaulted == finds the untouched ones equal;
 * hashValue reads the same fields, and a field added to a kind belongs in both.
 */
#include "markdown/MarkdownBlock.h"

#include <functional>
#include <utility>

namespace brinquell {

MarkdownBlock MarkdownBlock::heading(int level, std::string text) {
    MarkdownBlock b;
    b.kind = Kind::heading;
    b.level = level;
    b.text = std::move(text);
    return b;
}

MarkdownBlock MarkdownBlock::paragraph(std::string text) {
    MarkdownBlock b;
    b.kind = Kind::paragraph;
    b.text = std::move(text);
    return b;
}

MarkdownBlock MarkdownBlock::code(std::string language, std::string code) {
    MarkdownBlock b;
    b.kind = Kind::code;
    b.language = std::move(language);
    b.text = std::move(code);
    return b;
}

MarkdownBlock MarkdownBlock::listItem(std::string marker, int indent, std::string text) {
    MarkdownBlock b;
    b.kind = Kind::listItem;
    b.marker = std::move(marker);
    b.indent = indent;
    b.text = std::move(text);
    return b;
}

MarkdownBlock MarkdownBlock::quote(std::string text) {
    MarkdownBlock b;
    b.kind = Kind::quote;
    b.text = std::move(text);
    return b;
}

MarkdownBlock MarkdownBlock::table(std::vector<std::vector<std::string>> rows) {
    MarkdownBlock b;
    b.kind = Kind::table;
    b.rows = std::move(rows);
    return b;
}

MarkdownBlock MarkdownBlock::rule() {
    MarkdownBlock b;
    b.kind = Kind::rule;
    return b;
}

// The name goes into text, so a tag is hashed like a paragraph or quote and differs from them by
// its kind.
MarkdownBlock MarkdownBlock::tag(std::string name) {
    MarkdownBlock b;
    b.kind = Kind::tag;
    b.text = std::move(name);
    return b;
}

namespace {
// The result depends on the order of the calls, as the seed is shifted into each step. The added
// constant makes even a value of 0, such as the kind heading, change a seed of 0.
void combine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}
}  // namespace

std::size_t hashValue(const MarkdownBlock& block) {
    std::hash<std::string> str;
    std::size_t h = 0;
    combine(h, static_cast<std::size_t>(block.kind));
    // There is no default: a kind without a case here would be hashed by its number alone, and all
    // its blocks would collide.
    switch (block.kind) {
    case MarkdownBlock::Kind::heading:
        combine(h, static_cast<std::size_t>(block.level));
        combine(h, str(block.text));
        break;
    case MarkdownBlock::Kind::code:
        combine(h, str(block.language));
        combine(h, str(block.text));
        break;
    case MarkdownBlock::Kind::listItem:
        combine(h, str(block.marker));
        combine(h, static_cast<std::size_t>(block.indent));
        combine(h, str(block.text));
        break;
    case MarkdownBlock::Kind::table:
        for (const auto& row : block.rows) {
            // The row's length keeps apart tables with the same cells broken differently: {a, b},
            // {c} feeds 2, a, b, 1, c, while {a}, {b, c} feeds 1, a, 2, b, c.
            combine(h, row.size());
            for (const auto& cell : row) combine(h, str(cell));
        }
        break;
    case MarkdownBlock::Kind::rule:
        break;
    case MarkdownBlock::Kind::paragraph:
    case MarkdownBlock::Kind::quote:
    case MarkdownBlock::Kind::tag:
        combine(h, str(block.text));
        break;
    }
    return h;
}

}  // namespace brinquell
