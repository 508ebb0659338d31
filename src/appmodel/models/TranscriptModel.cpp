/*
 * Shows a conversation as a flat list of blocks. Each row in rows_ has a text plan in plans_ (or
 * none) and its first block's index in rowStart_, and an End block closes the list; these must be
 * changed together. setConversation() reads from the first changed message on, at once or on a
 * queue, and apply() swaps that tail in. Changes of font, width or opened groups go through
 * recutLongTexts() and relayRow(). The search flags whole rows on a second queue, and the place
 * inside the current row is found on demand. Generation numbers and cancel tokens keep late
 * results out.
 */
#include "models/TranscriptModel.h"

#include <QPointF>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>

#include "base/QtValues.h"
#include "base/ReleaseLater.h"
#include "foundation/Text.h"
#include "markdown/BlockMetrics.h"
#include "markdown/MarkdownParser.h"
#include "stores/AppState.h"
#include "stores/RowViewState.h"
#include "texts/ConversationHeaderText.h"
#include "texts/SessionText.h"
#include "theme/DateFormat.h"

namespace brinquell {

namespace {

using Case = TranscriptRow::Kind::Case;

QVariantMap blockMap(const MessageBlock& b) {
    QVariantMap m;
    // Keys other than the kind are present only for the kinds that fill them below, so a reader
    // must expect missing ones.
    m.insert(QStringLiteral("kind"), qtv::str(caseName(b.kind)));
    if (b.isTool()) {
        m.insert(QStringLiteral("name"), qtv::str(b.tool->name));
        m.insert(QStringLiteral("summary"), qtv::str(b.tool->summary));
        // The output is read when its call is opened (TranscriptModel::toolOutput).
        m.insert(QStringLiteral("hasOutput"), b.tool->output.has_value());
        m.insert(QStringLiteral("isError"), b.tool->isError);
        // Absent and empty differ: a call with an image list, even an empty one, opens on a click.
        m.insert(QStringLiteral("images"), b.tool->images ? QVariant(qtv::strings(*b.tool->images)) : QVariant());
    } else if (b.isAttachment() || b.isImage()) {
        m.insert(QStringLiteral("name"), qtv::str(b.value));
        // An invalid value stands for no content and differs from an empty text.
        m.insert(QStringLiteral("content"), b.content ? QVariant(qtv::str(*b.content)) : QVariant());
    }
    // A thinking text is no part of the group's line: an opened group shows it in rows of its
    // own (Thinking blocks), so the megabytes a long one may hold are never copied here.
    return m;
}

// The match flags of one row's search text against the query's terms. An answer's text is
// searched where it stands: it may be tens of megabytes.
std::uint8_t matchFlags(const TranscriptRow& row, const SearchQuery& query, std::uint8_t all, std::uint8_t some) {
    // The text is read directly from the message for an answer, and through searchText() for the
    // other kinds.
    const std::size_t found = row.kind.kase == TranscriptRow::Kind::Case::assistantText && row.kind.source
                                  ? query.termsFound(row.kind.text())
                                  : query.termsFound(row.searchText());
    // With two terms, one found sets only `some`, two set both flags and none gives 0. A query
    // without terms would set `all`, as 0 equals 0, so callers make sure that there are terms.
    return static_cast<std::uint8_t>((found == query.terms().size() ? all : 0) | (found > 0 ? some : 0));
}

// One shared object, so that planOf() can return a reference for rows that keep no plan.
const TextPlan& emptyPlan() {
    static const TextPlan plan;
    return plan;
}

// These kinds hand out their text through StyledRole instead of TextRole, and can carry a match
// offset. A kind added here also needs its text from styledPart().
bool isRunningText(BlockKind kind) {
    return kind == BlockKind::PromptText || kind == BlockKind::Heading || kind == BlockKind::Paragraph ||
           kind == BlockKind::ListItem || kind == BlockKind::Quote;
}

// The extra space between the lines of a running text, also left under its last.
qreal lineSpacingOf(BlockKind kind) {
    if (kind == BlockKind::PromptText) return BlockMetrics::kPromptLineSpacing;
    if (kind == BlockKind::Paragraph || kind == BlockKind::ListItem) return BlockMetrics::kParagraphLineSpacing;
    return 0;
}

}  // namespace

TranscriptModel::TranscriptModel(QObject* parent)
    : ListModelBase(parent),
      blocks_(*this,
              [](const TranscriptBlock& b) {
                  // Identifies a block by row number, kind, item and part: row 12, kind 4, item 0,
                  // part 2 gives "12/4/0/2". The separators keep neighbouring numbers apart, so 1
                  // and 12 do not read like 11 and 2.
                  return std::to_string(b.row) + '/' + std::to_string(int(b.kind)) + '/' + std::to_string(b.item) +
                         '/' + std::to_string(b.part);
              }),
      reads_(std::make_unique<WorkQueue>()),
      work_(std::make_unique<WorkQueue>()) {}

TranscriptModel::~TranscriptModel() {
    // The jobs in flight end at their next row; the queues then wait only for those.
    cancel_.cancel();
    // Reading, cutting and matching have a token each, so that a new query or width can stop its
    // own older job without ending a reading.
    readCancel_.cancel();
    cutCancel_.cancel();
}

// ---- Reading a conversation

TranscriptGeometry TranscriptModel::geometry() const {
    // The font families come from the inline style, not from geometry_. Comparisons must use this
    // result, as geometry_ alone would miss a changed family.
    TranscriptGeometry g = geometry_;
    const RichTextStyle s = style();
    g.monoFamily = s.monoFamily;
    g.bodyFamily = s.bodyFamily;
    return g;
}

// Falls back to a default style while no inline style is set.
RichTextStyle TranscriptModel::style() const { return inlineStyle_ ? inlineStyle_->style() : RichTextStyle(); }

TranscriptModel::Reading TranscriptModel::read(std::shared_ptr<const Conversation> conversation,
                                               std::size_t firstMessage, bool sameBefore,
                                               const TranscriptGeometry& geometry,
                                               const TranscriptBlocks::Openings& openings,
                                               const CancelToken& cancel) const {
    // Runs on the calling thread or on the reading queue, so it works from its arguments alone and
    // must not touch the model's fields. Row numbers and starts count from this reading's first
    // row; apply() shifts them to their place in the list. A null conversation gives a reading
    // without rows.
    Reading r;
    r.firstMessage = firstMessage;
    r.sameBefore = sameBefore;
    r.geometry = geometry;
    r.openings = openings;
    if (conversation) {
        r.rows = Transcript::rows(*conversation, firstMessage);
        r.plans.reserve(r.rows.size());
        for (const auto& row : r.rows) {
            // The empty result is no valid reading; the queued caller tests the same token and
            // drops it.
            if (cancel.isCancelled()) return {};
            auto plan = TranscriptBlocks::plan(row, geometry, cancel);
            // A row with nothing planned (most prompts and tool groups) keeps no plan of its
            // own: a long session has tens of thousands of them.
            if (plan && !plan->markdown && plan->columnWidths.empty() && !TranscriptBlocks::hasLongTexts(*plan))
                plan.reset();
            r.plans.push_back(std::move(plan));
        }
        // The blocks too: a long session has tens of thousands.
        r.starts.reserve(r.rows.size());
        for (std::size_t i = 0; i < r.rows.size(); ++i) {
            // Noted before the row's blocks are appended. Rows with 3, 2 and 4 blocks get the
            // starts 0, 3 and 5.
            r.starts.push_back(static_cast<std::uint32_t>(r.blocks.size()));
            auto more = TranscriptBlocks::blocks(static_cast<std::uint32_t>(i), r.rows[i],
                                                 r.plans[i] ? *r.plans[i] : emptyPlan(), openings);
            r.blocks.insert(r.blocks.end(), more.begin(), more.end());
        }
    }
    r.conversation = std::move(conversation);
    return r;
}

void TranscriptModel::setConversation(std::shared_ptr<const Conversation> conversation) {
    // One reading at a time: a newer value waits for the one in flight (and replaces a value
    // that waits already), then is read from where that one ends.
    if (reading_) {
        waiting_ = std::move(conversation);
        // The flag is needed beside the pointer because null is a value too: a conversation closed
        // during a reading must still be applied afterwards.
        hasWaiting_ = true;
        return;
    }
    // A growing session keeps its earlier messages: their rows stay as they are, so a live
    // append costs the messages that changed, not the session.
    std::size_t firstMessage = 0;
    // Stays true as long as the earlier messages are the very same objects in both values. Equal
    // copies at other addresses also count as unchanged, but the rows must then be pointed at the
    // new ones.
    bool sameBefore = true;
    if (conversation_ && conversation) {
        const auto& before = conversation_->messages;
        const auto& after = conversation->messages;
        for (; firstMessage < before.size() && firstMessage < after.size(); ++firstMessage) {
            if (after.shares(firstMessage, before, firstMessage)) continue;
            // The first message that differs ends the run. If 100 messages stand before and only
            // the last has grown, firstMessage becomes 99 and one message is read.
            if (!(before[firstMessage] == after[firstMessage])) break;
            sameBefore = false;
        }
    }
    // Counts just the texts still to be read and stops beyond the limit, so measuring a large
    // session stays cheap.
    std::size_t bytes = 0;
    if (conversation)
        for (std::size_t m = firstMessage; m < conversation->messages.size() && bytes <= kReadAtOnceBytes; ++m)
            for (const auto& b : conversation->messages[m].blocks) bytes += b.value.size();
    if (bytes <= kReadAtOnceBytes) {
        // A small change is shown before this call returns. Nobody can cancel it, hence the fresh
        // token.
        apply(read(std::move(conversation), firstMessage, sameBefore, geometry(), openings_, CancelToken()));
        return;
    }
    reading_ = true;
    // The job takes copies of the geometry and the openings, as both may change on the model's
    // thread meanwhile; apply() compares them with the current ones afterwards.
    reads_->post([this, cancel = readCancel_, conversation = std::move(conversation), firstMessage, sameBefore,
                  g = geometry(), openings = openings_] {
        Reading reading = read(conversation, firstMessage, sameBefore, g, openings, cancel);
        // Cancelled means that the model is being destroyed, so nothing may be posted to it any
        // more.
        if (cancel.isCancelled()) return;
        QMetaObject::invokeMethod(
            this,
            [this, reading = std::move(reading)]() mutable {
                // Cleared first: otherwise the call for the waiting value below would find a
                // reading in flight and put the value back to wait.
                reading_ = false;
                apply(std::move(reading));
                // What came meanwhile, from where the value just shown ends.
                if (hasWaiting_) {
                    hasWaiting_ = false;
                    setConversation(std::move(waiting_));
                }
            },
            Qt::QueuedConnection);
    });
}

void TranscriptModel::apply(Reading reading) {
    // Also true after a null conversation, when the list holds nothing but its end block.
    const bool first = conversation_ == nullptr;
    if (!first) emit aboutToGrow();
    // The old conversation stays alive until the rows no longer point into it.
    auto previous = std::move(conversation_);
    conversation_ = std::move(reading.conversation);
    // Match positions refer to the old rows; only the current match's id carries over.
    const std::optional<std::string> current = currentMatch();
    matchRows_.clear();
    forgetHit();

    // The rows of the messages before the first changed one stay. Where they are the very
    // messages of the new value, the rows from the first changed message on are found from the
    // end (the work is the tail's); else every row is pointed at the new value.
    std::size_t firstRow = 0;
    // Without both values nothing can be kept: firstRow stays 0 and all old rows leave.
    if (previous && conversation_) {
        const auto& before = previous->messages;
        const auto& after = conversation_->messages;
        if (reading.sameBefore) {
            // Holds the addresses of the old messages that no longer count. The rows are walked
            // from the end while their source is among them; the first other row ends the part
            // that stays.
            std::unordered_set<const ChatMessage*> changed;
            for (std::size_t m = reading.firstMessage; m < before.size(); ++m) changed.insert(&before[m]);
            firstRow = rows_.size();
            while (firstRow > 0 && changed.count(rows_[firstRow - 1].kind.source) > 0) --firstRow;
        } else {
            // Rows stand in the order of their messages, so one pass over both is enough. `at` is
            // not advanced after a match, because one message may have several rows.
            std::size_t at = 0;
            for (; firstRow < rows_.size(); ++firstRow) {
                while (at < reading.firstMessage && rows_[firstRow].kind.source != &before[at]) ++at;
                // No kept message is left for this row, so it is the first that leaves.
                if (at >= reading.firstMessage) break;
                rows_[firstRow].kind.source = &after[at];
            }
        }
    }
    // The blocks of the rows from firstRow on are replaced; the end stays the last block.
    const std::size_t endAt = blocks_.size() > 0 ? blocks_.size() - 1 : 0;
    // Read from the old starts, before they are cut below. If no row leaves, the new blocks begin
    // where the end block stands.
    const std::size_t firstBlock = firstRow < rowStart_.size() ? rowStart_[firstRow] : endAt;
    // Counted while the leaving rows are still in rows_; the next step moves them out.
    const int promptsLeaving = ConversationHeaderText::ownPromptCount(
        std::span<const TranscriptRow>(rows_).subspan(std::min(firstRow, rows_.size())));
    // The rows that leave, to tell which of the blocks that line up show something else.
    std::vector<TranscriptRow> leaving(
        std::make_move_iterator(rows_.begin() + static_cast<std::ptrdiff_t>(std::min(firstRow, rows_.size()))),
        std::make_move_iterator(rows_.end()));
    rows_.resize(firstRow);
    plans_.resize(firstRow);
    rowStart_.resize(firstRow);
    for (auto& row : reading.rows) rows_.push_back(std::move(row));
    for (auto& plan : reading.plans) plans_.push_back(std::move(plan));
    // The reading counted from 0: with firstBlock 40, a start of 3 becomes 43. The row numbers in
    // the blocks are shifted likewise by firstRow.
    for (const std::uint32_t start : reading.starts) rowStart_.push_back(static_cast<std::uint32_t>(firstBlock + start));
    std::vector<TranscriptBlock> tail = std::move(reading.blocks);
    for (auto& b : tail) b.row += static_cast<std::uint32_t>(firstRow);
    TranscriptBlock end;
    end.kind = BlockKind::End;
    // One past the last row, so a test of a block's row against rows_.size() also recognises the
    // end block.
    end.row = static_cast<std::uint32_t>(rows_.size());
    // The cached lists are keyed by row id, and a row may keep its id while its steps change.
    blockCache_.clear();
    blockCacheIndex_.clear();
    if (first) {
        tail.push_back(end);
        // Replaces the whole list, including the end block that a closed conversation left behind.
        blocks_.setTailReplacingAll(0, std::move(tail));
    } else {
        // The blocks that line up keep their items; only those that show something else (their
        // block or their row changed) report it. The old rest leaves and the new rest comes in,
        // each as one range.
        const std::size_t oldTail = endAt - firstBlock;
        // With 5 old and 8 new blocks, 5 line up, none is removed and 3 are inserted. The end
        // block is in neither count.
        const std::size_t same = std::min(oldTail, tail.size());
        // Writes past the list's own reporting, so the changed range has to be reported by hand
        // below.
        auto& all = blocks_.mutableAll();
        // An empty range to start with. If blocks 1 and 3 differ, the report runs from 1 to 3 and
        // takes in the unchanged 2.
        std::size_t changedFrom = same, changedTo = 0;
        for (std::size_t k = 0; k < same; ++k) {
            TranscriptBlock& was = all[firstBlock + k];
            const TranscriptBlock& now = tail[k];
            const std::size_t oldRow = was.row - firstRow, newRow = now.row - firstRow;
            // A block holds positions, not the text, so equal blocks can still show different
            // content. The old row is therefore compared with the new one as well, and a row
            // number out of range counts as different.
            const bool differs = !(was == now) || oldRow >= leaving.size() || newRow >= rows_.size() - firstRow ||
                                 !(leaving[oldRow] == rows_[now.row]);
            was = now;
            if (differs) {
                changedFrom = std::min(changedFrom, k);
                changedTo = k + 1;
            }
        }
        if (changedTo > changedFrom)
            emit dataChanged(index(static_cast<int>(firstBlock + changedFrom)),
                             index(static_cast<int>(firstBlock + changedTo - 1)));
        // Goes before the insertion: both work at the same position, and the other order would
        // remove the new blocks.
        blocks_.removeRange(firstBlock + same, oldTail - same);
        blocks_.insertRange(firstBlock + same, std::vector<TranscriptBlock>(tail.begin() + static_cast<std::ptrdiff_t>(same), tail.end()));
        // The end block stayed in place throughout; it gets the new row count last.
        blocks_.replace(blocks_.size() - 1, end);
    }

    // Adjusted by the difference, so the kept rows need no recount: 1 prompt leaving and 3
    // arriving add 2.
    ownPrompts_ += ConversationHeaderText::ownPromptCount(std::span<const TranscriptRow>(rows_).subspan(firstRow)) -
                   promptsLeaving;
    emit conversationChanged();
    // Flags of the rows before firstRow are still good and are not worked out again.
    updateMatches(true, current, firstRow);
    // The pending query's job matched rows that have changed since: it starts over on these.
    if (pendingQuery_) startMatching();
    if (!first) emit grew();
    // Rows read at another width than the list's now are cut anew, and rows read while a group
    // of theirs was opened or closed are laid anew.
    if (!(reading.geometry == geometry())) recutLongTexts(firstRow, rows_.size());
    if (reading.openings.thinking != openings_.thinking || reading.openings.groups != openings_.groups)
        for (std::size_t r = firstRow; r < rows_.size(); ++r) relayRow(r);
    // What only the old value held (the rows left it above) is freed off the main thread.
    leaving.clear();
    if (previous && previous != conversation_) ReleaseLater::release(std::move(previous));
}

// The end block's row lies past plans_ and gets the empty plan too, so callers need no test of
// their own.
const TextPlan& TranscriptModel::planOf(std::size_t row) const {
    return row < plans_.size() && plans_[row] ? *plans_[row] : emptyPlan();
}

// One past the row's last block. The last row ends before the end block: with starts 0, 3, 5 and 9
// blocks in all, row 1 ends at 5 and row 2 at 8.
std::size_t TranscriptModel::rowEnd(std::size_t row) const {
    return row + 1 < rowStart_.size() ? rowStart_[row + 1] : (blocks_.size() > 0 ? blocks_.size() - 1 : 0);
}

QString TranscriptModel::rowText(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return {};
    const auto& k = rows_[static_cast<std::size_t>(row)].kind;
    if (!k.source) return {};
    // Prompts give the message's whole text and answers their own; other kinds of rows give an
    // empty string.
    if (k.kase == Case::user) return qtv::str(k.message().text());
    return k.kase == Case::assistantText ? qtv::str(k.text()) : QString();
}

int TranscriptModel::firstBlockOf(int row) const {
    if (row < 0) return -1;
    // A row number past the last row leads to the end block, which lets a caller aim for the end
    // of the transcript.
    if (static_cast<std::size_t>(row) < rowStart_.size()) return static_cast<int>(rowStart_[static_cast<std::size_t>(row)]);
    return blocks_.size() > 0 ? static_cast<int>(blocks_.size()) - 1 : -1;
}

// ---- Geometry: where long texts wrap

void TranscriptModel::setInlineStyle(MarkdownText* style) {
    if (style == inlineStyle_) return;
    // Otherwise a style that was replaced would still trigger repaints.
    disconnect(styleConnection_);
    inlineStyle_ = style;
    // Colours change what every text shows, not where it is cut.
    auto restyle = [this] {
        if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {TextRole, StyledRole, TableSliceRole});
    };
    if (style) styleConnection_ = connect(style, &MarkdownText::styleChanged, this, restyle);
    emit inlineStyleChanged();
    restyle();
}

