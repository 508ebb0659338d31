#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <memory>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/ChatRecords.h"
#include "model/SearchQuery.h"
#include "model/Transcript.h"
#include "models/RecordListModel.h"
#include "stores/WorkQueue.h"

namespace brinquell {

class AppState;

// The rows of the shown conversation, and the conversation view's search state: which rows
// match the library's query and which match is current. The rows refer to the messages of the
// conversation the model holds (no copies of their text).
//
// A newer value of the same conversation (a live session that grew) is applied in place: rows
// that stayed keep their items, changed rows send dataChanged, new rows are inserted. Only the
// first fill is a reset.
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

public:
    // Upper case: QML reaches enumerators only by capitalised names.
    enum class Kind { User, AssistantText, Activity, Attachment, Image };
    Q_ENUM(Kind)

    enum Role {
        IdRole = Qt::UserRole + 1,
        MessageIdRole,
        KindRole,
        RoleRole,
        DateRole,
        TextRole,
        ContentRole,
        AutomatedLabelRole,
        SummaryRole,
        BlocksRole,
        IsLastOfMessageRole,
        IsCurrentMatchRole,
        RowIdRole,        // the row's id, as "id" (which a QML delegate cannot name as a property)
        IsFavoriteRole,   // the row is starred
        IsCollectedRole,  // the row is in the active collection
    };
    Q_ENUM(Role)

    explicit TranscriptModel(QObject* parent = nullptr);
    ~TranscriptModel() override;

    // The conversation to show. The first value fills the model; a later one is applied as
    // changes and recomputes the matches, keeping the current match on its row when it still
    // matches.
    void setConversation(std::shared_ptr<const Conversation> conversation);
    const std::shared_ptr<const Conversation>& conversation() const { return conversation_; }
    const std::vector<TranscriptRow>& rows() const { return rows_.all(); }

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
    // is collected whole, so every row is). Only the rows whose mark changes report it, through
    // dataChanged of that one role.
    void setFavoriteIds(std::unordered_set<std::string> ids);
    void setCollectedRows(bool whole, std::unordered_set<std::string> ids);
    bool isFavorite(const std::string& rowId) const { return favorites_.count(rowId) > 0; }
    bool isCollected(const std::string& rowId) const { return collectedWhole_ || collected_.count(rowId) > 0; }

    // The output of the tool call at `block` of the activity row `rowId`; empty when there is
    // none. The blocks role leaves outputs out (a call's output is read only when it is opened).
    Q_INVOKABLE QString toolOutput(const QString& rowId, int block) const;

    // The ids of the matching rows, in row order.
    std::vector<std::string> matches() const;
    int matchCount() const { return static_cast<int>(matchRows_.size()); }
    int matchIndex() const { return matchIndex_; }
    // The current match's row id; nothing when matchIndex lies outside the matches.
    std::optional<std::string> currentMatch() const;
    int currentMatchRow() const;
    // Tool rows must be switched on before the current match can be shown.
    bool currentMatchIsActivity() const;
    // "k von n", or "Keine Treffer" without matches.
    QString matchText() const;

    // Moves the current match by `delta` with wrap-around; nothing without matches.
    Q_INVOKABLE void step(int delta);

    // Tests only: hands the matching jobs to `dispatch` instead of the thread pool.
    void setMatchDispatchForTesting(WorkQueue::Dispatch dispatch) { work_->setDispatchForTesting(std::move(dispatch)); }

    // The row a scroll target names: the row with that id, else the first row of the message
    // with that id; -1 when it names no row.
    Q_INVOKABLE int rowForTarget(const QString& target) const;
    // Acts on the state's scroll target: returns its row and clears the target; when it names
    // no row (or there is none) returns -1 and leaves the target set.
    Q_INVOKABLE int takeScrollTarget(brinquell::AppState* state) const;

    QString title() const;
    QString metaLine() const;
    int ownPromptCount() const { return ownPrompts_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return rows_.rowCount(parent); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void conversationChanged();
    // After every setQuery, with the matches already renewed; a live update does not send it.
    void queryChanged();
    void matchesChanged();
    void matchIndexChanged();
    void currentMatchChanged();
    void matchTextChanged();

private:
    RecordRows<TranscriptRow> rows_{*this, [](const TranscriptRow& row) { return row.id; }};
    int rowOfId(const std::string& id) const;
    // `before`: the id that was current before the change.
    // Rows from `fromRow` on are matched anew; the earlier ones keep their result.
    void updateMatches(bool keepIndex, const std::optional<std::string>& before, std::size_t fromRow);
    // Posts the matching of the pending query against the rows as they stand.
    void startMatching();
    // A matching job's result: the flags of every row, for the pending query of `generation`.
    void matchesArrived(quint64 generation, std::vector<std::uint8_t> flags);
    void setMatchIndex(int index);
    // Tells the rows that stop and start being the current match.
    void refreshCurrentMatchRow(const std::optional<std::string>& before);

    // Emits dataChanged(role) for the rows where `was` and `is` differ, in runs of rows.
    template <typename Was, typename Is>
    void markChanged(int role, Was was, Is is);
    QVariant blocksOf(const TranscriptRow& row) const;

    std::shared_ptr<const Conversation> conversation_;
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
    int ownPrompts_ = 0;
    std::unordered_set<std::string> favorites_;
    std::unordered_set<std::string> collected_;
    bool collectedWhole_ = false;
    // The blocks role of the rows seen last, by row id, the most recent first: a row scrolled
    // back into view is not converted again. Bounded: a long session read to its end does not
    // keep every row twice.
    static constexpr std::size_t kBlockCacheRows = 256;
    mutable std::list<std::pair<std::string, QVariant>> blockCache_;
    mutable std::unordered_map<std::string, decltype(blockCache_)::iterator> blockCacheIndex_;
    // Last: destroyed first, waiting for the job in flight while the members above still live.
    std::unique_ptr<WorkQueue> work_;
};

}  // namespace brinquell
