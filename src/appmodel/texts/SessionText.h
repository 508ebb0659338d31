#pragma once

#include <QString>

#include <string_view>

// Text from sessions (titles, project folders, prompts, snippets, names) where the window shows
// it. Each piece stands in a bidi isolate of its own, so that its direction and the direction
// marks in it can never reorder the window's text around it: a project folder whose name holds
// an unclosed right-to-left override leaves the header's meta line in its order.
namespace brinquell::SessionText {

// The piece inside U+2068 FIRST STRONG ISOLATE … U+2069 POP DIRECTIONAL ISOLATE, on one line:
// - a paragraph break (which would end the isolate) shows as a blank;
// - its own isolates are closed before ours ends, and a U+2069 that closes none is dropped;
// - an override (U+202D, U+202E) is read as an embedding of its direction: the piece keeps its
//   direction, but its letters are shown in their own order, not reversed.
// Empty stays empty.
QString isolated(const QString& piece);
QString isolated(std::string_view utf8);

// A text of many lines shown as paragraphs of its own (a message on a card, read as Markdown, so
// nothing is put inside its lines): its overrides are read as embeddings, and every embedding
// and isolate that its last line leaves open is closed at its end, so that what we add after it
// on that line (" …") stands in the line's own direction.
QString closedParagraphs(const QString& text);

}  // namespace brinquell::SessionText
