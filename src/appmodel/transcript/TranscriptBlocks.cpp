/*
 * Splits transcript rows into blocks that a list can show one by one, with long texts, code and
 * tables in pieces. plan() does the costly work for a row: it parses the Markdown, cuts long
 * texts, indexes wide code lines and measures tables. recut() redoes what a new geometry changes.
 * blocks() turns a plan into blocks, which hold indices and ranges but no text; source(),
 * styledPart() and tableRows() fetch the content, so a block must be read with the row and plan it
 * was made from. A run cancelled part-way gives null instead of half a plan.
 */
#include "transcript/TranscriptBlocks.h"

#include <algorithm>

#include "foundation/Text.h"
#include "markdown/BlockMetrics.h"
#include "markdown/MarkdownParser.h"
#include "markdown/StyledMarkdown.h"
#include "model/SearchQuery.h"
#include "theme/Theme.h"
#include "theme/TranscriptInsets.h"

namespace brinquell {

namespace TranscriptBlocks {

namespace {

using Case = TranscriptRow::Kind::Case;

// The spacing of a transcript: between rows, between the blocks of a Markdown text, above a
// message's action bar, between the pieces of a prompt's bubble, under an opened tool group's
// summary and between its steps.
constexpr qreal kRowGap = 18;
constexpr qreal kBlockGap = 10;
constexpr qreal kBarGap = 4;
constexpr qreal kBubbleGap = 8;
constexpr qreal kStepsGap = 8;
constexpr qreal kStepGap = 6;

// Packs two numbers into one map key: the item in the upper 32 bits, and a byte offset (wide code
// lines) or a row number (fat table rows) in the lower. Item 2 with offset 5 gives 2 * 4294967296
// + 5 = 8589934597. An offset of 2^32 or more would run into the item's bits.
std::uint64_t wideKey(std::uint32_t item, std::size_t begin) {
    return (std::uint64_t(item) << 32) | std::uint64_t(begin);
}

bool isPrompt(BlockKind kind) {
    return kind == BlockKind::PromptText || kind == BlockKind::PromptImages || kind == BlockKind::PromptAttachment;
}

// Which Markdown blocks are running text: styled, and cut when long.
bool isRunningText(MarkdownBlock::Kind kind) {
    using K = MarkdownBlock::Kind;
    // plan() and blocks() both ask here, so that what is planned as a long text is also shown in
    // parts. A kind added here needs its font and inset in geometryOf() if they differ from a
    // paragraph's.
    return kind == K::paragraph || kind == K::heading || kind == K::listItem || kind == K::quote;
}

// Looks the item up in the list that belongs to the row's case, with no check of its own: the
// caller makes sure that the item exists and, for an answer, that the plan has its Markdown.
// source() does so.
const std::string& textOf(const TranscriptRow& row, const TextPlan& plan, std::uint32_t item) {
    if (row.kind.kase == Case::user) return row.kind.message().blocks[item].value;
    if (row.kind.kase == Case::activity) return row.kind.blocks()[item].value;
    return (*plan.markdown)[item].text;
}

// Where a long running text of the row is laid out: its font and the width it wraps at.
TextCuts::Geometry geometryOf(const TranscriptRow& row, const MarkdownBlock* markdown, const TranscriptGeometry& g) {
    // In a column of 600 a thinking text wraps at 600 - 4 - 10 = 586, a prompt's text at 600 - 48
    // - 12 = 540, a paragraph at 600 - 2 * 2 = 596 and a quote at 596 - 13 = 583. The views must
    // place their texts by the same insets, or the cuts fall inside their lines.
    TextCuts::Geometry out;
    out.monoFamily = g.monoFamily;
    out.font = row.kind.kase == Case::user ? g.prompt : row.kind.kase == Case::activity ? g.thinking : g.reading;
    // Before the column has a width, the geometry keeps its default one.
    if (g.column <= 0) return out;
    if (row.kind.kase == Case::activity) {
        // A column narrower than its insets would give a negative width, so the width stops at 1
        // here and below.
        out.width = std::max<qreal>(1, TranscriptInsets::thinkingWidth(g.column));
        return out;
    }
    if (row.kind.kase == Case::user) {
        out.font = g.prompt;
        out.width = std::max<qreal>(1, TranscriptInsets::promptWidth(g.column));
        return out;
    }
    out.font = g.reading;
    const qreal block = TranscriptInsets::answerWidth(g.column);
    qreal inset = 0;
    if (markdown && markdown->kind == MarkdownBlock::Kind::heading) {
        out.font = BlockMetrics::headingFont(g.reading, markdown->level);
    } else if (markdown && markdown->kind == MarkdownBlock::Kind::quote) {
        inset = TranscriptInsets::kQuoteText;
    } else if (markdown && markdown->kind == MarkdownBlock::Kind::listItem) {
        inset = BlockMetrics::listTextX(markdown->indent, markdown->marker, g.reading, block);
    }
    out.width = std::max<qreal>(1, block - inset);
    return out;
}

// `markdown`: the text's inline Markdown is read; else it is shown as written (a thinking text).
void planLong(TextPlan& plan, std::uint32_t item, std::string_view text, const TextCuts::Geometry& geometry,
              const CancelToken& cancel, bool markdown = true) {
    // A text gets an entry only if it is long and falls into more than one part. For the others
    // blocks() makes a single block, and styledPart() parses the text when it is asked for. The
    // parts are ranges in the styled text, not in the Markdown it came from.
    if (!TextCuts::isLong(text)) return;
    TextPlan::Long entry;
    entry.styled = markdown ? InlineMarkdown::parse(text) : StyledText::fromPlain(std::string(text));
    entry.parts = TextCuts::cut(entry.styled, geometry, cancel);
    if (entry.parts.size() > 1) plan.longTexts.emplace(item, std::move(entry));
}

void indexWideLines(TextPlan& plan, std::uint32_t item, std::string_view code, const QFont& font) {
    // Noted even when no line turns out wide, since recut() compares this font to tell whether the
    // indexes still fit.
    plan.codeFont = font;
    // Code this short cannot hold a line above the limit.
    if (code.size() <= CodeLines::kWideBytes) return;
    for (const auto& part : TextCuts::cutCode(code)) {
        const std::string_view line = code.substr(part.begin, part.end - part.begin);
        // A part gets an index only if it is one single line above the limit. The key is the
        // part's start, which wideLine() looks up by the block's begin. That works because
        // blocks() cuts the same code with the same cutCode().
        if (line.size() > CodeLines::kWideBytes && line.find('\n') == std::string_view::npos)
            plan.wideLines[wideKey(item, part.begin)] =
                std::make_shared<const CodeLines::Index>(CodeLines::index(line, font));
    }
}

// Replaces only the parts; the styled texts stay, so nothing is parsed again. An entry stays in
// longTexts even if the new width leaves it a single part. A cancel leaves some entries with their
// old parts, so the caller must drop the plan then.
void cutAll(TextPlan& plan, const TranscriptRow& row, const TranscriptGeometry& g, const CancelToken& cancel) {
    plan.cutWidth = g.column;
    for (auto& [item, entry] : plan.longTexts) {
        const MarkdownBlock* block = plan.markdown ? &(*plan.markdown)[item] : nullptr;
        if (cancel.isCancelled()) return;
        entry.parts = TextCuts::cut(entry.styled, geometryOf(row, block, g), cancel);
    }
}

// `count` pieces of `size`: every slice of a table, every part of a text.
void addParts(std::vector<TranscriptBlock>& out, TranscriptBlock block, const std::vector<TextCuts::Part>& parts) {
    // The block comes by value and serves as a template: row, kind and item stay the caller's, and
    // just the part number and the range differ. An empty list adds no block.
    block.parts = static_cast<std::uint32_t>(parts.size());
    for (std::size_t p = 0; p < parts.size(); ++p) {
        block.part = static_cast<std::uint32_t>(p);
        block.begin = static_cast<std::uint32_t>(parts[p].begin);
        block.end = static_cast<std::uint32_t>(parts[p].end);
        out.push_back(block);
    }
}

// Rows may differ in length, so the longest one decides; a table of no rows has no columns.
std::size_t columnsOf(const MarkdownBlock& table) {
    std::size_t columns = 0;
    for (const auto& r : table.rows) columns = std::max(columns, r.size());
    return columns;
}

// The font a table's cells are set in (the view writes them at the table's size in the body
// family), semibold in the header row.
QFont tableFontOf(const TranscriptGeometry& g) {
    // Without a body family the application's default font is taken. The size is worked out in
    // pixels from the reading font and set in points. recut() compares this font with the plan's
    // to see whether fat rows wrap anew.
    QFont font = g.bodyFamily.isEmpty() ? QFont() : QFont(g.bodyFamily);
    font.setPointSizeF(BlockMetrics::tableSize(BlockMetrics::pixelSize(g.reading)) * Theme::kPointsPerPixel);
    return font;
}

bool isFat(const std::vector<std::string>& row) {
    // One long cell is enough; the row's short cells then go through the bands with it.
    return std::any_of(row.begin(), row.end(), [](const std::string& cell) { return TextCuts::isLong(cell); });
}

// A fat row's cells cut into bands of kBandLines lines each, where they wrap in their columns.
std::shared_ptr<const TextPlan::FatRow> cutFatRow(std::vector<StyledText> cells, const std::vector<qreal>& measured,
                                                  const TranscriptGeometry& g, bool header, const CancelToken& cancel) {
    // First finds the byte offset at which each line of each cell starts, then groups the lines
    // into bands. The cell with the most lines sets the number of bands.
    auto out = std::make_shared<TextPlan::FatRow>();
    TextCuts::Geometry geometry;
    geometry.font = tableFontOf(g);
    if (header) geometry.font.setWeight(QFont::DemiBold);
    geometry.monoFamily = g.monoFamily;
    const qreal size = BlockMetrics::tableSize(BlockMetrics::pixelSize(g.reading));
    std::vector<std::vector<std::size_t>> starts(cells.size());
    std::size_t lines = 1;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        // A cell beyond the measured columns is wrapped at the widest a cell may be.
        const qreal column = c < measured.size() ? BlockMetrics::columnWidth(measured[c], size)
                                                 : BlockMetrics::kMaxCellWidth;
        geometry.width = std::max<qreal>(1, column - 2 * BlockMetrics::kCellPaddingH);
        // An empty cell counts as one line that starts at 0, so the band loop below needs no
        // special case.
        starts[c] = cells[c].plain.empty() ? std::vector<std::size_t>{0}
                                           : TextCuts::lineStarts(cells[c], geometry, cancel);
        // The line starts may be incomplete after a cancel, so the row is given up as a whole.
        if (cancel.isCancelled()) return nullptr;
        lines = std::max(lines, starts[c].size());
    }
    // Rounded up: 2 * kBandLines + 1 lines need three bands, the last with a single line.
    const std::size_t bands = (lines + kBandLines - 1) / kBandLines;
    out->bands.resize(bands);
    for (std::size_t k = 0; k < bands; ++k) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const std::size_t size = cells[c].plain.size();
            // Past a cell's last line this gives the end of its text. A cell of one line thus
            // fills band 0 with its whole text and has the empty range {size, size} in the later
            // ones, so that every band has an entry for every cell.
            auto at = [&](std::size_t line) { return line < starts[c].size() ? starts[c][line] : size; };
            out->bands[k].push_back({at(k * kBandLines), at((k + 1) * kBandLines)});
        }
    }
    out->lines = lines;
    out->cells = std::move(cells);
    return out;
}

