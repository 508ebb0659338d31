#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace brinquell {

// One block of a text as the Markdown reader sees it. The grammar knows no nesting, so a text is a
// flat list of these. Only the fields of the block's kind carry anything; the others stay empty.
struct MarkdownBlock {
    // In this order; the order is part of the hash.
    enum class Kind { heading, paragraph, code, listItem, quote, table, rule, tag };

    Kind kind = Kind::paragraph;
    int level = 0;          // heading: 1 to 6
    std::string language;   // code: the fence's language, possibly empty
    std::string marker;     // listItem: "•" or a number and a full stop ("12.")
    int indent = 0;         // listItem: leading spaces and tabs, halved
    std::string text;       // heading, paragraph, code, listItem, quote, tag: the block's text
    std::vector<std::vector<std::string>> rows;  // table: header row first

    static MarkdownBlock heading(int level, std::string text);
    static MarkdownBlock paragraph(std::string text);
    static MarkdownBlock code(std::string language, std::string code);
    static MarkdownBlock listItem(std::string marker, int indent, std::string text);
    static MarkdownBlock quote(std::string text);
    static MarkdownBlock table(std::vector<std::vector<std::string>> rows);
    static MarkdownBlock rule();
    static MarkdownBlock tag(std::string name);

    bool operator==(const MarkdownBlock&) const = default;
};

// Agrees with ==: the kind's number first, then the payload of that kind.
std::size_t hashValue(const MarkdownBlock& block);

}  // namespace brinquell
