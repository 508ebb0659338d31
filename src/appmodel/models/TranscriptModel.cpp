#include "models/TranscriptModel.h"

#include <QThreadPool>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>

#include "foundation/FreedMemory.h"
#include "foundation/Text.h"
#include "models/ConversationHeaderText.h"
#include "models/ListDiff.h"
#include "models/QtValues.h"
#include "stores/AppState.h"
#include "theme/DateFormat.h"

namespace brinquell {

namespace {

using Case = TranscriptRow::Kind::Case;

TranscriptModel::Kind kindOf(Case c) {
    switch (c) {
        case Case::user: return TranscriptModel::Kind::User;
        case Case::assistantText: return TranscriptModel::Kind::AssistantText;
        case Case::activity: return TranscriptModel::Kind::Activity;
        case Case::attachment: return TranscriptModel::Kind::Attachment;
        case Case::image: return TranscriptModel::Kind::Image;
    }
    return TranscriptModel::Kind::User;
}

QVariantMap blockMap(const MessageBlock& b) {
    QVariantMap m;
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
        m.insert(QStringLiteral("content"), b.content ? QVariant(qtv::str(*b.content)) : QVariant());
    } else {
        m.insert(QStringLiteral("text"), qtv::str(b.value));
    }
    return m;
}

// The match flags of one row's search text against the query's terms.
std::uint8_t matchFlags(const std::string& searchText, const std::vector<std::string>& terms, std::uint8_t all,
                        std::uint8_t some) {
    const std::string folded = text::fold(searchText);
    std::size_t found = 0;
    for (const auto& t : terms)
        if (folded.find(t) != std::string::npos) ++found;
    return static_cast<std::uint8_t>((found == terms.size() ? all : 0) | (found > 0 ? some : 0));
}

}  // namespace

TranscriptModel::TranscriptModel(QObject* parent) : ListModelBase(parent), work_(std::make_unique<WorkQueue>()) {}

TranscriptModel::~TranscriptModel() {
    // The matching in flight ends at its next row; work_ then waits only for that.
    cancel_.cancel();
}

void TranscriptModel::setConversation(std::shared_ptr<const Conversation> conversation) {
    // The old conversation stays alive until the diff has compared the old rows with the new.
    auto previous = std::move(conversation_);
    conversation_ = std::move(conversation);
    // Match positions refer to the old rows; only the current match's id carries over.
    const std::optional<std::string> current = currentMatch();
    matchRows_.clear();

    // A growing session keeps its earlier messages: their rows stay as they are and only point
    // at the new value, so a live append costs the messages that changed, not the session.
    std::size_t firstMessage = 0, firstRow = 0;
    if (previous && conversation_) {
        const auto& before = previous->messages;
        const auto& after = conversation_->messages;
        while (firstMessage < before.size() && firstMessage < after.size() &&
               (&before[firstMessage] == &after[firstMessage] || before[firstMessage] == after[firstMessage]))
            ++firstMessage;
        // Rows are in message order: one pass over both finds each row's message.
        auto& rows = rows_.mutableAll();
        std::size_t at = 0;
        for (; firstRow < rows.size(); ++firstRow) {
            while (at < firstMessage && rows[firstRow].kind.source != &before[at]) ++at;
            if (at >= firstMessage) break;
            rows[firstRow].kind.source = &after[at];
        }
    }
    // Rows from firstRow on may hold other blocks now.
    blockCache_.clear();
    blockCacheIndex_.clear();
    rows_.setTailReplacingAll(firstRow, conversation_ ? Transcript::rows(*conversation_, firstMessage)
                                                : std::vector<TranscriptRow>{});
    ownPrompts_ = ConversationHeaderText::ownPromptCount(rows());
    emit conversationChanged();
    updateMatches(true, current, firstRow);
    // The pending query's job matched rows that have changed since: it starts over on these.
    if (pendingQuery_) startMatching();
    // When this model held the last reference, a long session's messages are freed off the
    // main thread.
    if (previous && previous != conversation_)
        QThreadPool::globalInstance()->start([old = std::move(previous)]() mutable {
            const bool last = old.use_count() == 1;
            old.reset();
            // A live session's every growth replaces it whole: what the old value held goes
            // back to the system, so that the process grows by what was added only.
            if (last) FreedMemory::giveBack();
        });
}