// Measures a table's columns, and cuts its fat rows.
void planTable(TextPlan& plan, std::uint32_t item, const MarkdownBlock& table, const TranscriptGeometry& g,
               const CancelToken& cancel) {
    RichTextStyle style;
    style.monoFamily = g.monoFamily;
    style.bodyFamily = g.bodyFamily;
    std::vector<std::vector<StyledText>> rows;
    rows.reserve(table.rows.size());
    for (const auto& r : BlockMetrics::paddedRows(table.rows)) {
        std::vector<StyledText> cells;
        for (const auto& cell : r) cells.push_back(InlineMarkdown::parse(cell));
        rows.push_back(std::move(cells));
    }
    // Has to come before the loop below, which moves the cells of fat rows away.
    auto measured = BlockMetrics::measureColumns(rows, style);
    plan.tableFont = tableFontOf(g);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (!isFat(table.rows[r])) continue;
        // Row 0 is the header, set semibold, which makes its lines break elsewhere.
        auto fat = cutFatRow(std::move(rows[r]), measured, g, r == 0, cancel);
        // Null comes only from a cancel. The plan is then half filled, and plan() and recut() drop
        // it at their next cancel check.
        if (!fat) return;
        plan.fatRows[wideKey(item, r)] = std::move(fat);
    }
    plan.columnWidths.emplace(item, std::move(measured));
}

}  // namespace

