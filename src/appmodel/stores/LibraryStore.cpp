#include "stores/LibraryStore.h"

#include <QCoreApplication>
#include <QPointer>

#include <utility>

#include "base/ReleaseLater.h"
#include "stores/ArchiveServices.h"
#include "stores/ErrorQueue.h"
#include "stores/Settings.h"

namespace brinquell {

LibraryStore::LibraryStore(Settings& settings, ErrorQueue& errors, ArchiveServices* services, QObject* parent)
    : QObject(parent), settings_(settings), errors_(errors), loader_(work_, services), search_(work_) {
    if (services) {
        // Called on the loop's thread, for as long as the process runs: the queue is looked at
        // on the main thread only, and only while it exists.
        services->setFailureReport([queue = QPointer<ErrorQueue>(&errors_)](const std::string& cause) {
            const QString message = tr("Rohkopien ließen sich nicht sichern: %1").arg(QString::fromStdString(cause));
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [queue, message] { if (queue) queue->report(message); },
                Qt::QueuedConnection);
        });
    }
    showAutomated_ = settings_.showAutomated();
    connect(&settings_, &Settings::showAutomatedChanged, this, &LibraryStore::followShowAutomated);

    connect(&loader_, &LibraryLoader::isLoadingChanged, this, [this] {
        watcher_.setHeld(loader_.isLoading());
        emit isLoadingChanged();
    });
    connect(&loader_, &LibraryLoader::statusChanged, this, &LibraryStore::loadingStatusChanged);
    connect(&loader_, &LibraryLoader::loaded, this, &LibraryStore::applyReload);
    connect(&loader_, &LibraryLoader::importFailed, this, &LibraryStore::setLastError);
    connect(&loader_, &LibraryLoader::imported, this, &LibraryStore::imported);

    connect(&search_, &LibrarySearch::hitsChanged, this, [this] {
        emit hitsChanged();
        emit visibleSummariesChanged();
    });
    connect(&search_, &LibrarySearch::isSearchingChanged, this, &LibraryStore::isSearchingChanged);
    connect(&search_, &LibrarySearch::indexReadyChanged, this, &LibraryStore::indexReadyChanged);

    connect(&watcher_, &LiveWatcher::isLiveChanged, this, &LibraryStore::isLiveChanged);
    connect(&watcher_, &LiveWatcher::updated, this, &LibraryStore::applyLiveUpdates);
    connect(this, &LibraryStore::showAutomatedChanged, this, [this] {
        emit chatCountChanged();
        if (search_.query().hasTerms()) search_.schedule();  // its ranked rows follow the switch
    });
    search_.setListingSource([this] {
        return LibrarySearch::ListingSource{summaries_, sourceFilter_, showAutomated()};
    });
}

LibraryStore::~LibraryStore() {
    // Every job posts back to a part of this store: they end before the parts do.
    stop();
    work_.waitForDone();
}

void LibraryStore::stop() { work_.stop(); }

// ---- Observable fields ---------------------------------------------------------------------

void LibraryStore::setLastError(const QString& error) {
    errors_.report(error);  // every failure, also one equal to the last
    if (error == lastError_ && error.isNull() == lastError_.isNull()) return;
    lastError_ = error;
    emit lastErrorChanged();
}

void LibraryStore::setQuery(const QString& query) {
    if (search_.setText(query)) {
        emit queryChanged();
        emit visibleSummariesChanged();
    }
}

void LibraryStore::setSourceFilter(SourceFilter filter) {
    if (filter != sourceFilter_) {
        sourceFilter_ = filter;
        emit sourceFilterChanged();
        emit visibleSummariesChanged();
    }
    search_.schedule();
}

LibraryStore::SourceFilterKind LibraryStore::sourceFilterKind() const {
    switch (sourceFilter_) {
        case SourceFilter::all: return SourceFilterKind::All;
        case SourceFilter::claudeAI: return SourceFilterKind::ClaudeAI;
        case SourceFilter::claudeCode: return SourceFilterKind::ClaudeCode;
    }
    return SourceFilterKind::All;
}

void LibraryStore::setSourceFilterKind(SourceFilterKind kind) {
    switch (kind) {
        case SourceFilterKind::All: return setSourceFilter(SourceFilter::all);
        case SourceFilterKind::ClaudeAI: return setSourceFilter(SourceFilter::claudeAI);
        case SourceFilterKind::ClaudeCode: return setSourceFilter(SourceFilter::claudeCode);
    }
}

// The setting owns the value: an assignment here, in the settings window or by another process
// arrives through its change signal.
void LibraryStore::setShowAutomated(bool show) { settings_.setShowAutomated(show); }

