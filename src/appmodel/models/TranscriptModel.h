#pragma once

#include <QFont>
#include <QLocale>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "markdown/BlockMetrics.h"
#include "markdown/MarkdownText.h"
#include "model/ChatRecords.h"
#include "model/SearchQuery.h"
#include "model/Transcript.h"
#include "models/RecordListModel.h"
#include "stores/RowViewState.h"
#include "stores/WorkQueue.h"
#include "transcript/TranscriptBlocks.h"

namespace brinquell {

class AppState;

// The shown conversation as the transcript's list shows it, and the conversation view's search
// state: which transcript rows match the library's query and which match is current.
//
// The list's rows are display blocks (TranscriptBlock): a prompt's text parts, image strip and
// attachments, each block of an answer's Markdown (a long paragraph or code block in parts, a big
// table in slices of rows), a tool group, an answer's attachment or image, the action bar under
// each message row, and the end of the transcript. Every block of the conversation is a row as
// soon as it is read, so the list's end is the true end; a block's text is styled when the list
// asks for it. Blocks refer to the transcript rows (TranscriptRow: a prompt, one text block of an
// answer, a run of tool calls...) they belong to, which refer to the messages of the conversation
// the model holds (no copies of their text). Stars, collection marks and search matches belong
// to transcript rows; every block of a row carries them as roles.
//
// A newer value of the same conversation (a live session that grew) is applied in place: the
// blocks of the rows that stayed keep their items, the rest is replaced. Only the first fill is a
// reset. Reading a long text (Markdown blocks, tables measured, long lines cut where they wrap)
// happens off the main thread; until it is done the list shows the value before.
class TranscriptModel : public brinquell::ListModelBase {
    Q_OBJECT
    Q_PROPERTY(int matchCount READ matchCount NOTIFY matchesChanged)
    Q_PROPERTY(int matchIndex READ matchIndex NOTIFY matchIndexChanged)
    Q_PROPERTY(int currentMatchRow READ currentMatchRow NOTIFY currentMatchChanged)
    Q_PROPERTY(bool currentMatchIsActivity READ currentMatchIsActivity NOTIFY currentMatchChanged)
    Q_PROPERTY(bool queryHasTerms READ queryHasTerms NOTIFY queryChanged)
    // The query the matches are for (not the one still being matched): the rows mark its terms,
    // so that the marks and "k von n" change together.
    Q_PROPERTY(QString appliedQuery READ appliedQuery NOTIFY queryChanged FINAL)
    Q_PROPERTY(QString matchText READ matchText NOTIFY matchTextChanged)
    Q_PROPERTY(QString title READ title NOTIFY conversationChanged)
    Q_PROPERTY(QString metaLine READ metaLine NOTIFY conversationChanged)
    Q_PROPERTY(int ownPromptCount READ ownPromptCount NOTIFY conversationChanged)
    // The colours and the code font of the styled text; the defaults without one.
    Q_PROPERTY(brinquell::MarkdownText* inlineStyle READ inlineStyle WRITE setInlineStyle NOTIFY inlineStyleChanged FINAL)
    // The theme's fonts of an answer's running text (which follows the reading settings) and of a
    // prompt, and the reading column's width: where long lines wrap, so where they are cut.
    Q_PROPERTY(QFont readingFont READ readingFont WRITE setReadingFont NOTIFY geometryChanged FINAL)
    Q_PROPERTY(QFont promptFont READ promptFont WRITE setPromptFont NOTIFY geometryChanged FINAL)
    Q_PROPERTY(qreal columnWidth READ columnWidth WRITE setColumnWidth NOTIFY geometryChanged FINAL)
    // The theme's font of fenced code: where a wide code line's columns stand.
    Q_PROPERTY(QFont codeFont READ codeFont WRITE setCodeFont NOTIFY geometryChanged FINAL)
    Q_PROPERTY(QFont thinkingFont READ thinkingFont WRITE setThinkingFont NOTIFY geometryChanged FINAL)
    // Where the rows' open state lives: a tool group opened there has its steps (its thinking
    // texts when showThinking, its tool calls) as blocks of their own after it; closing it takes
    // them out again. Both are targeted changes of the group's rows.
    Q_PROPERTY(brinquell::RowViewState* rowState READ rowState WRITE setRowState NOTIFY rowStateChanged FINAL)
    Q_PROPERTY(bool showThinking READ showThinking WRITE setShowThinking NOTIFY showThinkingChanged FINAL)

public:
    using BlockKind = brinquell::BlockKind;