void TranscriptModel::setReadingFont(const QFont& font) {
    if (font == geometry_.reading) return;
    // Stored before anything is reported, because data() and geometry() read it. The roles named
    // below take effect at once, while long texts keep their old cuts until the queued job
    // returns.
    geometry_.reading = font;
    emit geometryChanged();
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {FontRole, TableSliceRole, IndentRole});
    recutLongTexts(0, rows_.size());
}

// The prompt font shows up in FontRole alone; where long prompts wrap is settled by the cutting.
void TranscriptModel::setPromptFont(const QFont& font) {
    if (font == geometry_.prompt) return;
    geometry_.prompt = font;
    emit geometryChanged();
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {FontRole});
    recutLongTexts(0, rows_.size());
}

void TranscriptModel::setCodeFont(const QFont& font) {
    if (font == geometry_.code) return;
    // Wide code lines are indexed in it: rows read before it was known are indexed anew.
    geometry_.code = font;
    emit geometryChanged();
    // A match in a code line stands elsewhere in another font.
    const int matchRow = currentMatchRow();
    if (matchRow >= 0) rowsChanged(std::size_t(matchRow), std::size_t(matchRow) + 1, {MatchSpanRole});
    recutLongTexts(0, rows_.size());
}

// No role hands this font out, so there is nothing to report beyond the geometry; it matters for
// where long texts are cut.
void TranscriptModel::setThinkingFont(const QFont& font) {
    if (font == geometry_.thinking) return;
    geometry_.thinking = font;
    emit geometryChanged();
    recutLongTexts(0, rows_.size());
}

