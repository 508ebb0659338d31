#pragma once

#include <QFont>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

#include "foundation/ThreadPool.h"
#include "markdown/BlockKind.h"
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

// The blocks of one Markdown text as rows for a view outside the transcript: what a favourite
// card or a handover preview stacks. Reading and styling run on a worker thread; the styled
// blocks are kept in a cache, so a card that comes back into view has them at once. A long
// text's blocks arrive in slices, one slice per turn of the event loop (a slice is counted in
// blocks and characters). Row identity is the block's position: a growing text changes its last
// block and adds new ones, and the rows before stay untouched. A text that does not continue the
// shown one hides the shown blocks at once (many leave a slice per turn, the leaving role set,
// before the new ones). A long running text or code block is several rows, one per part.
//
// While `deferred` is set (QML sets it while it makes the view and sets its properties) nothing
// is styled; the text is styled once when it is cleared.
class MarkdownBlockModel : public brinquell::ListModelBase {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The search whose terms are marked; empty for none.
    Q_PROPERTY(QString highlight READ highlight WRITE setHighlight NOTIFY highlightChanged)
    // The font of running text (the theme's); headings and tables derive theirs from it.
    Q_PROPERTY(QFont readingFont READ readingFont WRITE setReadingFont NOTIFY readingFontChanged)
    // The colours and the code font of the rich text; the defaults without one.
    Q_PROPERTY(brinquell::MarkdownText* inlineStyle READ inlineStyle WRITE setInlineStyle NOTIFY inlineStyleChanged)
    // Every block of the current text, search and style is in the list.
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1,  // BlockKind
        StyledTextRole,
        PlainTextRole,
        LabelRole,
        MarkerRole,
        IndentRole,       // logical pixels from the leading edge
        FontRole,         // running text: the font it is set in
        TopPaddingRole,   // logical pixels
        PartRole,         // a long text or a big table in parts: this one's position,
        PartsRole,        // and how many there are (1 for a block in one piece)
        RightToLeftRole,  // list item: its text runs from the right, so the marker stands there
        TableSliceRole,   // table: this slice of rows as a BlockMetrics::TableSlice, for TableSliceWriter
        LineSpacingRole,  // the extra space between the lines of the styled text, which the
                          // text also leaves under its last line
        LeavingRole,      // a block of the former text on its way out: shown as nothing
    };

    // Blocks put into the list per turn of the event loop: at most this many, and fewer once
    // their text reaches kSliceChars (at least one block; a table slice counts as its cells), so
    // that a turn of long code blocks lays out no more than one of short paragraphs.
    static constexpr int kSliceBlocks = 16;
    static constexpr int kSliceChars = 2000;

    explicit MarkdownBlockModel(QObject* parent = nullptr);
    ~MarkdownBlockModel() override;

    QString text() const { return text_; }
    void setText(const QString& text);
    QString highlight() const { return highlight_; }
    void setHighlight(const QString& highlight);
    QFont readingFont() const { return readingFont_; }
    void setReadingFont(const QFont& font);
    MarkdownText* inlineStyle() const { return inlineStyle_; }
    void setInlineStyle(MarkdownText* style);
    bool ready() const { return ready_; }
    // Holds the styling while a view sets the properties one by one; clearing it styles once.
    void setDeferred(bool deferred);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return rows_.rowCount(parent); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void textChanged();
    void highlightChanged();
    void readingFontChanged();
    void inlineStyleChanged();
    void readyChanged();

private:
    RecordRows<MarkdownBlockRow> rows_{*this, [](const MarkdownBlockRow& row) { return std::to_string(row.position); }};

    // Styles the current text; `dropShown` empties the list until the result is there.
    void restyle(bool dropShown);
    void arrive(quint64 generation, StyledMarkdown::Blocks blocks);
    void applySlice(quint64 generation);
    void setReady(bool ready);
    std::vector<int> columnWidths(const StyledBlock& block) const;

    QString text_;
    QString highlight_;
    QFont readingFont_;
    QPointer<MarkdownText> inlineStyle_;
    QMetaObject::Connection styleConnection_;
    bool ready_ = true;
    bool deferred_ = false;
    bool dropWhenResumed_ = false;  // a text that does not continue the shown one came while deferred

    quint64 generation_ = 0;
    CancelToken cancel_;              // of the styling in flight
    StyledMarkdown::Blocks target_;   // what the list is growing towards
    std::size_t synced_ = 0;          // rows of target_ the list already holds
    std::size_t fresh_ = 0;           // rows of the current text, before those that leave
    std::unique_ptr<WorkQueue> work_; // last: its destructor waits for the styling in flight
};

}  // namespace brinquell