    enum Role {
        KindRole = Qt::UserRole + 1,  // BlockKind
        RowIdRole,                    // the transcript row's id
        MessageIdRole,
        RoleRole,  // "user" or "assistant"
        DateRole,
        TextRole,            // code: styled rich text with the search's marks; a tag line's text,
                             // a thinking text; an attachment's or image's name (running text and
                             // a prompt's text: StyledRole)
        StyledRole,          // running text and a prompt's text: the same as a BlockMetrics::StyledPart,
                             // written into its view's document as it is (no rich text to parse)
        WideRole,            // code: the part is one line too long to lay out whole, shown a
                             // window at a time (wideSlice); its text is then empty
        ContentRole,         // an attachment's content, absent without one
        AutomatedLabelRole,  // a prompt's origin when no person typed it; empty otherwise
        SummaryRole,         // a tool group's line
        ToolNameRole,        // a tool call of an opened group: its name, summary, whether it has
        ToolSummaryRole,     // an output, whether it failed, its images and whether it has an
        ToolHasOutputRole,   // image list (even an empty one)
        ToolIsErrorRole,
        ToolImagesRole,
        ToolHasImagesRole,
        BlocksRole,       // a tool group's thinking and tool blocks (list of maps; no thinking texts)
        ImagesRole,       // a prompt's image strip: the stored names
        LabelRole,        // code: the language, or "code"
        MarkerRole,       // list item: "•" or "12." (shown on its first part only)
        IndentRole,       // list item: how far it stands in, in logical pixels
        RightToLeftRole,  // list item: its text runs from the right, so the marker stands there
        FontRole,         // running text: the font it is set in
        LineSpacingRole,  // running text: the extra space between its lines, also left under the last
        TopPaddingRole,   // heading, tag line, rule: the room above it
        PartRole,         // which part of a long text, or slice of a table; 0 for a block in one piece
        PartsRole,
        TableSliceRole,      // table: the slice as a BlockMetrics::TableSlice
        FirstOfRowRole,      // the block opens its transcript row (a prompt's bubble starts here)
        LastOfRowRole,       // the block closes its transcript row
        LastOfContentRole,   // the row's content ends with the block (its action bar follows): a
                             // prompt's bubble closes here
        ItemRole,            // which text of its row the block shows (a prompt's block, an answer's
                             // Markdown block): the key of what a code block or table keeps
        SpaceAboveRole,      // the room above the block inside its row
        SpaceBelowRole,      // the room below it (to the next row)
        IsFavoriteRole,      // the transcript row is starred
        IsCollectedRole,     // it is in the active collection
        IsCurrentMatchRole,  // it is the current match
        MatchOffsetRole,     // the block shows the current match's first term: where it starts in
                             // its text (UTF-16), so that its line can be put in view; -1 otherwise
        MatchSpanRole,       // code: the block shows the current match's first term: where it stands
                             // in its line, from the line's start, in logical pixels (QPointF: left,
                             // right), so that the code area scrolls it into view; absent otherwise
        MatchColumnRole,     // a table slice that shows the current match's first term: the column
                             // of the first cell that holds it, so that the table scrolls to it; -1 otherwise
    };
    Q_ENUM(Role)

    // A text of all the conversation's texts up to this many bytes is read on the spot: it costs
    // less than a trip to a worker thread.
    static constexpr std::size_t kReadAtOnceBytes = 64 * 1024;

    explicit TranscriptModel(QObject* parent = nullptr);
    ~TranscriptModel() override;