std::shared_ptr<const TextPlan> plan(const TranscriptRow& row, const TranscriptGeometry& geometry,
                                     const CancelToken& cancel) {
    auto out = std::make_shared<TextPlan>();
    out->cutWidth = geometry.column;
    const auto& k = row.kind;
    // An empty plan, not null: null is kept for a cancelled run.
    if (!k.source) return out;
    if (k.kase == Case::user) {
        const auto& blocks = k.message().blocks;
        for (std::uint32_t i = 0; i < blocks.size(); ++i) {
            if (cancel.isCancelled()) return nullptr;
            if (blocks[i].isText()) planLong(*out, i, blocks[i].value, geometryOf(row, nullptr, geometry), cancel);
        }
    } else if (k.kase == Case::assistantText) {
        // The plan keeps this list, because the item numbers in its maps and in the blocks are
        // indices into it.
        auto markdown = std::make_shared<std::vector<MarkdownBlock>>(MarkdownParser::parseUncached(k.text()));
        for (std::uint32_t i = 0; i < markdown->size(); ++i) {
            if (cancel.isCancelled()) return nullptr;
            const MarkdownBlock& b = (*markdown)[i];
            if (isRunningText(b.kind)) planLong(*out, i, b.text, geometryOf(row, &b, geometry), cancel);
            else if (b.kind == MarkdownBlock::Kind::code) indexWideLines(*out, i, b.text, geometry.code);
            else if (b.kind == MarkdownBlock::Kind::table) planTable(*out, i, b, geometry, cancel);
        }
        out->markdown = std::move(markdown);
    } else if (k.kase == Case::activity) {
        const auto steps = k.blocks();
        for (std::uint32_t i = 0; i < steps.size(); ++i) {
            if (cancel.isCancelled()) return nullptr;
            // Planned whether or not the group is open, so opening it needs no new plan. Tool
            // steps have nothing to cut.
            if (steps[i].isThinking())
                planLong(*out, i, steps[i].value, geometryOf(row, nullptr, geometry), cancel, false);
        }
    }
    // A text cut part-way is cut wrong.
    if (cancel.isCancelled()) return nullptr;
    return out;
}

