/*
 * Turns a text into a flat list of blocks in one forward pass over its lines, and running text
 * into rich text. parse() asks the cache first and on a miss hands the text to a Reader, whose
 * step() takes a line number, lets the first matching rule consume one or more lines and returns
 * the next number. Lines that match no rule collect as a paragraph, which is closed before another
 * block is added. The inline functions work apart from this: they style a string, mark search
 * terms in it, then convert it.
 */
#include "markdown/MarkdownParser.h"

#include <QChar>

#include <atomic>
#include <utility>

#include "foundation/Text.h"
#include "model/SearchQuery.h"

namespace brinquell::MarkdownParser {
namespace {

std::atomic<std::size_t> gReadCount{0};

// A string seen as user-perceived characters, counted by the core's one counter.
class Characters {
public:
    explicit Characters(std::string_view s) : s_(s), b_(text::graphemeBoundaries(s)) {}

    std::size_t size() const { return b_.size() - 1; }
    std::string_view at(std::size_t i) const { return s_.substr(b_[i], b_[i + 1] - b_[i]); }
    // Answers false past the end, so rules may probe freely; at() and slice() do not check their
    // range.
    bool is(std::size_t i, std::string_view c) const { return i < size() && at(i) == c; }
    // Characters [from, to).
    std::string_view slice(std::size_t from, std::size_t to) const {
        return s_.substr(b_[from], b_[to] - b_[from]);
    }
    // Clamped, so a start past the end gives an empty view instead of reading outside the
    // boundaries.
    std::string_view from(std::size_t i) const { return s_.substr(b_[std::min(i, size())]); }

private:
    std::string_view s_;
    std::vector<std::size_t> b_;
};

char32_t firstCodePoint(std::string_view c) {
    std::size_t pos = 0;
    return text::decodeUtf8(c, pos);
}

bool isNumberCharacter(std::string_view c) { return QChar::isNumber(firstCodePoint(c)); }

bool isTagCharacter(std::string_view c) {
    if (c == "_" || c == "-" || c == "/") return true;
    return QChar::isLetter(firstCodePoint(c));
}

bool beginsWithThree(const Characters& t, std::string_view c) {
    return t.is(0, c) && t.is(1, c) && t.is(2, c);
}

// The table cells of a line whose trimmed form begins with "|".
std::vector<std::string> tableCells(std::string_view trimmed) {
    // For "| a | b |" first is 1 and last is 8; the loop cuts at 4 and at 8, giving "a" and "b".
    Characters t(trimmed);
    std::size_t first = 0, last = t.size();
    while (first < last && t.is(first, "|")) ++first;
    while (last > first && t.is(last - 1, "|")) --last;
    std::vector<std::string> cells;
    std::size_t start = first;
    for (std::size_t i = first; i <= last; ++i) {
        if (i == last || t.is(i, "|")) {
            cells.emplace_back(text::trimWhitespace(t.slice(start, i)));
            start = i + 1;
        }
    }
    return cells;
}

bool isSeparatorRow(const std::vector<std::string>& cells) {
    for (const auto& cell : cells) {
        if (cell.empty() || cell.find_first_not_of("-:") != std::string::npos) return false;
    }
    return true;
}

// The lines are views into the text given, which must outlive the reader. run() moves the result
// out, so a reader serves one text once.
class Reader {
public:
    explicit Reader(std::string_view text) : lines_(text::split(text, '\n')) {}

    std::vector<MarkdownBlock> run() {
        std::size_t i = 0;
        while (i < lines_.size()) i = step(i);
        endParagraph();
        return std::move(out_);
    }

private:
    // Must run before another block is added, or the waiting paragraph would end up behind it.
    // Does nothing when no lines wait.
    void endParagraph() {
        if (pending_.empty()) return;
        std::string joined;
        for (std::size_t k = 0; k < pending_.size(); ++k) {
            if (k > 0) joined += '\n';
            joined += pending_[k];
        }
        out_.push_back(MarkdownBlock::paragraph(std::move(joined)));
        pending_.clear();
    }