void TranscriptModel::setColumnWidth(qreal width) {
    // qFuzzyCompare works relative to its values and is of no use near 0; adding 1 to both sides
    // makes a width of 0 comparable.
    if (qFuzzyCompare(width + 1, geometry_.column + 1)) return;
    geometry_.column = width;
    emit geometryChanged();
    recutLongTexts(0, rows_.size());
}

void TranscriptModel::recutLongTexts(std::size_t first, std::size_t last) {
    // A cutting of every row supersedes the cuttings in flight; one of some rows (those a reading
    // laid out for a former geometry) leaves them be, as they cut other rows.
    if (first == 0 && last >= rows_.size()) {
        // A cancelled token stays cancelled and is shared with the running jobs, so the new job
        // needs one of its own.
        cutCancel_.cancel();
        cutCancel_ = CancelToken();
    }
    const TranscriptGeometry g = geometry();
    struct Job {
        std::size_t row;
        std::shared_ptr<const TextPlan> plan;
    };
    std::vector<Job> jobs;
    // Rows without a plan, or without long texts in it, do not depend on the geometry for their
    // blocks.
    for (std::size_t r = first; r < std::min(last, plans_.size()); ++r)
        if (plans_[r] && TranscriptBlocks::hasLongTexts(*plans_[r])) jobs.push_back({r, plans_[r]});
    if (jobs.empty()) return;
    // Only the rows whose long texts were cut for another geometry; the rows are copied, their
    // messages kept alive by the conversation.
    std::vector<TranscriptRow> rows;
    for (const auto& j : jobs) rows.push_back(rows_[j.row]);
    // Counted up once per posted job and down once when that job reports back, whether it finished
    // or was given up.
    ++cutting_;
    reads_->post([this, g, cancel = cutCancel_, jobs = std::move(jobs), rows = std::move(rows),
                  keep = conversation_] {
        std::vector<Job> done;
        // Ends at the first row for which no plan comes back. `done` is thus always a front part
        // of `jobs`, and the same index means the same row in both.
        for (std::size_t i = 0; i < jobs.size() && done.size() == i; ++i)
            if (auto plan = TranscriptBlocks::recut(*jobs[i].plan, rows[i], g, cancel))
                done.push_back({jobs[i].row, std::move(plan)});
        // Also a cutting given up is handed back: it is no longer in flight.
        const bool cancelled = done.size() < jobs.size();
        QMetaObject::invokeMethod(
            this,
            [this, g, cancelled, jobs, done = std::move(done)] {
                --cutting_;
                // Cut for a geometry that has changed since: a newer job cuts them again.
                if (cancelled || !(g == geometry())) return;
                // A plan is put in only where the row still has the one the job started from; a
                // row replaced or cut in the meantime keeps its newer plan. As `jobs` still owns
                // the old plans, their addresses cannot have been reused.
                for (std::size_t i = 0; i < done.size(); ++i)
                    if (jobs[i].row < plans_.size() && plans_[jobs[i].row] == jobs[i].plan)
                        replaceBlocksOf(jobs[i].row, done[i].plan);
            },
            Qt::QueuedConnection);
    });
}