std::shared_ptr<const TextPlan> recut(const TextPlan& plan, const TranscriptRow& row,
                                      const TranscriptGeometry& geometry, const CancelToken& cancel) {
    // Works on a copy, so blocks made from the old plan can still be read with it. The parsed
    // Markdown is shared, not copied.
    auto out = std::make_shared<TextPlan>(plan);
    cutAll(*out, row, geometry, cancel);
    if (cancel.isCancelled()) return nullptr;
    // Code lines do not wrap at the column, so a change of width alone leaves their indexes valid;
    // a new code font does not.
    if (!plan.wideLines.empty() && plan.codeFont != geometry.code && plan.markdown) {
        out->wideLines.clear();
        for (std::uint32_t i = 0; i < plan.markdown->size(); ++i)
            if ((*plan.markdown)[i].kind == MarkdownBlock::Kind::code)
                indexWideLines(*out, i, (*plan.markdown)[i].text, geometry.code);
    }
    // Fat table rows wrap in the table's font, which follows the reading size.
    if (!plan.fatRows.empty() && plan.tableFont != tableFontOf(geometry) && plan.markdown) {
        // The widths must be emptied as well: planTable() stores them with emplace, which would
        // leave an existing entry as it is.
        out->fatRows.clear();
        out->columnWidths.clear();
        for (std::uint32_t i = 0; i < plan.markdown->size(); ++i) {
            if (cancel.isCancelled()) return nullptr;
            if ((*plan.markdown)[i].kind == MarkdownBlock::Kind::table)
                planTable(*out, i, (*plan.markdown)[i], geometry, cancel);
        }
        if (cancel.isCancelled()) return nullptr;
    }
    return out;
}