    // The conversation to show. The first value fills the model; a later one is applied as
    // changes and recomputes the matches, keeping the current match on its row when it still
    // matches. A long value is read off the main thread: conversation() stays the value shown
    // until it is in.
    void setConversation(std::shared_ptr<const Conversation> conversation);
    const std::shared_ptr<const Conversation>& conversation() const { return conversation_; }
    // The transcript rows of the value shown, and the list's blocks.
    const std::vector<TranscriptRow>& rows() const { return rows_; }
    const std::vector<TranscriptBlock>& blocks() const { return blocks_.all(); }
    // The first block of a transcript row; the end block for the row past the last.
    int firstBlockOf(int row) const;
    // A message row's text as written: a prompt's text blocks joined by a blank line, one text
    // block of an answer; empty for the other rows.
    QString rowText(int row) const;
    // Whether a value handed in is still being read.
    bool isReading() const { return reading_; }
    // Whether blocks are still to change by work off the main thread: a value being read, or long
    // texts being cut anew for another width.
    bool isSettling() const { return reading_ || cutting_ > 0; }

    // The library's query. Its rows are matched off the main thread; when the result arrives
    // (a queued call) the matches are renewed with the first one current, then queryChanged
    // tells (the view jumps to the first match). Until then the earlier query's matches stay.
    // A newer query drops an older one's result; a live update meanwhile matches the query
    // anew. A query without terms empties the matches at once and leaves matchIndex as it was.
    void setQuery(const QString& query);
    // Whether a query's rows are still being matched.
    bool isMatching() const { return pendingQuery_.has_value(); }
    bool queryHasTerms() const { return query_.hasTerms(); }
    QString appliedQuery() const { return query_.hasTerms() ? appliedQuery_ : QString(); }

    // Which rows are starred, and which are in the active collection (`whole`: the conversation
    // is collected whole, so every row is). Only the blocks whose mark changes report it, through
    // dataChanged of that one role.
    void setFavoriteIds(std::unordered_set<std::string> ids);
    void setCollectedRows(bool whole, std::unordered_set<std::string> ids);
    bool isFavorite(const std::string& rowId) const { return favorites_.count(rowId) > 0; }
    bool isCollected(const std::string& rowId) const { return collectedWhole_ || collected_.count(rowId) > 0; }

    // The output of the tool call at `block` of the activity row `rowId`; empty when there is
    // none. The blocks role leaves outputs out (a call's output is read only when it is opened).
    Q_INVOKABLE QString toolOutput(const QString& rowId, int block) const;
    // The whole code of the code block `block` shows a part of, for its copy button.
    Q_INVOKABLE QString codeText(int block) const;

    // What of the wide code line at `block` is laid out to show [from, to] (logical pixels from
    // the line's start): its styled text with the search's marks, the window it is, and the
    // line's whole width. The window reaches a view's width past either side. Empty for any
    // other block.
    struct WideSlice {
        QString text;
        CodeLines::Window window;
        double lineWidth = 0;
    };
    WideSlice wideSlice(int block, double from, double to) const;

    // The ids of the matching rows, in row order.
    std::vector<std::string> matches() const;
    int matchCount() const { return static_cast<int>(matchRows_.size()); }
    int matchIndex() const { return matchIndex_; }
    // The current match's row id; nothing when matchIndex lies outside the matches.
    std::optional<std::string> currentMatch() const;
    int currentMatchRow() const;
    // The block that shows the current match's first term (the row's first block when none
    // shows it as text), and where the term starts in its text (-1: the block as a whole). In a
    // long row they are found off the main thread: the row's first block and -1 until
    // currentMatchPlaced.
    int currentMatchBlock() const;
    int currentMatchOffset() const;
    // Tool rows must be switched on before the current match can be shown.
    bool currentMatchIsActivity() const;
    // "k von n", or "Keine Treffer" without matches.
    QString matchText() const;

    // Moves the current match by `delta` with wrap-around; nothing without matches.
    Q_INVOKABLE void step(int delta);

    // Tests only: hands the matching and reading jobs to `dispatch` instead of the thread pool.
    void setMatchDispatchForTesting(WorkQueue::Dispatch dispatch) { work_->setDispatchForTesting(std::move(dispatch)); }
    void setReadDispatchForTesting(WorkQueue::Dispatch dispatch) { reads_->setDispatchForTesting(std::move(dispatch)); }

