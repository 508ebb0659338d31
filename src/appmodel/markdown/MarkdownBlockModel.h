#pragma once

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

#include "foundation/ThreadPool.h"
#include "markdown/MarkdownText.h"
#include "markdown/StyledMarkdown.h"
#include "models/RecordListModel.h"

namespace brinquell {

class WorkQueue;

// One row of the list: a styled block and its position, which is its identity.
struct MarkdownBlockRow {
    int position = 0;
    StyledBlock block;
    // A block of the former text on its way out: hidden, and gone within a few turns.
    bool leaving = false;
    bool operator==(const MarkdownBlockRow&) const = default;
};

// The blocks of one Markdown text as rows for a view: what the Markdown view of an answer, a
// favourite card or a handover preview stacks. Reading and styling run on a worker thread, so a
// pasted log of several hundred kilobytes never holds up the window; the styled blocks are kept
// in a cache, so a row that comes back into view has them at once. A long text's blocks arrive
// in slices, one slice per turn of the event loop. Row identity is the block's position: a
// growing answer changes its last block and adds new ones, and the rows before stay untouched.
// A text that does not continue the shown one hides the shown blocks at once (many leave a
// slice per turn, the leaving role set, before the new ones). A long paragraph or
// code block (a pasted log) is several rows, one per part, each with the block's whole text.
class MarkdownBlockModel : public brinquell::ListModelBase {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The search whose terms are marked; empty for none.
    Q_PROPERTY(QString highlight READ highlight WRITE setHighlight NOTIFY highlightChanged)
    // The size of running text; headings and tables derive theirs from it (the textSize role).
    Q_PROPERTY(qreal fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    // The colours and the code font of the rich text; the defaults without one.
    Q_PROPERTY(brinquell::MarkdownText* inlineStyle READ inlineStyle WRITE setInlineStyle NOTIFY inlineStyleChanged)
    // The text has no block structure (a prompt): inline syntax only, its line breaks kept, in
    // paragraph parts. A short one is styled at once, so that its row has its height when made.
    Q_PROPERTY(bool inlineOnly READ inlineOnly WRITE setInlineOnly NOTIFY inlineOnlyChanged)
    // Every block of the current text, search and style is in the list.
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)

public:
    // In the reader's order. Upper case: QML reaches enumerators only by capitalised names.
    enum class Kind { Heading, Paragraph, Code, ListItem, Quote, Table, Rule, Tag };
    Q_ENUM(Kind)

    enum Role {
        KindRole = Qt::UserRole + 1,
        LevelRole,
        StyledTextRole,
        PlainTextRole,
        LabelRole,
        MarkerRole,
        IndentRole,      // points from the leading edge
        TextSizeRole,    // points
        TopPaddingRole,  // points
        CellsRole,       // table: a list of rows, each a list of rich text cells
        ColumnCountRole,
        PartRole,        // a long paragraph or code block in parts: this one's position,
        PartsRole,       // and how many there are (1 for a block in one piece)
        CellTextsRole,   // table: every cell, row after row, for a grid of columnCount columns
        RightToLeftRole, // list item: its text runs from the right, so the marker stands there
        ColumnWidthsRole,  // table: each column's width at the table's size, padding included
        TableWidthRole,    // table: the sum of them
        TableSliceRole,    // table: this slice of rows as a BlockMetrics::TableSlice, for TableSliceText
        HeaderEndRole,     // table, first slice: the text position where its second row starts
        LineSpacingRole,   // the extra space between the lines of the styled text, which the
                           // text also leaves under its last line
        LeavingRole,       // a block of the former text on its way out: shown as nothing
    };

    // Blocks put into the list per turn of the event loop: at most this many, and fewer once
    // their text reaches kSliceChars (at least one block), so that a turn of long code blocks
    // lays out no more than one of short paragraphs.
    static constexpr int kSliceBlocks = 16;
    static constexpr int kSliceChars = 2000;
    // What all block models of a thread may spend on slices in one turn of its event loop, the
    // views' work on them included. The first slice of a text found in the cache runs at once (a
    // row that is made or reused has its height at once); every other slice waits for the next
    // turn once this much went into slices, so that however many rows are built at once a turn
    // stays short.
    static constexpr int kTurnBudgetMs = 8;
    // An inline text up to this many bytes is styled on the calling thread.
    static constexpr int kInlineAtOnceBytes = 4096;

    explicit MarkdownBlockModel(QObject* parent = nullptr);
    ~MarkdownBlockModel() override;

    QString text() const { return text_; }
    void setText(const QString& text);
    QString highlight() const { return highlight_; }
    void setHighlight(const QString& highlight);
    qreal fontSize() const { return fontSize_; }
    void setFontSize(qreal size);
    MarkdownText* inlineStyle() const { return inlineStyle_; }
    void setInlineStyle(MarkdownText* style);
    bool ready() const { return ready_; }
    bool inlineOnly() const { return inlineOnly_; }
    void setInlineOnly(bool inlineOnly);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return rows_.rowCount(parent); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void textChanged();
    void highlightChanged();
    void fontSizeChanged();
    void inlineStyleChanged();
    void readyChanged();
    void inlineOnlyChanged();

private:
    RecordRows<MarkdownBlockRow> rows_{*this, [](const MarkdownBlockRow& row) { return std::to_string(row.position); }};

    // Styles the current text; `dropShown` empties the list until the result is there.
    void restyle(bool dropShown);
    // `later`: styled on a worker, so nothing waits for it in this turn (the text was not in the
    // cache): even its first slice keeps to the turn's budget.
    void arrive(quint64 generation, StyledMarkdown::Blocks blocks, bool later = false);
    // `continued`: a later slice of the same text, which waits while the turn's budget is spent.
    void applySlice(quint64 generation, bool continued = false);
    void setReady(bool ready);
    std::vector<int> columnWidths(const StyledBlock& block) const;

    QString text_;
    QString highlight_;
    qreal fontSize_ = 15.5;
    QPointer<MarkdownText> inlineStyle_;
    QMetaObject::Connection styleConnection_;
    bool ready_ = true;
    bool inlineOnly_ = false;

    quint64 generation_ = 0;
    CancelToken cancel_;              // of the styling in flight
    StyledMarkdown::Blocks target_;   // what the list is growing towards
    std::size_t synced_ = 0;          // rows of target_ the list already holds
    std::size_t fresh_ = 0;           // rows of the current text, before those that leave
    std::unique_ptr<WorkQueue> work_; // last: its destructor waits for the styling in flight
};

}  // namespace brinquell