// Whether the plan holds anything that recut() would work out again. If not, a recut changes no
// more than the noted width.
bool hasLongTexts(const TextPlan& plan) {
    return !plan.longTexts.empty() || !plan.wideLines.empty() || !plan.fatRows.empty();
}

// Gives null for an ordinary row. The result belongs to the plan and must not outlive it.
const TextPlan::FatRow* fatRow(const TextPlan& plan, std::uint32_t item, std::uint32_t row) {
    if (plan.fatRows.empty()) return nullptr;
    const auto it = plan.fatRows.find(wideKey(item, row));
    return it == plan.fatRows.end() ? nullptr : it->second.get();
}

bool Openings::opens(const TranscriptRow& row) const {
    return row.kind.kase == Case::activity && !groups.empty() && groups.count(row.id) > 0;
}

// Prompts and answers end with an action bar, even when they have no other block. Activity,
// attachment and image rows return early and have none. The order of the blocks is the order on
// screen, on which spaceAbove() and spaceBelow() rely.
std::vector<TranscriptBlock> blocks(std::uint32_t index, const TranscriptRow& row, const TextPlan& plan,
                                    const Openings& openings) {
    std::vector<TranscriptBlock> out;
    TranscriptBlock base;
    base.row = index;
    const auto& k = row.kind;
    auto text = [&](BlockKind kind, std::uint32_t item, std::size_t size) {
        TranscriptBlock b = base;
        b.kind = kind;
        b.item = item;
        // A long text gives one block per planned part, any other a single block over its full
        // size in bytes.
        if (auto it = plan.longTexts.find(item); it != plan.longTexts.end()) {
            addParts(out, b, it->second.parts);
        } else {
            b.end = static_cast<std::uint32_t>(size);
            out.push_back(b);
        }
    };
    switch (k.kase) {
        case Case::user: {
            if (!k.source) break;
            const auto& blocks = k.message().blocks;
            // The images share one strip at the top of the bubble, wherever they stand among the
            // prompt's blocks.
            if (std::any_of(blocks.begin(), blocks.end(), [](const MessageBlock& b) { return b.isImage(); })) {
                TranscriptBlock strip = base;
                strip.kind = BlockKind::PromptImages;
                out.push_back(strip);
            }
            for (std::uint32_t i = 0; i < blocks.size(); ++i) {
                if (blocks[i].isText()) text(BlockKind::PromptText, i, blocks[i].value.size());
                else if (blocks[i].isAttachment()) {
                    TranscriptBlock chip = base;
                    chip.kind = BlockKind::PromptAttachment;
                    chip.item = i;
                    out.push_back(chip);
                }
            }
            // A prompt that shows nothing of its own still shows its bubble.
            if (out.empty()) {
                TranscriptBlock empty = base;
                empty.kind = BlockKind::PromptText;
                // One past the last block, so it names no real text; source() checks for this and
                // gives an empty one.
                empty.item = static_cast<std::uint32_t>(blocks.size());
                out.push_back(empty);
            }
            break;
        }
        case Case::assistantText: {
            if (!plan.markdown) break;
            const auto& markdown = *plan.markdown;
            for (std::uint32_t i = 0; i < markdown.size(); ++i) {
                const MarkdownBlock& m = markdown[i];
                const BlockKind kind = BlockKinds::of(m.kind);
                if (isRunningText(m.kind)) {
                    text(kind, i, m.text.size());
                } else if (m.kind == MarkdownBlock::Kind::code) {
                    TranscriptBlock b = base;
                    b.kind = kind;
                    b.item = i;
                    addParts(out, b, TextCuts::cutCode(m.text));
                } else if (m.kind == MarkdownBlock::Kind::table) {
                    // Slices of rows, and every band of a fat row (a cell too long to lay out at
                    // once) a slice of its own.
                    const std::size_t perSlice = StyledMarkdown::rowsPerSlice(columnsOf(m));
                    TranscriptBlock b = base;
                    b.kind = kind;
                    b.item = i;
                    // Remembers where this table's slices start, for the numbering below. Six
                    // short rows of which row 3 is fat with two bands give, if the limits allow,
                    // rows 0 to 2, row 3 band 0, row 3 band 1, and rows 4 to 5: four blocks, with
                    // parts = 4.
                    const std::size_t first = out.size();
                    const auto count = static_cast<std::uint32_t>(m.rows.size());
                    for (std::uint32_t r = 0; r < count;) {
                        b.begin = r;
                        if (const TextPlan::FatRow* fat = fatRow(plan, i, r)) {
                            b.end = r + 1;
                            for (std::uint32_t band = 0; band < fat->bands.size(); ++band) {
                                b.band = band;
                                out.push_back(b);
                            }
                            // The same b goes on to the next slice, which must not inherit the
                            // last band.
                            b.band = 0;
                            ++r;
                            continue;
                        }
                        // Up to a slice's cells, and to about a long text's part in bytes.
                        std::size_t bytes = 0;
                        // The bytes are tested before a row is added, so a slice may pass
                        // kPartBytes by its last row, but a row is never split here. The slice
                        // also stops before a fat row, which the next round takes up. The loop
                        // relies on perSlice being at least 1 to move on.
                        while (r < count && r - b.begin < perSlice && (r == b.begin || bytes < TextCuts::kPartBytes) &&
                               !fatRow(plan, i, r)) {
                            for (const auto& cell : m.rows[r]) bytes += cell.size();
                            ++r;
                        }
                        b.end = r;
                        out.push_back(b);
                    }
                    // A table of no rows still shows its frame.
                    if (out.size() == first) out.push_back(b);
                    // The total is known only now that the slices are in place.
                    for (std::size_t p = first; p < out.size(); ++p) {
                        out[p].part = static_cast<std::uint32_t>(p - first);
                        out[p].parts = static_cast<std::uint32_t>(out.size() - first);
                    }
                } else {
                    TranscriptBlock b = base;
                    b.kind = kind;
                    b.item = i;
                    b.end = static_cast<std::uint32_t>(m.text.size());
                    out.push_back(b);
                }
            }
            break;
        }
        case Case::activity: {
            // The summary comes first, open or closed; spaceAbove() tells the first step by it.
            base.kind = BlockKind::Activity;
            out.push_back(base);
            if (!openings.opens(row)) return out;
            const auto steps = k.blocks();
            for (std::uint32_t i = 0; i < steps.size(); ++i) {
                // With thinking switched off these steps are left out, while tool calls still
                // show.
                if (steps[i].isThinking() && openings.thinking) {
                    text(BlockKind::Thinking, i, steps[i].value.size());
                } else if (steps[i].isTool()) {
                    TranscriptBlock call = base;
                    call.kind = BlockKind::ToolCall;
                    call.item = i;
                    out.push_back(call);
                }
            }
            return out;
        }
        case Case::attachment: base.kind = BlockKind::Attachment; out.push_back(base); return out;
        case Case::image: base.kind = BlockKind::Image; out.push_back(base); return out;
    }
    TranscriptBlock bar = base;
    bar.kind = BlockKind::ActionBar;
    out.push_back(bar);
    return out;
}