    // The row a scroll target names: the row with that id, else the first row of the message
    // with that id; -1 when it names no row.
    Q_INVOKABLE int rowForTarget(const QString& target) const;
    // Acts on the state's scroll target: returns its row and clears the target; when it names
    // no row (or there is none) returns -1 and leaves the target set.
    Q_INVOKABLE int takeScrollTarget(brinquell::AppState* state) const;

    QString title() const;
    QString metaLine() const;
    int ownPromptCount() const { return ownPrompts_; }

    MarkdownText* inlineStyle() const { return inlineStyle_; }
    void setInlineStyle(MarkdownText* style);
    QFont readingFont() const { return geometry_.reading; }
    void setReadingFont(const QFont& font);
    QFont promptFont() const { return geometry_.prompt; }
    void setPromptFont(const QFont& font);
    qreal columnWidth() const { return geometry_.column; }
    void setColumnWidth(qreal width);
    QFont codeFont() const { return geometry_.code; }
    void setCodeFont(const QFont& font);
    QFont thinkingFont() const { return geometry_.thinking; }
    void setThinkingFont(const QFont& font);
    RowViewState* rowState() const;
    void setRowState(RowViewState* state);
    bool showThinking() const { return openings_.thinking; }
    void setShowThinking(bool show);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return blocks_.rowCount(parent); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void conversationChanged();
    // After every setQuery, with the matches already renewed; a live update does not send it.
    void queryChanged();
    void matchesChanged();
    void matchIndexChanged();
    void currentMatchChanged();
    // The current match's block and offset are known now: in a long row they are found off the
    // main thread, after currentMatchChanged.
    void currentMatchPlaced();
    void matchTextChanged();
    void inlineStyleChanged();
    void geometryChanged();
    void rowStateChanged();
    void showThinkingChanged();
    // A value handed in is about to replace the one shown (its rows are read), and has.
    void aboutToGrow();
    void grew();

private:
    // What a reading of the rows from `firstRow` on hands back.
    struct Reading {
        std::shared_ptr<const Conversation> conversation;
        std::size_t firstMessage = 0;
        // The messages before firstMessage are the very ones of the value shown: the rows that
        // stay need not be pointed at the new value.
        bool sameBefore = false;
        TranscriptGeometry geometry;                           // where its long texts were cut
        TranscriptBlocks::Openings openings;                   // the groups open as it was read
        std::vector<TranscriptRow> rows;                       // from the first changed message on
        std::vector<std::shared_ptr<const TextPlan>> plans;    // one per row
        // The rows' blocks, their row numbers counted from the first read row, and where each
        // row's first block is among them.
        std::vector<TranscriptBlock> blocks;
        std::vector<std::uint32_t> starts;
    };
    Reading read(std::shared_ptr<const Conversation> conversation, std::size_t firstMessage, bool sameBefore,
                 const TranscriptGeometry& geometry, const TranscriptBlocks::Openings& openings,
                 const CancelToken& cancel) const;
    void apply(Reading reading);
    // Cuts the long texts of the rows [first, last) anew at the geometry as it stands, off the
    // main thread.
    void recutLongTexts(std::size_t first, std::size_t last);
    void replaceBlocksOf(std::size_t row, std::shared_ptr<const TextPlan> plan);
    // The blocks of a row laid anew (a group opened or closed): the ones that line up change in
    // place, the rest come or go as one range.
    bool relayRow(std::size_t row);
    // A key of the row state changed: a group opened or closed (an empty key: all of them).
    void openingChanged(const QString& key);
    TranscriptGeometry geometry() const;