void TranscriptModel::replaceBlocksOf(std::size_t row, std::shared_ptr<const TextPlan> plan) {
    // Compared before the old plan is overwritten.
    const bool reindexed = planOf(row).wideLines != plan->wideLines;
    plans_[row] = std::move(plan);
    // The same blocks can rest on another index of their wide lines. relayRow() sees no difference
    // then, so the roles that read the index are reported here.
    if (!relayRow(row) && reindexed) rowsChanged(row, row + 1, {TextRole, WideRole, MatchSpanRole});
}

bool TranscriptModel::relayRow(std::size_t row) {
    // Expects plans_ and openings_ to hold their new values already: it lays the row out from them
    // and compares with the blocks in the list. Returns whether anything changed.
    const std::size_t start = rowStart_[row];
    // A copy, because the list itself is edited while the old blocks are still compared.
    const std::vector<TranscriptBlock> before(blocks_.all().begin() + static_cast<std::ptrdiff_t>(start),
                                              blocks_.all().begin() + static_cast<std::ptrdiff_t>(rowEnd(row)));
    const auto after = TranscriptBlocks::blocks(static_cast<std::uint32_t>(row), rows_[row], planOf(row), openings_);
    if (before == after) return false;
    // The parts of the row's long texts, an opened group's steps. A block that stays what it was
    // (its kind, text and part) at the row's start or end changes in place, where its text or its
    // place in the row changed; the others between go and come, each as one range. A delegate is
    // chosen by the block's kind, so a block never turns into another kind in place.
    auto sameBlock = [](const TranscriptBlock& a, const TranscriptBlock& b) {
        return a.kind == b.kind && a.item == b.item && a.part == b.part;
    };
    // Blocks A B C becoming A X Y C have a head of 1 and a tail of 1: B goes, X and Y come.
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && sameBlock(before[head], after[head])) ++head;
    std::size_t tail = 0;
    // Both limits leave out the head, so no block is counted at both ends.
    while (tail < before.size() - head && tail < after.size() - head &&
           sameBlock(before[before.size() - 1 - tail], after[after.size() - 1 - tail]))
        ++tail;
    const bool moved = before.size() != after.size();
    for (std::size_t i = 0; i < head; ++i)
        // The last block before the new or gone ones changes its place in the row (its room below).
        if (!(before[i] == after[i]) || (moved && i + 1 == head)) blocks_.replace(start + i, after[i]);
    // Removal, insertion and then the tail, in this order: the tail's positions below are those in
    // the finished row.
    const std::size_t gone = before.size() - head - tail, come = after.size() - head - tail;
    if (gone > 0) blocks_.removeRange(start + head, gone);
    if (come > 0)
        blocks_.insertRange(start + head,
                            std::vector<TranscriptBlock>(after.begin() + static_cast<std::ptrdiff_t>(head),
                                                         after.begin() + static_cast<std::ptrdiff_t>(head + come)));
    // Walks backwards from the row's end, where old and new blocks line up again.
    for (std::size_t i = 0; i < tail; ++i)
        if (!(before[before.size() - 1 - i] == after[after.size() - 1 - i]))
            blocks_.replace(start + after.size() - 1 - i, after[after.size() - 1 - i]);
    // Signed, as a row may shrink: from 10 blocks to 7 gives -3, and each later row starts 3
    // blocks earlier.
    const auto shift = static_cast<std::int64_t>(after.size()) - static_cast<std::int64_t>(before.size());
    for (std::size_t r = row + 1; r < rowStart_.size(); ++r)
        rowStart_[r] = static_cast<std::uint32_t>(static_cast<std::int64_t>(rowStart_[r]) + shift);
    // The stored hit holds a position in the whole list, which has shifted or may show something
    // else now.
    forgetHit();
    return true;
}

RowViewState* TranscriptModel::rowState() const { return rowState_; }

void TranscriptModel::setRowState(RowViewState* state) {
    if (state == rowState_) return;
    disconnect(rowStateConnection_);
    rowState_ = state;
    if (state) rowStateConnection_ = connect(state, &RowViewState::changed, this, &TranscriptModel::openingChanged);
    emit rowStateChanged();
    // The empty key asks for a full comparison, since any group may stand differently in the new
    // state object.
    openingChanged(QString());
}

void TranscriptModel::setShowThinking(bool show) {
    if (show == openings_.thinking) return;
    openings_.thinking = show;
    emit showThinkingChanged();
    // The thinking texts appear among an opened group's steps, so closed groups keep their blocks.
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (openings_.opens(rows_[r])) relayRow(r);
}

void TranscriptModel::openingChanged(const QString& key) {
    // A part's state ("<row id>/tool/2") opens no group.
    if (key.contains(QLatin1Char('/'))) return;
    std::vector<std::string> keys;
    if (key.isEmpty()) {
        // Everything may have changed: each group that is open here or there.
        keys.assign(openings_.groups.begin(), openings_.groups.end());
        if (rowState_)
            for (const auto& row : rows_)
                if (row.kind.kase == Case::activity && rowState_->isExpanded(qtv::str(row.id))) keys.push_back(row.id);
    } else {
        keys.push_back(qtv::str(key));
    }
    for (const auto& id : keys) {
        // Asks the state for its present value; without a state a group counts as closed.
        const bool open = rowState_ && rowState_->isExpanded(qtv::str(id));
        if (open == (openings_.groups.count(id) > 0)) continue;
        if (open) openings_.groups.insert(id);
        else openings_.groups.erase(id);
        // An id without a row is still remembered, so a row read later under that id is laid out
        // opened.
        const int row = rowOfId(id);
        if (row >= 0) relayRow(static_cast<std::size_t>(row));
    }
}

// ---- Search

void TranscriptModel::setQuery(const QString& query) {
    SearchQuery next(qtv::str(query));
    if (next.hasTerms()) {
        // The old query stays in force, with its marks and matches, until the new one's result
        // arrives. Query and flags then change together.
        pendingQuery_ = std::move(next);
        pendingText_ = query;
        startMatching();
        return;
    }
    // Nothing to match: at once, and any pending result is dropped.
    ++generation_;
    cancel_.cancel();
    pendingQuery_.reset();
    pendingText_.reset();
    // Noted before the old query is replaced: only texts that carried marks have to be drawn
    // again.
    const bool marked = query_.hasTerms();
    query_ = std::move(next);
    appliedQuery_.clear();
    updateMatches(false, currentMatch(), 0);
    if (marked && rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {TextRole, StyledRole, TableSliceRole, MatchOffsetRole, MatchSpanRole, MatchColumnRole});
    emit queryChanged();
}