void TranscriptModel::setQuery(const QString& query) {
    SearchQuery next(qtv::str(query));
    if (next.hasTerms()) {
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
    query_ = std::move(next);
    appliedQuery_.clear();
    updateMatches(false, currentMatch(), 0);
    emit queryChanged();
}

void TranscriptModel::startMatching() {
    const quint64 generation = ++generation_;
    cancel_.cancel();
    cancel_ = CancelToken();
    // The rows' kinds point into the conversation, which the job keeps alive and which never
    // changes; the rows themselves may change on the main thread meanwhile.
    std::vector<TranscriptRow::Kind> kinds;
    kinds.reserve(rows().size());
    for (const auto& row : rows()) kinds.push_back(row.kind);
    work_->post([this, generation, cancel = cancel_, conversation = conversation_, kinds = std::move(kinds),
                 terms = pendingQuery_->terms()] {
        std::vector<std::uint8_t> flags;
        flags.reserve(kinds.size());
        TranscriptRow row;
        for (const auto& kind : kinds) {
            if (cancel.isCancelled()) return;
            row.kind = kind;
            flags.push_back(matchFlags(row.searchText(), terms, kAllTerms, kSomeTerm));
        }
        auto arrive = [this, generation, flags = std::move(flags)]() mutable {
            matchesArrived(generation, std::move(flags));
        };
        QMetaObject::invokeMethod(this, std::move(arrive), Qt::QueuedConnection);
    });
}

void TranscriptModel::matchesArrived(quint64 generation, std::vector<std::uint8_t> flags) {
    // An older query's result, or one for rows that changed since: a newer job is on its way.
    if (generation != generation_ || !pendingQuery_ || flags.size() != rows().size()) return;
    const auto before = currentMatch();
    query_ = std::move(*pendingQuery_);
    appliedQuery_ = pendingText_.value_or(QString());
    pendingQuery_.reset();
    pendingText_.reset();
    matchFlags_ = std::move(flags);
    // Every row has its flags: nothing is folded here.
    updateMatches(false, before, matchFlags_.size());
    emit queryChanged();
}

void TranscriptModel::updateMatches(bool keepIndex, const std::optional<std::string>& before, std::size_t fromRow) {
    matchRows_.clear();
    if (!query_.hasTerms()) matchFlags_.clear();
    if (query_.hasTerms()) {
        const auto& terms = query_.terms();
        // Rows before `fromRow` did not change since the last run for this query.
        matchFlags_.resize(std::min(fromRow, matchFlags_.size()));
        for (std::size_t r = matchFlags_.size(); r < rows().size(); ++r)
            matchFlags_.push_back(matchFlags(rows()[r].searchText(), terms, kAllTerms, kSomeTerm));
        std::vector<int> any;
        for (std::size_t r = 0; r < matchFlags_.size(); ++r) {
            if (matchFlags_[r] & kAllTerms) matchRows_.push_back(static_cast<int>(r));
            if (matchFlags_[r] & kSomeTerm) any.push_back(static_cast<int>(r));
        }
        // No row holds every term: every row that holds one of them.
        if (matchRows_.empty()) matchRows_ = std::move(any);

        int index = 0;
        bool placed = false;
        if (keepIndex && before) {
            for (std::size_t k = 0; k < matchRows_.size() && !placed; ++k) {
                if (rows()[static_cast<std::size_t>(matchRows_[k])].id == *before) {
                    index = static_cast<int>(k);
                    placed = true;
                }
            }
        }
        if (!placed && keepIndex) index = std::max(0, std::min(matchIndex_, matchCount() - 1));
        setMatchIndex(index);
    }
    emit matchesChanged();
    refreshCurrentMatchRow(before);
    emit matchTextChanged();
}

void TranscriptModel::setMatchIndex(int index) {
    if (index == matchIndex_) return;
    matchIndex_ = index;
    emit matchIndexChanged();
}

void TranscriptModel::refreshCurrentMatchRow(const std::optional<std::string>& before) {
    const auto now = currentMatch();
    if (now == before) return;
    const QList<int> roles{IsCurrentMatchRole};
    for (const auto& id : {before, now}) {
        if (!id) continue;
        const int row = rowOfId(*id);
        if (row >= 0) emit dataChanged(index(row), index(row), roles);
    }
    emit currentMatchChanged();
}

std::vector<std::string> TranscriptModel::matches() const {
    std::vector<std::string> out;
    out.reserve(matchRows_.size());
    for (int r : matchRows_) out.push_back(rows()[static_cast<std::size_t>(r)].id);
    return out;
}

std::optional<std::string> TranscriptModel::currentMatch() const {
    const int row = currentMatchRow();
    if (row < 0) return std::nullopt;
    return rows()[static_cast<std::size_t>(row)].id;
}

int TranscriptModel::currentMatchRow() const {
    if (matchIndex_ < 0 || matchIndex_ >= matchCount()) return -1;
    return matchRows_[static_cast<std::size_t>(matchIndex_)];
}

bool TranscriptModel::currentMatchIsActivity() const {
    const int row = currentMatchRow();
    return row >= 0 && rows()[static_cast<std::size_t>(row)].kind.kase == Case::activity;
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

int TranscriptModel::rowOfId(const std::string& id) const {
    for (std::size_t r = 0; r < rows().size(); ++r)
        if (rows()[r].id == id) return static_cast<int>(r);
    return -1;
}

int TranscriptModel::rowForTarget(const QString& target) const {
    const std::string t = qtv::str(target);
    if (const int row = rowOfId(t); row >= 0) return row;
    for (std::size_t r = 0; r < rows().size(); ++r)
        if (rows()[r].messageId() == t) return static_cast<int>(r);
    return -1;
}

int TranscriptModel::takeScrollTarget(AppState* state) const {
    if (!state || !state->scrollTarget()) return -1;
    const int row = rowForTarget(*state->scrollTarget());
    if (row >= 0) state->setScrollTarget(std::nullopt);
    return row;
}

QString TranscriptModel::title() const { return conversation_ ? qtv::str(conversation_->title) : QString(); }

QString TranscriptModel::metaLine() const {
    return conversation_ ? ConversationHeaderText::metaLine(*conversation_, ownPrompts_, DateFormat::locale()) : QString();
}

QVariant TranscriptModel::blocksOf(const TranscriptRow& row) const {
    const auto& k = row.kind;
    if (k.kase != Case::user && k.kase != Case::activity) return QVariantList();
    if (auto hit = blockCacheIndex_.find(row.id); hit != blockCacheIndex_.end()) {
        blockCache_.splice(blockCache_.begin(), blockCache_, hit->second);
        return hit->second->second;
    }
    // An activity row's run of blocks; a prompt's blocks, for its bubble.
    QVariantList list;
    if (k.kase == Case::user && k.source)
        for (const auto& b : k.message().blocks) list << blockMap(b);
    else
        for (const auto& b : k.blocks()) list << blockMap(b);
    blockCache_.emplace_front(row.id, QVariant(std::move(list)));
    blockCacheIndex_[row.id] = blockCache_.begin();
    if (blockCache_.size() > kBlockCacheRows) {
        blockCacheIndex_.erase(blockCache_.back().first);
        blockCache_.pop_back();
    }
    return blockCache_.front().second;
}

QString TranscriptModel::toolOutput(const QString& rowId, int block) const {
    const int at = rowOfId(qtv::str(rowId));
    if (at < 0 || block < 0) return {};
    const auto& k = rows()[static_cast<std::size_t>(at)].kind;
    if (k.kase != Case::activity) return {};
    const auto blocks = k.blocks();
    if (static_cast<std::size_t>(block) >= blocks.size()) return {};
    const MessageBlock& b = blocks[static_cast<std::size_t>(block)];
    return b.isTool() && b.tool->output ? qtv::str(*b.tool->output) : QString();
}

template <typename Was, typename Is>
void TranscriptModel::markChanged(int role, Was was, Is is) {
    const QList<int> roles{role};
    const auto& all = rows();
    std::size_t r = 0;
    while (r < all.size()) {
        if (was(all[r].id) == is(all[r].id)) {
            ++r;
            continue;
        }
        std::size_t end = r + 1;
        while (end < all.size() && was(all[end].id) != is(all[end].id)) ++end;
        emit dataChanged(index(static_cast<int>(r)), index(static_cast<int>(end) - 1), roles);
        r = end;
    }
}

void TranscriptModel::setFavoriteIds(std::unordered_set<std::string> ids) {
    if (ids == favorites_) return;
    const auto before = std::move(favorites_);
    favorites_ = std::move(ids);
    markChanged(
        IsFavoriteRole, [&](const std::string& id) { return before.count(id) > 0; },
        [&](const std::string& id) { return isFavorite(id); });
}

void TranscriptModel::setCollectedRows(bool whole, std::unordered_set<std::string> ids) {
    if (whole == collectedWhole_ && ids == collected_) return;
    const auto before = std::move(collected_);
    const bool wholeBefore = collectedWhole_;
    collected_ = std::move(ids);
    collectedWhole_ = whole;
    markChanged(
        IsCollectedRole, [&](const std::string& id) { return wholeBefore || before.count(id) > 0; },
        [&](const std::string& id) { return isCollected(id); });
}

QVariant TranscriptModel::data(const QModelIndex& index, int role) const {
    const TranscriptRow* r = rows_.at(index);
    if (!r) return {};
    const TranscriptRow& row = *r;
    const auto& k = row.kind;
    switch (role) {
        case IdRole: return qtv::str(row.id);
        case MessageIdRole: return qtv::str(row.messageId());
        case KindRole: return QVariant::fromValue(kindOf(k.kase));
        case RoleRole: return qtv::str(rawValue(row.role));
        case DateRole: return qtv::dateTime(row.date);
        case TextRole:
            if (!k.source || k.kase == Case::activity) return QString();
            return k.kase == Case::user ? qtv::str(k.message().text()) : qtv::str(k.text());
        case ContentRole:
            if (k.kase != Case::attachment || !k.content()) return {};
            return qtv::str(*k.content());
        case AutomatedLabelRole:
            if (k.kase != Case::user || !k.source || !k.message().automated) return QString();
            return qtv::str(k.message().automated->label());
        case SummaryRole:
            return k.kase == Case::activity ? qtv::str(Transcript::activitySummary(k.blocks())) : QString();
        case BlocksRole: return blocksOf(row);
        case IsLastOfMessageRole: return row.isLastOfMessage;
        case IsCurrentMatchRole: return index.row() == currentMatchRow();
        case RowIdRole: return qtv::str(row.id);
        case IsFavoriteRole: return isFavorite(row.id);
        case IsCollectedRole: return isCollected(row.id);
        default: return {};
    }
}

QHash<int, QByteArray> TranscriptModel::roleNames() const {
    return {
        {IdRole, "id"},
        {MessageIdRole, "messageId"},
        {KindRole, "kind"},
        {RoleRole, "role"},
        {DateRole, "date"},
        {TextRole, "text"},
        {ContentRole, "content"},
        {AutomatedLabelRole, "automatedLabel"},
        {SummaryRole, "summary"},
        {BlocksRole, "blocks"},
        {IsLastOfMessageRole, "isLastOfMessage"},
        {IsCurrentMatchRole, "isCurrentMatch"},
        {RowIdRole, "rowId"},
        {IsFavoriteRole, "isFavorite"},
        {IsCollectedRole, "isCollected"},
    };
}

}  // namespace brinquell
