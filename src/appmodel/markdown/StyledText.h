#pragma once

#include <QColor>
#include <QString>

#include <cstddef>
#include <string>
#include <vector>

class QTextCharFormat;
class QTextCursor;

namespace brinquell {

class SearchQuery;

// Text with attribute runs: what inline Markdown becomes before it is handed to the rich-text
// engine. The characters are kept as plain UTF-8, so search ranges (byte offsets from the core)
// apply to them directly; the one conversion to the engine's form happens in toRichText().
struct StyledText {
    enum Attribute : unsigned {
        code = 1u << 0,
        emphasis = 1u << 1,
        strong = 1u << 2,
        strikethrough = 1u << 3,
        highlight = 1u << 4,  // background behind a search term
        markBold = 1u << 5,   // a search term set bold instead (the selected sidebar row)
    };

    struct Run {
        std::size_t start = 0;
        std::size_t end = 0;
        unsigned attributes = 0;
        std::string link;  // empty: no link; only http, https and mailto ever get here
        bool operator==(const Run&) const = default;
    };

    std::string plain;
    std::vector<Run> runs;  // contiguous, covering `plain` in order; never empty ranges

    static StyledText fromPlain(std::string text);

    // Adds `attribute` to the bytes [start, end), splitting runs at the edges.
    void addAttribute(std::size_t start, std::size_t end, unsigned attribute);

    // Merges neighbouring runs that carry the same attributes and link.
    void normalize();

    bool operator==(const StyledText&) const = default;
};

// How a search term is marked: the highlight colour behind it, or bold on a selection.
enum class HighlightMark { background, bold };

// The colours and the code font of the rich text, from the theme.
struct RichTextStyle {
    QColor codeBackground = QColor(127, 127, 127, 38);
    QColor highlight = QColor(255, 204, 0, 110);
    // The text colour of marked terms; invalid keeps the surrounding colour.
    QColor highlightText;
    // The colour of links; invalid leaves it to the text document, which takes the application
    // palette's link colour, unreadable on a dark background.
    QColor link;
    QString monoFamily = QStringLiteral("monospace");
    // Tables: the lines between rows, and the family cells are measured in (empty: the
    // application font).
    QColor border = QColor(127, 127, 127, 80);
    QString bodyFamily;

    bool operator==(const RichTextStyle&) const = default;
};

namespace InlineMarkdown {

// Inline syntax only: code spans, emphasis, strong emphasis, strikethrough, links, autolinks,
// backslash escapes and character references ("&lt;", "&#x41;"); an image shows its alt text
// and loads nothing. Line breaks and runs of spaces stay; block syntax and HTML are ordinary
// text. Links to anything but http, https and mailto keep their text and lose the link.
StyledText parse(std::string_view text);

// Whether a link target may be opened: http, https and mailto, and nothing with spaces or
// control characters in it.
bool isOpenableLink(std::string_view url);

// Marks every occurrence of the query's terms; nothing without terms.
void applyHighlight(StyledText& text, const SearchQuery& query, HighlightMark mark);

// Rich text for Qt's Text and TextEdit: every character escaped, only our own tags.
QString toRichText(const StyledText& text, const RichTextStyle& style);

// The same text with the same marks as toRichText gives, written straight into a document at
// `cursor` (nothing to escape or parse): each run in `base` with its own marks on top.
void insertStyled(QTextCursor& cursor, const StyledText& text, const RichTextStyle& style,
                  const QTextCharFormat& base);

}  // namespace InlineMarkdown

}  // namespace brinquell