void TranscriptModel::startMatching() {
    // Needs pendingQuery_ to be set. Each start makes older results void, also when the query is
    // the same and just the rows have changed.
    const quint64 generation = ++generation_;
    cancel_.cancel();
    cancel_ = CancelToken();
    // The rows' kinds point into the conversation, which the job keeps alive and which never
    // changes; the rows themselves may change on the main thread meanwhile.
    std::vector<TranscriptRow::Kind> kinds;
    kinds.reserve(rows_.size());
    for (const auto& row : rows_) kinds.push_back(row.kind);
    work_->post([this, generation, cancel = cancel_, conversation = conversation_, kinds = std::move(kinds),
                 query = *pendingQuery_] {
        std::vector<std::uint8_t> flags;
        flags.reserve(kinds.size());
        // One scratch row takes on each kind in turn and its other fields stay at their defaults,
        // so matchFlags() must depend on nothing but the kind.
        TranscriptRow row;
        for (const auto& kind : kinds) {
            // Tested once per row; a single long text is still searched to its end.
            if (cancel.isCancelled()) return;
            row.kind = kind;
            flags.push_back(matchFlags(row, query, kAllTerms, kSomeTerm));
        }
        auto arrive = [this, generation, flags = std::move(flags)]() mutable {
            matchesArrived(generation, std::move(flags));
        };
        QMetaObject::invokeMethod(this, std::move(arrive), Qt::QueuedConnection);
    });
}

void TranscriptModel::matchesArrived(quint64 generation, std::vector<std::uint8_t> flags) {
    // An older query's result, or one for rows that changed since: a newer job is on its way.
    if (generation != generation_ || !pendingQuery_ || flags.size() != rows_.size()) return;
    // Read through the old matches, before the new flags replace them.
    const auto before = currentMatch();
    query_ = std::move(*pendingQuery_);
    appliedQuery_ = pendingText_.value_or(QString());
    pendingQuery_.reset();
    pendingText_.reset();
    matchFlags_ = std::move(flags);
    // Every row has its flags: nothing is folded here.
    updateMatches(false, before, matchFlags_.size());
    // Every shown text marks the new terms.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {TextRole, StyledRole, TableSliceRole, MatchOffsetRole, MatchSpanRole, MatchColumnRole});
    emit queryChanged();
}

void TranscriptModel::updateMatches(bool keepIndex, const std::optional<std::string>& before, std::size_t fromRow) {
    // `before` is the current match's id as the caller read it, since it can no longer be found
    // from here on. `keepIndex` tells changed rows, where the place is kept, from a new query,
    // which starts at 0.
    matchRows_.clear();
    forgetHit();
    if (!query_.hasTerms()) matchFlags_.clear();
    if (query_.hasTerms()) {
        // Rows before `fromRow` did not change since the last run for this query.
        matchFlags_.resize(std::min(fromRow, matchFlags_.size()));
        for (std::size_t r = matchFlags_.size(); r < rows_.size(); ++r)
            matchFlags_.push_back(matchFlags(rows_[r], query_, kAllTerms, kSomeTerm));
        std::vector<int> any;
        for (std::size_t r = 0; r < matchFlags_.size(); ++r) {
            // Both lists are filled in one pass, in row order, which is also the order in which
            // step() walks them.
            if (matchFlags_[r] & kAllTerms) matchRows_.push_back(static_cast<int>(r));
            if (matchFlags_[r] & kSomeTerm) any.push_back(static_cast<int>(r));
        }
        // No row holds every term: every row that holds one of them.
        if (matchRows_.empty()) matchRows_ = std::move(any);

        int index = 0;
        bool placed = false;
        if (keepIndex && before) {
            // Looks for the same row among the new matches, wherever its number has moved.
            for (std::size_t k = 0; k < matchRows_.size() && !placed; ++k) {
                if (rows_[static_cast<std::size_t>(matchRows_[k])].id == *before) {
                    index = static_cast<int>(k);
                    placed = true;
                }
            }
        }
        // The row is no longer a match: the index stays as near as the list allows. Index 7 with 5
        // matches left becomes 4, and with none it becomes 0.
        if (!placed && keepIndex) index = std::max(0, std::min(matchIndex_, matchCount() - 1));
        setMatchIndex(index);
    }
    emit matchesChanged();
    // Comes after the index is set, as it compares the new current match with the one before.
    refreshCurrentMatchRow(before);
    emit matchTextChanged();
}

// Changes the number only; callers follow it with refreshCurrentMatchRow() so that the rows learn
// of it.
void TranscriptModel::setMatchIndex(int index) {
    if (index == matchIndex_) return;
    matchIndex_ = index;
    emit matchIndexChanged();
}

void TranscriptModel::refreshCurrentMatchRow(const std::optional<std::string>& before) {
    const auto now = currentMatch();
    // Compares ids, not row numbers: a match that merely moved with its row is still the same one.
    if (now == before) return;
    forgetHit();
    // The row that was current loses its mark and the new one gains it. The old row may have left
    // the conversation, in which case there is nothing to report.
    for (const auto& id : {before, now}) {
        if (!id) continue;
        const int row = rowOfId(*id);
        if (row >= 0)
            rowsChanged(static_cast<std::size_t>(row), static_cast<std::size_t>(row) + 1,
                        {IsCurrentMatchRole, MatchOffsetRole, MatchSpanRole, MatchColumnRole});
    }
    emit currentMatchChanged();
}

// Turns a range of rows, `last` excluded, into the range of their blocks. Rows without blocks make
// `to` smaller than `from` and report nothing.
void TranscriptModel::rowsChanged(std::size_t first, std::size_t last, const QList<int>& roles) {
    if (first >= last || first >= rowStart_.size()) return;
    const int from = static_cast<int>(rowStart_[first]);
    const int to = static_cast<int>(rowEnd(last - 1)) - 1;
    if (to >= from) emit dataChanged(index(from), index(to), roles);
}

std::vector<std::string> TranscriptModel::matches() const {
    std::vector<std::string> out;
    out.reserve(matchRows_.size());
    for (int r : matchRows_) out.push_back(rows_[static_cast<std::size_t>(r)].id);
    return out;
}

// Gives the id and not the row, because an id still means the same row after the list has changed.
std::optional<std::string> TranscriptModel::currentMatch() const {
    const int row = currentMatchRow();
    if (row < 0) return std::nullopt;
    return rows_[static_cast<std::size_t>(row)].id;
}

int TranscriptModel::currentMatchRow() const {
    // An index of 0 with no matches also ends here, so updateMatches() may leave it at 0.
    if (matchIndex_ < 0 || matchIndex_ >= matchCount()) return -1;
    return matchRows_[static_cast<std::size_t>(matchIndex_)];
}

const std::optional<TranscriptBlocks::Hit>& TranscriptModel::currentHit() const {
    // Tells callers the same as a finished search without a hit. Those who need the difference
    // wait for currentMatchPlaced.
    static const std::optional<TranscriptBlocks::Hit> notYet;
    // Two optionals in one: the outer says that the search has been done, the inner whether it
    // found a place. An empty inner value is thus remembered and not searched for again.
    if (hit_) return *hit_;
    const int row = currentMatchRow();
    if (row < 0) {
        hit_.emplace();
        return *hit_;
    }
    const auto r = static_cast<std::size_t>(row);
    const std::size_t first = rowStart_[r], last = rowEnd(r);
    const TextPlan& plan = planOf(r);
    std::size_t bytes = 0;
    // Stops adding once the limit is passed, as this runs on the model's own thread.
    for (std::size_t b = first; b < last && bytes <= kReadAtOnceBytes; ++b)
        bytes += TranscriptBlocks::source(blocks_[b], rows_[r], plan).size();
    if (bytes <= kReadAtOnceBytes) {
        hit_ = TranscriptBlocks::firstHit(blocks_.all(), first, last, rows_[r], plan, query_);
        return *hit_;
    }
    // A long text (a code line of megabytes, an answer of thousands of paragraphs) is searched
    // off the main thread; until then the row's first block stands for the match.
    if (!hitPending_) {
        hitPending_ = true;
        std::vector<TranscriptBlock> blocks(blocks_.all().begin() + static_cast<std::ptrdiff_t>(first),
                                            blocks_.all().begin() + static_cast<std::ptrdiff_t>(last));
        // The method is const because data() calls it, while the result has to be stored in the
        // model later.
        auto* self = const_cast<TranscriptModel*>(this);
        work_->post([self, generation = hitGeneration_, blocks = std::move(blocks), row = rows_[r],
                     conversation = conversation_, plan = plans_[r], query = query_, first] {
            auto hit = TranscriptBlocks::firstHit(blocks, 0, blocks.size(), row, plan ? *plan : emptyPlan(), query);
            // The job searched a copy of the row's blocks, counted from 0. A hit in block 2 of a
            // row that starts at 40 becomes block 42.
            if (hit) hit->block += first;
            QMetaObject::invokeMethod(self, [self, generation, hit] { self->hitArrived(generation, hit); },
                                      Qt::QueuedConnection);
        });
    }
    return notYet;
}