// Null means that the block is laid out like any other: it is no code, or not a single line above
// the limit.
const CodeLines::Index* wideLine(const TranscriptBlock& block, const TextPlan& plan) {
    if (block.kind != BlockKind::Code) return nullptr;
    const auto it = plan.wideLines.find(wideKey(block.item, block.begin));
    return it == plan.wideLines.end() ? nullptr : it->second.get();
}

// The view points into the row's or the plan's own strings, so it holds only while these live
// unchanged. Kinds without a text of their own give an empty view.
std::string_view source(const TranscriptBlock& block, const TranscriptRow& row, const TextPlan& plan) {
    switch (block.kind) {
        case BlockKind::PromptText:
            if (!row.kind.source || block.item >= row.kind.message().blocks.size()) return {};
            break;
        case BlockKind::Heading:
        case BlockKind::Paragraph:
        case BlockKind::ListItem:
        case BlockKind::Quote:
        case BlockKind::Code:
        case BlockKind::Tag:
            if (!plan.markdown || block.item >= plan.markdown->size()) return {};
            break;
        case BlockKind::Thinking:
            if (block.item >= row.kind.blocks().size()) return {};
            break;
        default: return {};
    }
    const std::string& all = textOf(row, plan, block.item);
    // Both ends are held within the text, since substr throws for a start past the end. In a text
    // of 10 bytes, a block from 8 to 20 gives bytes 8 to 10, and one from 12 to 20 gives nothing.
    const std::size_t end = std::min<std::size_t>(block.end, all.size());
    return std::string_view(all).substr(std::min<std::size_t>(block.begin, end), end - std::min<std::size_t>(block.begin, end));
}