void LibraryStore::followShowAutomated() {
    if (settings_.showAutomated() == showAutomated_) return;
    showAutomated_ = settings_.showAutomated();
    emit showAutomatedChanged();
    emit visibleSummariesChanged();
}

void LibraryStore::setConversations(ConversationMap conversations, bool changed) {
    // The old library is freed off the main thread: a million small blocks.
    auto old = std::move(conversations_);
    conversations_ = std::move(conversations);
    ReleaseLater::release(std::move(old));
    if (changed) emit conversationsChanged();
}

void LibraryStore::setSummaries(std::vector<ConversationSummary> summaries) {
    if (summaries == *summaries_) return;
    summaries_ = std::make_shared<std::vector<ConversationSummary>>(std::move(summaries));
    setCounts(Library::countSummaries(*summaries_));
    emit summariesChanged();
    emit visibleSummariesChanged();
}

void LibraryStore::setCounts(const Library::SummaryCounts& counts) {
    if (counts == counts_) return;
    const int chats = chatCount();
    counts_ = counts;
    emit countsChanged();
    if (chatCount() != chats) emit chatCountChanged();
}

int LibraryStore::chatCount() const {
    return static_cast<int>(showAutomated() ? counts_.all : counts_.all - counts_.automated);
}

SharedConversation LibraryStore::conversation(const std::string& id) const {
    auto it = conversations_.find(id);
    return it == conversations_.end() ? nullptr : it->second;
}

std::shared_ptr<const LibrarySearch::Ranked> LibraryStore::rankedListing() const {
    const auto& ranked = search_.ranked();
    if (!ranked || !search_.query().hasTerms() || ranked->filter != sourceFilter_ ||
        ranked->showAutomated != showAutomated())
        return nullptr;
    return ranked;
}

std::vector<ConversationSummary> LibraryStore::visibleSummaries() const {
    return Library::visibleSummaries(*summaries_, sourceFilter_, showAutomated_, search_.query().hasTerms(),
                                     search_.hits());
}

// ---- Loading -------------------------------------------------------------------------------

void LibraryStore::reload() { loader_.reload(); }

void LibraryStore::importClaudeAIExport(const QString& from) {
    importClaudeAIExport(std::filesystem::path(from.toStdString()));
}

void LibraryStore::importClaudeAIExport(const std::filesystem::path& from) { loader_.importClaudeAIExport(from); }

void LibraryStore::applyReload(const std::shared_ptr<LibraryLoader::Result>& result) {
    // Equal rows mean equal conversations as Conversation compares them (id, date, number of
    // messages), without walking the two libraries.
    setConversations(std::move(result->merged), result->summaries != *summaries_);
    setSummaries(std::move(result->summaries));
    search_.adopt(std::move(result->index));
    watcher_.start(result->root, result->imageDir, result->archiveDir, std::move(result->listing));
}

// ---- Live watching -------------------------------------------------------------------------

void LibraryStore::applyLiveUpdates(std::vector<LiveSessionReaders::Update> updates) {
    std::vector<SharedConversation> changed;
    std::vector<std::string> removedIds;
    // The values replaced: a long session's messages are freed off the main thread (unless the
    // window still shows them).
    std::vector<SharedConversation> replaced;
    for (auto& u : updates) {
        if (u.kind == LiveSessionReaders::Update::Kind::changed && u.conversation) {
            if (auto it = conversations_.find(u.conversation->id); it != conversations_.end())
                replaced.push_back(it->second);
            changed.push_back(std::move(u.conversation));
        } else if (u.kind == LiveSessionReaders::Update::Kind::removed) {
            removedIds.push_back(Library::conversationIdForSessionFile(u.path));
        }
    }
    updates.clear();
    if (!changed.empty() || !removedIds.empty()) {
        // Only the touched conversations' rows are worked out again: a live session that grows
        // costs the same in a library of ten or of ten thousand conversations.
        auto toIndex = changed;
        if (summaries_.use_count() > 1)  // a search ranks among them
            summaries_ = std::make_shared<std::vector<ConversationSummary>>(*summaries_);
        auto touched = Library::applyLiveChanges(conversations_, *summaries_, std::move(changed), removedIds);
        emit conversationsChanged();
        auto counts = counts_;
        for (const auto& row : touched.previous) counts.remove(row);
        for (const auto& row : touched.current) counts.add(row);
        setCounts(counts);
        if (touched.previous != touched.current) emit summariesPatched(touched.current);
        search_.addLive(std::move(toIndex));
    }
    if (!replaced.empty()) ReleaseLater::release(std::move(replaced));
    watcher_.batchApplied();
}

}  // namespace brinquell