// To be called whenever the current match, the query, the rows or the blocks change. The new
// number makes a job already in flight come back in vain.
void TranscriptModel::forgetHit() {
    hit_.reset();
    hitPending_ = false;
    ++hitGeneration_;
}

void TranscriptModel::hitArrived(quint64 generation, std::optional<TranscriptBlocks::Hit> hit) {
    // The position belongs to a former match or layout and would point at the wrong block.
    if (generation != hitGeneration_ || !hitPending_) return;
    hitPending_ = false;
    hit_ = hit;
    const int row = currentMatchRow();
    if (row >= 0)
        rowsChanged(static_cast<std::size_t>(row), static_cast<std::size_t>(row) + 1,
                    {MatchOffsetRole, MatchSpanRole, MatchColumnRole});
    // Up to now the row's first block stood for the match; from here currentMatchBlock() gives its
    // true place.
    emit currentMatchPlaced();
}

int TranscriptModel::currentMatchBlock() const {
    const int row = currentMatchRow();
    if (row < 0) return -1;
    const auto& hit = currentHit();
    // Without a hit, or before it is known, the row's first block is the target, so that stepping
    // can scroll at once.
    return hit ? static_cast<int>(hit->block) : firstBlockOf(row);
}

int TranscriptModel::currentMatchOffset() const {
    const auto& hit = currentHit();
    // -1 also while the place is still being searched for.
    return currentMatchRow() >= 0 && hit ? hit->offset : -1;
}

bool TranscriptModel::currentMatchIsActivity() const {
    const int row = currentMatchRow();
    return row >= 0 && rows_[static_cast<std::size_t>(row)].kind.kase == Case::activity;
}

QString TranscriptModel::matchText() const { return ConversationHeaderText::matchText(matchIndex_, matchCount()); }

void TranscriptModel::step(int delta) {
    const int n = matchCount();
    if (n == 0) return;
    const auto before = currentMatch();
    // Any delta, also one larger than the list, lands inside it.
    setMatchIndex(((matchIndex_ + delta) % n + n) % n);
    refreshCurrentMatchRow(before);
    emit matchTextChanged();
}

// Goes through the rows one by one; no index by id has to be kept up to date when rows change.
int TranscriptModel::rowOfId(const std::string& id) const {
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].id == id) return static_cast<int>(r);
    return -1;
}

int TranscriptModel::rowForTarget(const QString& target) const {
    const std::string t = qtv::str(target);
    // Row ids take precedence over message ids. A message id then leads to the first of that
    // message's rows.
    if (const int row = rowOfId(t); row >= 0) return row;
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].messageId() == t) return static_cast<int>(r);
    return -1;
}

int TranscriptModel::takeScrollTarget(AppState* state) const {
    if (!state || !state->scrollTarget()) return -1;
    const int row = rowForTarget(*state->scrollTarget());
    // Taken only when the row was found: a target for a conversation not yet shown stays in the
    // state and can be tried again.
    if (row >= 0) state->setScrollTarget(std::nullopt);
    return row;
}

QString TranscriptModel::title() const { return conversation_ ? qtv::str(conversation_->title) : QString(); }

QString TranscriptModel::metaLine() const {
    return conversation_ ? ConversationHeaderText::metaLine(*conversation_, ownPrompts_, DateFormat::locale()) : QString();
}

// ---- Stars and collection marks

template <typename Was, typename Is>
void TranscriptModel::markChanged(int role, Was was, Is is) {
    // Reports neighbouring rows whose mark changed as one range. If rows 4, 5 and 9 changed, two
    // signals go out, for 4 to 5 and for 9.
    std::size_t r = 0;
    while (r < rows_.size()) {
        if (was(rows_[r].id) == is(rows_[r].id)) {
            ++r;
            continue;
        }
        std::size_t end = r + 1;
        while (end < rows_.size() && was(rows_[end].id) != is(rows_[end].id)) ++end;
        rowsChanged(r, end, {role});
        r = end;
    }
}

void TranscriptModel::setFavoriteIds(std::unordered_set<std::string> ids) {
    if (ids == favorites_) return;
    // The old set is kept aside and the new one stored before the comparison, since the second
    // function reads the model's present state.
    const auto before = std::move(favorites_);
    favorites_ = std::move(ids);
    markChanged(
        IsFavoriteRole, [&](const std::string& id) { return before.count(id) > 0; },
        [&](const std::string& id) { return isFavorite(id); });
}

void TranscriptModel::setCollectedRows(bool whole, std::unordered_set<std::string> ids) {
    if (whole == collectedWhole_ && ids == collected_) return;
    const auto before = std::move(collected_);
    // A conversation collected as a whole marks its rows whatever the ids say. Going from the
    // whole to single ids thus reports just the rows whose mark really goes.
    const bool wholeBefore = collectedWhole_;
    collected_ = std::move(ids);
    collectedWhole_ = whole;
    markChanged(
        IsCollectedRole, [&](const std::string& id) { return wholeBefore || before.count(id) > 0; },
        [&](const std::string& id) { return isCollected(id); });
}

// ---- What the blocks show

QVariant TranscriptModel::blocksOf(const TranscriptRow& row) const {
    const auto& k = row.kind;
    if (k.kase != Case::activity) return QVariantList();
    if (auto hit = blockCacheIndex_.find(row.id); hit != blockCacheIndex_.end()) {
        // Moves the entry to the front as the one used last. Splicing leaves the list's iterators
        // valid, so the index needs no update.
        blockCache_.splice(blockCache_.begin(), blockCache_, hit->second);
        return hit->second->second;
    }
    QVariantList list;
    for (const auto& b : k.blocks()) list << blockMap(b);
    blockCache_.emplace_front(row.id, QVariant(std::move(list)));
    blockCacheIndex_[row.id] = blockCache_.begin();
    // The entry used longest ago goes. Its key is read from the list for the index, so the index
    // entry has to go first.
    if (blockCache_.size() > kBlockCacheRows) {
        blockCacheIndex_.erase(blockCache_.back().first);
        blockCache_.pop_back();
    }
    return blockCache_.front().second;
}

// `block` counts the group's steps, as in the list that blocksOf() gives, and not the model's
// blocks. An unknown row, a number out of range or a step without output gives an empty string.
QString TranscriptModel::toolOutput(const QString& rowId, int block) const {
    const int at = rowOfId(qtv::str(rowId));
    if (at < 0 || block < 0) return {};
    const auto& k = rows_[static_cast<std::size_t>(at)].kind;
    if (k.kase != Case::activity) return {};
    const auto blocks = k.blocks();
    if (static_cast<std::size_t>(block) >= blocks.size()) return {};
    const MessageBlock& b = blocks[static_cast<std::size_t>(block)];
    return b.isTool() && b.tool->output ? qtv::str(*b.tool->output) : QString();
}

QString TranscriptModel::codeText(int block) const {
    const TranscriptBlock* b = blocks_.at(index(block));
    if (!b || b->kind != BlockKind::Code || b->row >= rows_.size()) return {};
    const TextPlan& plan = planOf(b->row);
    if (!plan.markdown || b->item >= plan.markdown->size()) return {};
    // The code as plain text without marks, and the whole item even if this block shows just a
    // part of it.
    return qtv::str((*plan.markdown)[b->item].text);
}