StyledText styledPart(const TranscriptBlock& block, const TranscriptRow& row, const TextPlan& plan,
                      const SearchQuery* highlight) {
    // A long text was parsed as a whole and is sliced here; parsing a part by itself would lose
    // emphasis opened in an earlier one. Highlights come last, because their places count within
    // the part.
    StyledText out;
    if (auto it = plan.longTexts.find(block.item); it != plan.longTexts.end())
        out = TextCuts::slice(it->second.styled, {block.begin, block.end});
    else
        out = InlineMarkdown::parse(source(block, row, plan));
    if (highlight && highlight->hasTerms()) MarkdownParser::applyHighlight(out, *highlight);
    return out;
}

std::vector<std::vector<StyledText>> tableRows(const TranscriptBlock& block, const TextPlan& plan,
                                               const SearchQuery* highlight) {
    std::vector<std::vector<StyledText>> out;
    if (!plan.markdown || block.item >= plan.markdown->size()) return out;
    const MarkdownBlock& table = (*plan.markdown)[block.item];
    // Taken from the whole table, so that slices with short rows still line up with the others;
    // missing cells are filled with empty ones.
    const std::size_t columns = columnsOf(table);
    // Looking up the slice's first row is enough, as blocks() never puts a fat row into a slice
    // with others.
    if (const TextPlan::FatRow* fat = fatRow(plan, block.item, block.begin)) {
        // One band of the row: each cell's lines in it.
        std::vector<StyledText> cells(columns);
        for (std::size_t c = 0; c < columns && c < fat->cells.size() && block.band < fat->bands.size(); ++c) {
            cells[c] = TextCuts::slice(fat->cells[c], fat->bands[block.band][c]);
            if (highlight && highlight->hasTerms()) MarkdownParser::applyHighlight(cells[c], *highlight);
        }
        out.push_back(std::move(cells));
        return out;
    }
    for (std::size_t r = block.begin; r < std::min<std::size_t>(block.end, table.rows.size()); ++r) {
        std::vector<StyledText> cells;
        cells.reserve(columns);
        for (std::size_t c = 0; c < columns; ++c) {
            StyledText cell = c < table.rows[r].size() ? InlineMarkdown::parse(table.rows[r][c]) : StyledText();
            if (highlight && highlight->hasTerms()) MarkdownParser::applyHighlight(cell, *highlight);
            cells.push_back(std::move(cell));
        }
        out.push_back(std::move(cells));
    }
    return out;
}

int matchColumn(const TranscriptBlock& block, const TextPlan& plan, const SearchQuery& query) {
    if (block.kind != BlockKind::Table || !query.hasTerms()) return -1;
    // Goes row by row, so the first row with a match decides, not the leftmost column: matches in
    // column 3 of the first row and column 1 of the second give 3.
    for (const auto& row : tableRows(block, plan, &query))
        for (std::size_t c = 0; c < row.size(); ++c)
            for (const auto& run : row[c].runs)
                if (run.attributes & StyledText::highlight) return static_cast<int>(c);
    return -1;
}