    std::string_view trimmed(std::size_t i) const { return text::trimWhitespace(lines_[i]); }

    // Applies the first rule that matches line i; returns the next line to read.
    std::size_t step(std::size_t i) {
        std::string_view line = lines_[i];
        std::string_view tl = trimmed(i);
        if (tl.empty()) {
            endParagraph();
            return i + 1;
        }
        Characters t(tl);

        if (beginsWithThree(t, "`") || beginsWithThree(t, "~")) return fence(i, t);

        if (t.is(0, "#")) {
            std::size_t n = 0;
            while (t.is(n, "#")) ++n;
            // With "## Title" n is 2 and the text starts at character 3. Seven marks, or no space
            // after them, fall through to the later rules.
            if (n <= 6 && t.is(n, " ")) {
                endParagraph();
                out_.push_back(MarkdownBlock::heading(static_cast<int>(n), std::string(t.from(n + 1))));
                return i + 1;
            }
        }

        // A line made up of one tag, with letters, "_", "-" and "/" between the brackets, so
        // "<h1>" is no tag. A closing tag ends the paragraph but adds no block.
        if (t.size() >= 2 && t.size() <= 39 && t.is(0, "<") && t.is(t.size() - 1, ">")) {
            bool tag = true;
            for (std::size_t k = 1; k + 1 < t.size() && tag; ++k) tag = isTagCharacter(t.at(k));
            if (tag) {
                endParagraph();
                if (!t.is(1, "/")) out_.push_back(MarkdownBlock::tag(std::string(t.slice(1, t.size() - 1))));
                return i + 1;
            }
        }

        if (tl == "---" || tl == "***" || tl == "___") {
            endParagraph();
            out_.push_back(MarkdownBlock::rule());
            return i + 1;
        }

        // A bar alone makes no table: the next line must begin with one too and hold a dash.
        // table() then starts again from this line, so the header becomes the first row.
        if (t.is(0, "|") && i + 1 < lines_.size()) {
            Characters next(trimmed(i + 1));
            bool hasDash = false;
            for (std::size_t k = 0; k < next.size() && !hasDash; ++k) hasDash = next.at(k) == "-";
            if (next.is(0, "|") && hasDash) return table(i);
        }

        if (t.is(0, ">")) return quote(i);

        if (auto marker = listMarker(tl)) {
            endParagraph();
            Characters whole(line);
            // Measured on the raw line, since trimming removed the indentation. Two leading blanks
            // make one level, a tab counting as one blank: four spaces give 2, three give 1.
            std::size_t spaces = 0;
            while (whole.is(spaces, " ") || whole.is(spaces, "\t")) ++spaces;
            std::size_t markerLength = Characters(*marker).size();
            std::string shown = (t.is(0, "-") || t.is(0, "*") || t.is(0, "+"))
                                    ? std::string("\u2022")
                                    : std::string(text::trimWhitespace(*marker));
            out_.push_back(MarkdownBlock::listItem(std::move(shown), static_cast<int>(spaces / 2),
                                                   std::string(text::trimWhitespace(t.from(markerLength)))));
            return i + 1;
        }

        pending_.push_back(line);
        return i + 1;
    }

    std::size_t fence(std::size_t i, const Characters& t) {
        endParagraph();
        std::string_view mark = t.at(0);
        std::string language(text::trimWhitespace(t.from(3)));
        std::string code;
        std::size_t k = i + 1;
        for (; k < lines_.size(); ++k) {
            std::string_view tk = trimmed(k);
            // A fence closes on its own mark: tildes inside a backtick fence are code. The plain
            // prefix test comes first to spare splitting other lines into characters.
            if (text::startsWith(tk, mark) && beginsWithThree(Characters(tk), mark)) break;
            // Tests the line number rather than whether code is empty, so blank lines at the start
            // are kept.
            if (k > i + 1) code += '\n';
            code += lines_[k];
        }
        out_.push_back(MarkdownBlock::code(std::move(language), std::move(code)));
        return k + 1;  // past the closing line, or past the end
    }