TranscriptModel::WideSlice TranscriptModel::wideSlice(int block, double from, double to) const {
    WideSlice out;
    const TranscriptBlock* b = blocks_.at(index(block));
    if (!b || b->row >= rows_.size()) return out;
    const TextPlan& plan = planOf(b->row);
    const CodeLines::Index* line = TranscriptBlocks::wideLine(*b, plan);
    // An empty slice for blocks without a wide line; those get their text from TextRole.
    if (!line) return out;
    out.lineWidth = line->width();
    // The last argument is the width asked for, held at 0 if `to` lies before `from`.
    out.window = CodeLines::window(*line, from, to, std::max(0.0, to - from));
    const std::string_view code = TranscriptBlocks::source(*b, rows_[b->row], plan);
    // The window's ends are held within the text, as substr() throws when it starts past the end.
    // With 100 bytes and a window of 90 to 120, 10 bytes are taken from 90.
    const std::string_view piece =
        code.substr(std::min(out.window.begin, code.size()),
                    std::min(out.window.end, code.size()) - std::min(out.window.begin, code.size()));
    if (query_.hasTerms()) out.text = MarkdownParser::highlightedPlain(piece, query_, style());
    else out.text = InlineMarkdown::toRichText(StyledText::fromPlain(std::string(piece)), style());
    return out;
}

QVariant TranscriptModel::codeMatchSpan(const TranscriptBlock& b, const TranscriptRow& row, const TextPlan& plan,
                                        const TranscriptBlocks::Hit& hit) const {
    const std::string_view code = TranscriptBlocks::source(b, row, plan);
    // Both ends are held within the text and in order, so a hit past the end becomes an empty span
    // there.
    const std::size_t start = std::min(hit.byteStart, code.size());
    const std::size_t end = std::clamp(hit.byteEnd, start, code.size());
    // Measured in the font the line was indexed in, which may still be the former one while new
    // cuts are under way.
    if (const CodeLines::Index* line = TranscriptBlocks::wideLine(b, plan))
        return QPointF(CodeLines::xAt(*line, code, start, plan.codeFont), CodeLines::xAt(*line, code, end, plan.codeFont));
    // A line short enough to be laid out whole: measured from its start, up to its end.
    const std::size_t nl = start == 0 ? std::string_view::npos : code.rfind('\n', start - 1);
    const std::size_t lineStart = nl == std::string_view::npos ? 0 : nl + 1;
    // A match that runs over a line break is marked up to the break. In "ab\ncdef" with bytes 4 to
    // 6, the line starts at 3, and the span runs from the width of "c" to the width of "cde".
    const std::size_t lineEnd = std::max(start, std::min(end, code.find('\n', start)));
    auto width = [&](std::size_t to) {
        const std::string_view piece = code.substr(lineStart, to - lineStart);
        return TextCuts::advance(QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())), geometry_.code);
    };
    return QPointF(width(start), width(lineEnd));
}

std::optional<BlockMetrics::StyledPart> TranscriptModel::styledOf(const TranscriptBlock& b, const TranscriptRow& row,
                                                                  const TextPlan& plan) const {
    // The end block's row is out of range and gets nothing, like the kinds that are not running
    // text.
    if (!isRunningText(b.kind) || b.row >= rows_.size()) return std::nullopt;
    BlockMetrics::StyledPart part;
    part.text = TranscriptBlocks::styledPart(b, row, plan, query_.hasTerms() ? &query_ : nullptr);
    part.style = style();
    part.lineSpacing = lineSpacingOf(b.kind);
    return part;
}