// A row's first block gets nothing here, since the room between rows is given below the last block
// of the row before. A heading, a paragraph in two parts and the action bar get 0, 10, 0 and 4
// above, and the bar 18 below.
qreal spaceAbove(const std::vector<TranscriptBlock>& blocks, std::size_t at) {
    const TranscriptBlock& b = blocks[at];
    if (at == 0 || blocks[at - 1].row != b.row || b.kind == BlockKind::End) return 0;
    if (b.kind == BlockKind::ActionBar) return kBarGap;
    // The parts of one text follow each other without a gap.
    if (b.part > 0) return 0;
    // An opened group's steps: under its summary, and apart from each other.
    if (b.kind == BlockKind::Thinking || b.kind == BlockKind::ToolCall)
        return blocks[at - 1].kind == BlockKind::Activity ? kStepsGap : kStepGap;
    return isPrompt(b.kind) ? kBubbleGap : kBlockGap;
}

qreal spaceBelow(const std::vector<TranscriptBlock>& blocks, std::size_t at) {
    const TranscriptBlock& b = blocks[at];
    if (b.kind == BlockKind::End) return 0;
    // The last block of the list counts as the end of its row too.
    return at + 1 >= blocks.size() || blocks[at + 1].row != b.row ? kRowGap : 0;
}

// Walks the blocks from first up to, not including, last; they must all belong to `row`, whose
// texts are read. For running text and code the hit gives the place within the block in UTF-16
// units, as QString counts; for code also the match's bytes. A place of -1 means the block as a
// whole.
std::optional<Hit> firstHit(const std::vector<TranscriptBlock>& blocks, std::size_t first, std::size_t last,
                            const TranscriptRow& row, const TextPlan& plan, const SearchQuery& query) {
    if (!query.hasTerms()) return std::nullopt;
    // Counted, not converted: a code line may be megabytes long.
    auto utf16 = [](std::string_view s, std::size_t bytes) {
        s = s.substr(0, bytes);
        std::size_t units = 0, at = 0;
        while (at < s.size()) {
            if (static_cast<unsigned char>(s[at]) < 0x80) {
                ++at;
                ++units;
                continue;
            }
            // Characters from 0x10000 on take two UTF-16 units. A one-byte letter, a two-byte
            // letter and a four-byte emoji make 7 bytes but 1 + 1 + 2 = 4 units.
            units += text::decodeUtf8(s, at) >= 0x10000 ? 2 : 1;
        }
        return static_cast<int>(units);
    };
    for (std::size_t i = first; i < last && i < blocks.size(); ++i) {
        const TranscriptBlock& b = blocks[i];
        switch (b.kind) {
            case BlockKind::PromptText:
            case BlockKind::Heading:
            case BlockKind::Paragraph:
            case BlockKind::ListItem:
            case BlockKind::Quote: {
                // Searched as styled text, so the place fits what is shown, without the Markdown
                // signs.
                const StyledText styled = styledPart(b, row, plan, &query);
                for (const auto& run : styled.runs)
                    if (run.attributes & StyledText::highlight) return Hit{i, utf16(styled.plain, run.start)};
                break;
            }
            case BlockKind::Code: {
                // Code is searched as written. The places count from the start of this block, not
                // of the whole code.
                const std::string_view code = source(b, row, plan);
                const auto ranges = query.ranges(code);
                if (!ranges.empty()) {
                    // The earliest match is picked by its start, whatever order the ranges come
                    // in.
                    const auto first = std::min_element(ranges.begin(), ranges.end(),
                                                        [](const auto& a, const auto& b) { return a.start < b.start; });
                    return Hit{i, utf16(code, first->start), first->start, first->end};
                }
                break;
            }
            case BlockKind::Table:
                for (const auto& r : tableRows(b, plan, &query))
                    for (const auto& cell : r)
                        for (const auto& run : cell.runs)
                            if (run.attributes & StyledText::highlight) return Hit{i, -1};
                break;
            case BlockKind::Activity:
            case BlockKind::Attachment:
            case BlockKind::PromptAttachment:
            case BlockKind::Image:
                // Shown whole: the group or chip itself is what holds the term.
                return Hit{i, -1};
            // The walk passes over the rest, among them the steps of an opened group, the image
            // strip and the action bar.
            default: break;
        }
    }
    return std::nullopt;
}

}  // namespace TranscriptBlocks

}  // namespace brinquell