    std::size_t table(std::size_t i) {
        endParagraph();
        std::vector<std::vector<std::string>> rows;
        std::size_t k = i;
        for (; k < lines_.size(); ++k) {
            std::string_view tk = trimmed(k);
            if (!Characters(tk).is(0, "|")) break;
            auto cells = tableCells(tk);
            if (!isSeparatorRow(cells)) rows.push_back(std::move(cells));
        }
        out_.push_back(MarkdownBlock::table(std::move(rows)));
        // This line is not part of the table and is read by step() next.
        return k;
    }

    std::size_t quote(std::size_t i) {
        endParagraph();
        std::string joined;
        std::size_t k = i;
        for (; k < lines_.size(); ++k) {
            Characters tk(trimmed(k));
            if (!tk.is(0, ">")) break;
            if (k > i) joined += '\n';
            joined += text::trimWhitespace(tk.from(1));
        }
        out_.push_back(MarkdownBlock::quote(std::move(joined)));
        return k;
    }

    std::vector<std::string_view> lines_;
    std::vector<std::string_view> pending_;
    std::vector<MarkdownBlock> out_;
};

}  // namespace

std::optional<std::string> listMarker(std::string_view trimmedLine) {
    Characters t(trimmedLine);
    for (std::string_view bullet : {"-", "*", "+"}) {
        if (t.is(0, bullet) && t.is(1, " ")) return std::string(bullet) + " ";
    }
    // "12) x" stops at n = 2 and gives "12. "; "2024. x" counts 4 and stays ordinary text.
    std::size_t n = 0;
    while (n < t.size() && n < 4 && isNumberCharacter(t.at(n))) ++n;
    if (n >= 1 && n <= 3 && (t.is(n, ".") || t.is(n, ")")) && t.is(n + 1, " "))
        return std::string(t.slice(0, n)) + ". ";
    return std::nullopt;
}

std::vector<MarkdownBlock> parseUncached(std::string_view text) {
    // Declared out here because text may point into it until run() returns.
    std::string clean;
    if (!text::isValidUtf8(text)) {
        clean = text::sanitizeUtf8(text);
        text = clean;
    }
    return Reader(text).run();
}

MarkdownCache& cache() {
    static MarkdownCache instance;
    return instance;
}

std::size_t readCount() { return gReadCount.load(); }

Blocks parse(std::string_view text) {
    // An empty block list is a non-null pointer, so blank texts can be hits too. Two threads
    // missing the same text both read it; the later insert replaces the earlier, and both results
    // stay valid.
    if (auto hit = cache().find(text)) return hit;
    gReadCount.fetch_add(1);
    auto blocks = std::make_shared<const std::vector<MarkdownBlock>>(parseUncached(text));
    cache().insert(text, blocks);
    return blocks;
}

QString inlineText(std::string_view text, const SearchQuery* highlight, const RichTextStyle& style) {
    StyledText styled = InlineMarkdown::parse(text);
    if (highlight && highlight->hasTerms()) applyHighlight(styled, *highlight);
    return InlineMarkdown::toRichText(styled, style);
}

void applyHighlight(StyledText& text, const SearchQuery& query, HighlightMark mark) {
    InlineMarkdown::applyHighlight(text, query, mark);
}

// No inline syntax is read here: asterisks and backticks stay as written.
QString highlightedPlain(std::string_view text, const SearchQuery& query, const RichTextStyle& style,
                         HighlightMark mark) {
    StyledText styled = StyledText::fromPlain(text::sanitizeUtf8(text));
    applyHighlight(styled, query, mark);
    return InlineMarkdown::toRichText(styled, style);
}

}  // namespace brinquell::MarkdownParser
