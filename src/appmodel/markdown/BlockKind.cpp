/*
 * Maps the Markdown reader's block kinds to the row kinds that QML sees.
 */
#include "markdown/BlockKind.h"

namespace brinquell {

BlockKind BlockKinds::of(MarkdownBlock::Kind kind) {
    using K = MarkdownBlock::Kind;
    // Without a default label, compilers can warn about a kind that has no case; a value outside
    // the enum ends up as Paragraph.
    switch (kind) {
        case K::heading: return BlockKind::Heading;
        case K::paragraph: return BlockKind::Paragraph;
        case K::code: return BlockKind::Code;
        case K::listItem: return BlockKind::ListItem;
        case K::quote: return BlockKind::Quote;
        case K::table: return BlockKind::Table;
        case K::rule: return BlockKind::Rule;
        case K::tag: return BlockKind::Tag;
    }
    return BlockKind::Paragraph;
}

}  // namespace brinquell