QVariant TranscriptModel::data(const QModelIndex& index, int role) const {
    const TranscriptBlock* block = blocks_.at(index);
    if (!block) return {};
    const TranscriptBlock& b = *block;
    const std::size_t at = static_cast<std::size_t>(index.row());
    const bool isEnd = b.kind == BlockKind::End || b.row >= rows_.size();
    // A default row stands in for the end block, so the cases below can read its fields; those
    // that need a message test k.source or the block's kind.
    static const TranscriptRow noRow;
    const TranscriptRow& row = isEnd ? noRow : rows_[b.row];
    const TextPlan& plan = planOf(b.row);
    const auto& k = row.kind;
    // Null without terms, which lets the calls below choose plain text over marked text.
    const SearchQuery* highlight = query_.hasTerms() ? &query_ : nullptr;
    switch (role) {
        case KindRole: return QVariant::fromValue(b.kind);
        case RowIdRole: return qtv::str(row.id);
        case MessageIdRole: return qtv::str(row.messageId());
        case RoleRole: return isEnd ? QString() : qtv::str(rawValue(row.role));
        case DateRole: return qtv::dateTime(row.date);
        case TextRole:
            // Running text is written into its view's document from StyledRole.
            switch (b.kind) {
                case BlockKind::Code: {
                    // A wide line is laid out a window at a time (wideSlice).
                    if (TranscriptBlocks::wideLine(b, plan)) return QString();
                    const std::string_view code = TranscriptBlocks::source(b, row, plan);
                    if (highlight) return MarkdownParser::highlightedPlain(code, *highlight, style());
                    return InlineMarkdown::toRichText(StyledText::fromPlain(std::string(code)), style());
                }
                case BlockKind::Tag: return BlockMetrics::tagText(TranscriptBlocks::source(b, row, plan));
                // Shown as written, in plain text.
                case BlockKind::Thinking: return qtv::str(TranscriptBlocks::source(b, row, plan));
                case BlockKind::PromptAttachment:
                    if (!k.source || b.item >= k.message().blocks.size()) return QString();
                    return qtv::str(k.message().blocks[b.item].value);
                case BlockKind::Attachment:
                case BlockKind::Image: return k.source ? qtv::str(k.text()) : QString();
                default: return QString();
            }
        case StyledRole: {
            auto part = styledOf(b, row, plan);
            return part ? QVariant::fromValue(std::move(*part)) : QVariant();
        }
        case WideRole: return TranscriptBlocks::wideLine(b, plan) != nullptr;
        case ContentRole: {
            // Three states are told apart: a block that cannot have content, one without any, and
            // one with content that may be empty. The first two give an invalid value.
            const std::optional<std::string>* content = nullptr;
            if (b.kind == BlockKind::Attachment && k.source) content = &k.content();
            if (b.kind == BlockKind::PromptAttachment && k.source && b.item < k.message().blocks.size())
                content = &k.message().blocks[b.item].content;
            return content && *content ? QVariant(qtv::str(**content)) : QVariant();
        }
        case AutomatedLabelRole: {
            if (k.kase != Case::user || !k.source || !k.message().automated) return QString();
            const AutomatedOrigin& origin = *k.message().automated;
            return qtv::str(origin.label(qtv::str(SessionText::isolated(origin.name.value_or("")))));
        }
        case ToolNameRole:
        case ToolSummaryRole:
        case ToolHasOutputRole:
        case ToolIsErrorRole:
        case ToolImagesRole:
        case ToolHasImagesRole: {
            const auto steps = k.blocks();
            // Stays null for other kinds of blocks and for an item that is out of range or no
            // tool; the roles below then give their empty values.
            const ToolCall* call = b.kind == BlockKind::ToolCall && b.item < steps.size() && steps[b.item].isTool()
                                       ? &*steps[b.item].tool
                                       : nullptr;
            if (role == ToolNameRole) return call ? qtv::str(call->name) : QString();
            if (role == ToolSummaryRole) return call ? qtv::str(call->summary) : QString();
            if (role == ToolHasOutputRole) return call && call->output.has_value();
            if (role == ToolIsErrorRole) return call && call->isError;
            // Absent and empty differ: a call with an image list, even an empty one, opens on a click.
            if (role == ToolHasImagesRole) return call && call->images.has_value();
            return call && call->images ? qtv::strings(*call->images) : QStringList();
        }
        case SummaryRole:
            return k.kase == Case::activity ? qtv::str(Transcript::activitySummary(k.blocks())) : QString();
        case BlocksRole: return b.kind == BlockKind::Activity ? blocksOf(row) : QVariant(QVariantList());
        case ImagesRole: {
            QStringList names;
            if (b.kind == BlockKind::PromptImages && k.source)
                for (const auto& m : k.message().blocks)
                    if (m.isImage()) names << qtv::str(m.value);
            return names;
        }
        case LabelRole:
            if (b.kind != BlockKind::Code || !plan.markdown) return QString();
            return BlockMetrics::codeLabel((*plan.markdown)[b.item].language);
        case MarkerRole:
            if (b.kind != BlockKind::ListItem || !plan.markdown) return QString();
            return qtv::str((*plan.markdown)[b.item].marker);
        case IndentRole:
            if (b.kind != BlockKind::ListItem || !plan.markdown) return qreal(0);
            return BlockMetrics::listIndent((*plan.markdown)[b.item].indent);
        case RightToLeftRole:
            if (b.kind != BlockKind::ListItem || !plan.markdown) return false;
            return BlockMetrics::runsRightToLeft((*plan.markdown)[b.item].text);
        case FontRole:
            if (b.kind == BlockKind::PromptText) return geometry_.prompt;
            if (b.kind == BlockKind::Heading && plan.markdown)
                return BlockMetrics::headingFont(geometry_.reading, (*plan.markdown)[b.item].level);
            return geometry_.reading;
        case LineSpacingRole: return lineSpacingOf(b.kind);
        case TopPaddingRole:
            // A text cut into parts has its top space above the first part only, otherwise the
            // cuts would show as gaps.
            if (b.part > 0) return qreal(0);
            if (b.kind == BlockKind::Heading && plan.markdown)
                return BlockMetrics::headingTopPadding((*plan.markdown)[b.item].level);
            if (b.kind == BlockKind::Tag) return qreal(8);
            if (b.kind == BlockKind::Rule) return qreal(4);
            return qreal(0);
        case PartRole: return static_cast<int>(b.part);
        case PartsRole: return static_cast<int>(b.parts);
        case TableSliceRole: {
            if (b.kind != BlockKind::Table) return QVariant();
            BlockMetrics::TableSlice slice;
            slice.rows = TranscriptBlocks::tableRows(b, plan, highlight);
            const qreal size = BlockMetrics::tableSize(BlockMetrics::pixelSize(geometry_.reading));
            // A table without measured columns has no entry here and leaves the widths empty.
            if (auto it = plan.columnWidths.find(b.item); it != plan.columnWidths.end())
                for (qreal measured : it->second) slice.widths.push_back(BlockMetrics::columnWidth(measured, size));
            // Every band of a fat header row is the header's.
            slice.header = b.begin == 0;
            // Parts count from 0, so in a table of 3 parts the one numbered 2 closes it.
            slice.closes = b.part + 1 == b.parts;
            if (const auto* fat = TranscriptBlocks::fatRow(plan, b.item, b.begin)) {
                slice.wentOn = b.band > 0;
                slice.goesOn = b.band + 1 < fat->bands.size();
                // The last band holds what is left: a row of two full bands and 3 more lines gives
                // 3 for band 2. The inner minimum keeps the unsigned subtraction from going below
                // 0.
                slice.lines = static_cast<int>(
                    std::min(TranscriptBlocks::kBandLines,
                             fat->lines - std::min<std::size_t>(fat->lines, b.band * TranscriptBlocks::kBandLines)));
            }
            slice.size = size;
            slice.style = style();
            return QVariant::fromValue(std::move(slice));
        }
        // Neighbours are compared by row number, so the blocks of a row must stand together.
        case FirstOfRowRole: return at == 0 || blocks_[at - 1].row != b.row;
        case LastOfRowRole: return at + 1 >= blocks_.size() || blocks_[at + 1].row != b.row;
        case LastOfContentRole:
            // An action bar does not count as content, so the block before it is also the last.
            return at + 1 >= blocks_.size() || blocks_[at + 1].row != b.row || blocks_[at + 1].kind == BlockKind::ActionBar;
        case ItemRole: return static_cast<int>(b.item);
        case SpaceAboveRole: return TranscriptBlocks::spaceAbove(blocks_.all(), at);
        case SpaceBelowRole: return TranscriptBlocks::spaceBelow(blocks_.all(), at);
        case IsFavoriteRole: return !isEnd && isFavorite(row.id);
        case IsCollectedRole: return !isEnd && isCollected(row.id);
        case IsCurrentMatchRole: return !isEnd && static_cast<int>(b.row) == currentMatchRow();
        case MatchOffsetRole:
            // The row is tested first: finding the match's place may search a long text, which
            // must not be set off by blocks of other rows.
            if (static_cast<int>(b.row) != currentMatchRow() || (!isRunningText(b.kind) && b.kind != BlockKind::Code))
                return -1;
            return static_cast<int>(at) == currentMatchBlock() ? currentMatchOffset() : -1;
        case MatchSpanRole: {
            if (b.kind != BlockKind::Code || static_cast<int>(b.row) != currentMatchRow() ||
                static_cast<int>(at) != currentMatchBlock())
                return {};
            const auto& hit = currentHit();
            // A hit without an offset has no place in the line that could be measured.
            return hit && hit->offset >= 0 ? codeMatchSpan(b, row, plan, *hit) : QVariant();
        }
        case MatchColumnRole:
            if (b.kind != BlockKind::Table || !query_.hasTerms() || static_cast<int>(b.row) != currentMatchRow() ||
                static_cast<int>(at) != currentMatchBlock())
                return -1;
            return TranscriptBlocks::matchColumn(b, plan, query_);
        default: return {};
    }
}

// Views reach the roles by these names; a role without an entry here cannot be bound by name.
QHash<int, QByteArray> TranscriptModel::roleNames() const {
    return {
        {KindRole, "kind"},
        {RowIdRole, "rowId"},
        {MessageIdRole, "messageId"},
        {RoleRole, "role"},
        {DateRole, "date"},
        {TextRole, "text"},
        {StyledRole, "styled"},
        {WideRole, "wide"},
        {ContentRole, "content"},
        {AutomatedLabelRole, "automatedLabel"},
        {SummaryRole, "summary"},
        {ToolNameRole, "toolName"},
        {ToolSummaryRole, "toolSummary"},
        {ToolHasOutputRole, "toolHasOutput"},
        {ToolIsErrorRole, "toolIsError"},
        {ToolImagesRole, "toolImages"},
        {ToolHasImagesRole, "toolHasImages"},
        {BlocksRole, "blocks"},
        {ImagesRole, "images"},
        {LabelRole, "label"},
        {MarkerRole, "marker"},
        {IndentRole, "indent"},
        {RightToLeftRole, "rightToLeft"},
        {FontRole, "font"},
        {LineSpacingRole, "lineSpacing"},
        {TopPaddingRole, "topPadding"},
        {PartRole, "part"},
        {PartsRole, "parts"},
        {TableSliceRole, "tableSlice"},
        {FirstOfRowRole, "firstOfRow"},
        {LastOfRowRole, "lastOfRow"},
        {LastOfContentRole, "lastOfContent"},
        {ItemRole, "item"},
        {SpaceAboveRole, "spaceAbove"},
        {SpaceBelowRole, "spaceBelow"},
        {IsFavoriteRole, "isFavorite"},
        {IsCollectedRole, "isCollected"},
        {IsCurrentMatchRole, "isCurrentMatch"},
        {MatchOffsetRole, "matchOffset"},
        {MatchSpanRole, "matchSpan"},
        {MatchColumnRole, "matchColumn"},
    };
}

}  // namespace brinquell
