#pragma once

#include <QFont>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/ThreadPool.h"
#include "markdown/BlockKind.h"
#include "markdown/CodeLines.h"
#include "markdown/MarkdownBlock.h"
#include "markdown/StyledText.h"
#include "markdown/TextCuts.h"
#include "model/Transcript.h"

namespace brinquell {

// One row of the transcript's list: a piece of one transcript row small enough to be laid out at
// once (a paragraph or a part of a long one, a list item, a slice of a table's rows, a part of a
// code block, a prompt's text part, a tool group, an action bar). The text it shows is read from
// the transcript row it belongs to when it is shown; the block only says where.
struct TranscriptBlock {
    BlockKind kind = BlockKind::Paragraph;
    std::uint32_t row = 0;    // the transcript row (the end: the number of rows)
    std::uint32_t item = 0;   // a prompt's block, or the Markdown block of an answer's text
    std::uint32_t part = 0;   // which part of a long text, or slice of a table
    std::uint32_t parts = 1;
    std::uint32_t begin = 0;  // the part: bytes of its text; a slice: rows of its table
    std::uint32_t end = 0;
    std::uint32_t band = 0;  // a slice of one fat table row: which band of its lines
    bool operator==(const TranscriptBlock&) const = default;
};

// Where the transcript's texts are laid out: what decides where a long text is cut (so that each
// part ends with a full line) and how wide a table's columns are.
struct TranscriptGeometry {
    qreal column = 0;     // the reading column's width; 0 while unknown
    QFont reading;        // running text of answers
    QFont prompt;         // the text of prompts
    QString monoFamily;   // inline code
    QString bodyFamily;   // table cells
    QFont code;           // fenced code blocks
    QFont thinking;       // the thinking texts of opened tool groups
    bool operator==(const TranscriptGeometry&) const = default;
};

// What is known of one transcript row's text before any of it is shown: the Markdown blocks of an
// answer, and for each text long enough to come in parts its whole styled text and where it is
// cut; the column widths of every table. Made off the main thread for long texts; never changed
// once made (a new geometry makes a new plan).
struct TextPlan {
    std::shared_ptr<const std::vector<MarkdownBlock>> markdown;  // an answer's text
    struct Long {
        StyledText styled;  // the whole text with its inline Markdown, unmarked
        std::vector<TextCuts::Part> parts;
    };
    std::unordered_map<std::uint32_t, Long> longTexts;                // by item
    std::unordered_map<std::uint32_t, std::vector<qreal>> columnWidths;  // by item, at kMeasureSize
    // The code lines too long to lay out whole, by item and the line's first byte (wideKey).
    std::unordered_map<std::uint64_t, std::shared_ptr<const CodeLines::Index>> wideLines;
    QFont codeFont;      // the font they were indexed in
    qreal cutWidth = 0;  // the width its long texts were cut at
    // A table row with a cell too long to lay out at once (a fat row) is shown in bands of
    // kBandLines lines of every cell, each band a slice of its own: its cells' styled texts and,
    // for each band, the bytes of every cell it shows. By wideKey(item, row).
    struct FatRow {
        std::vector<StyledText> cells;
        std::vector<std::vector<TextCuts::Part>> bands;
        std::size_t lines = 0;  // the most lines a cell of the row takes
    };
    std::unordered_map<std::uint64_t, std::shared_ptr<const FatRow>> fatRows;
    QFont tableFont;  // the font fat rows were cut in
};

namespace TranscriptBlocks {

// The lines of every cell one band of a fat table row shows.
inline constexpr std::size_t kBandLines = 40;

// The fat row `row` of the table `item`; null for a row laid out whole.
const TextPlan::FatRow* fatRow(const TextPlan& plan, std::uint32_t item, std::uint32_t row);

// The plan of one row. Slow for long texts (they are styled and laid out whole): meant for a
// worker thread; `cancel` ends it early with nothing.
std::shared_ptr<const TextPlan> plan(const TranscriptRow& row, const TranscriptGeometry& geometry,
                                     const CancelToken& cancel = CancelToken());
// The same plan with its long texts cut anew at `geometry`, and its wide code lines indexed anew
// when the code font differs (the rest is shared); null once `cancel` is cancelled.
std::shared_ptr<const TextPlan> recut(const TextPlan& plan, const TranscriptRow& row,
                                      const TranscriptGeometry& geometry, const CancelToken& cancel = CancelToken());
// Whether a row's plan has texts cut by the column's width, or code lines indexed in a font.
bool hasLongTexts(const TextPlan& plan);

// Which tool groups are open (their row ids), and whether their thinking texts are shown: an
// open group's steps are blocks of their own after it.
struct Openings {
    std::unordered_set<std::string> groups;
    bool thinking = false;
    bool opens(const TranscriptRow& row) const;
};

// The blocks of row `index`, from its plan.
std::vector<TranscriptBlock> blocks(std::uint32_t index, const TranscriptRow& row, const TextPlan& plan,
                                    const Openings& openings = Openings());

// A code part that is one line too long to lay out whole: its line's index; null for any other
// block.
const CodeLines::Index* wideLine(const TranscriptBlock& block, const TextPlan& plan);

// The text a text block shows as written (a prompt's text, a Markdown block's text; code: its
// part). Empty for the other kinds.
std::string_view source(const TranscriptBlock& block, const TranscriptRow& row, const TextPlan& plan);

// The styled text of a running-text block (a prompt part, a heading, a paragraph part, a list
// item, a quote), its inline Markdown read and the query's terms marked.
StyledText styledPart(const TranscriptBlock& block, const TranscriptRow& row, const TextPlan& plan,
                      const SearchQuery* highlight);

// The rows of a table block's slice, padded to the longest row and styled.
std::vector<std::vector<StyledText>> tableRows(const TranscriptBlock& block, const TextPlan& plan,
                                               const SearchQuery* highlight);

// Of a table block that holds a term of `query`: the first column whose cell shows it; -1 when
// none does (or the block is no table slice).
int matchColumn(const TranscriptBlock& block, const TextPlan& plan, const SearchQuery& query);

// The space above a block within its transcript row, and below it (the room to the next row).
qreal spaceAbove(const std::vector<TranscriptBlock>& blocks, std::size_t at);
qreal spaceBelow(const std::vector<TranscriptBlock>& blocks, std::size_t at);

// Of the blocks [first, last) of one transcript row: the first block whose shown text holds a
// term of `query`, and the UTF-16 offset of the first occurrence in that text (-1 for a block
// that shows no text of its own: a table slice, a tool group); nothing when none does. In code,
// also where that occurrence stands in the part's text, in bytes: where its line is scrolled to.
struct Hit {
    std::size_t block = 0;
    int offset = -1;
    std::size_t byteStart = 0;
    std::size_t byteEnd = 0;
    bool operator==(const Hit&) const = default;
};
std::optional<Hit> firstHit(const std::vector<TranscriptBlock>& blocks, std::size_t first, std::size_t last,
                            const TranscriptRow& row, const TextPlan& plan, const SearchQuery& query);

}  // namespace TranscriptBlocks

}  // namespace brinquell