    int rowOfId(const std::string& id) const;
    // `before`: the id that was current before the change.
    // Rows from `fromRow` on are matched anew; the earlier ones keep their result.
    void updateMatches(bool keepIndex, const std::optional<std::string>& before, std::size_t fromRow);
    // Posts the matching of the pending query against the rows as they stand.
    void startMatching();
    // A matching job's result: the flags of every row, for the pending query of `generation`.
    void matchesArrived(quint64 generation, std::vector<std::uint8_t> flags);
    void setMatchIndex(int index);
    // Tells the blocks of the rows that stop and start being the current match.
    void refreshCurrentMatchRow(const std::optional<std::string>& before);
    // Every block of the rows [first, last): `roles` changed.
    void rowsChanged(std::size_t first, std::size_t last, const QList<int>& roles);
    // Emits dataChanged(role) for the blocks of the rows where `was` and `is` differ.
    template <typename Was, typename Is>
    void markChanged(int role, Was was, Is is);
    QVariant blocksOf(const TranscriptRow& row) const;
    // A running text block's styled text with the search's marks, colours and line spacing;
    // nothing for the other kinds.
    std::optional<BlockMetrics::StyledPart> styledOf(const TranscriptBlock& b, const TranscriptRow& row,
                                                     const TextPlan& plan) const;
    RichTextStyle style() const;
    // Where the current match stands in its code line (MatchSpanRole).
    QVariant codeMatchSpan(const TranscriptBlock& b, const TranscriptRow& row, const TextPlan& plan,
                           const TranscriptBlocks::Hit& hit) const;
    const TextPlan& planOf(std::size_t row) const;
    std::size_t rowEnd(std::size_t row) const;  // one past its last block
    // The current match's block and offset, found when asked.
    // In a long row it is found off the main thread: nothing until currentMatchPlaced.
    const std::optional<TranscriptBlocks::Hit>& currentHit() const;
    void forgetHit();
    void hitArrived(quint64 generation, std::optional<TranscriptBlocks::Hit> hit);

    RecordRows<TranscriptBlock> blocks_;
    std::vector<TranscriptRow> rows_;
    std::vector<std::shared_ptr<const TextPlan>> plans_;
    std::vector<std::uint32_t> rowStart_;  // the first block of each row

    std::shared_ptr<const Conversation> conversation_;
    TranscriptGeometry geometry_;
    TranscriptBlocks::Openings openings_;
    QPointer<RowViewState> rowState_;
    QMetaObject::Connection rowStateConnection_;
    QPointer<MarkdownText> inlineStyle_;
    QMetaObject::Connection styleConnection_;
    // A value is being read off the main thread. One reading at a time: a newer value waits
    // (`waiting_`; a still newer one takes its place) and is read, from where the shown one
    // ends, once the reading in flight is applied. So a reading costs what grew since the last,
    // however far the readings have fallen behind, and none is thrown away.
    bool reading_ = false;
    // Cuttings of long texts posted whose result is not applied (or dropped) yet.
    int cutting_ = 0;
    std::shared_ptr<const Conversation> waiting_;
    bool hasWaiting_ = false;
    CancelToken readCancel_;
    CancelToken cutCancel_;  // the cutting anew of every row in flight

    SearchQuery query_;  // the query the matches are for
    QString appliedQuery_;  // its text
    std::optional<QString> pendingText_;  // the text of pendingQuery_
    std::optional<SearchQuery> pendingQuery_;  // set, and its rows being matched
    quint64 generation_ = 0;  // counts the matchings started; only the latest one's result applies
    CancelToken cancel_;      // the matching in flight
    std::vector<int> matchRows_;  // row positions, ascending
    static constexpr std::uint8_t kAllTerms = 1, kSomeTerm = 2;
    std::vector<std::uint8_t> matchFlags_;  // per row, for the query as it stands
    int matchIndex_ = 0;
    mutable std::optional<std::optional<TranscriptBlocks::Hit>> hit_;  // of the current match, once found
    // The current match's hit is being found off the main thread (a long row); only the job of
    // the latest generation hands its result in.
    mutable bool hitPending_ = false;
    quint64 hitGeneration_ = 0;
    int ownPrompts_ = 0;
    std::unordered_set<std::string> favorites_;
    std::unordered_set<std::string> collected_;
    bool collectedWhole_ = false;
    // The blocks role of the tool groups seen last, by row id, the most recent first: a group
    // scrolled back into view is not converted again. Bounded: a long session read to its end
    // does not keep every group twice.
    static constexpr std::size_t kBlockCacheRows = 256;
    mutable std::list<std::pair<std::string, QVariant>> blockCache_;
    mutable std::unordered_map<std::string, decltype(blockCache_)::iterator> blockCacheIndex_;
    // Last: destroyed first, waiting for the jobs in flight while the members above still live.
    std::unique_ptr<WorkQueue> reads_;
    std::unique_ptr<WorkQueue> work_;
};

}  // namespace brinquell
