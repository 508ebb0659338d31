#include "stores/LibraryStore.h"

#include <utility>

#include "stores/ErrorQueue.h"
#include "stores/Settings.h"

namespace brinquell {

LibraryStore::LibraryStore(Settings& settings, ErrorQueue& errors, ArchiveServices* services, QObject* parent)
    : QObject(parent), settings_(settings), errors_(errors), loader_(work_, services), search_(work_) {
    showAutomated_ = settings_.showAutomated();
    connect(&settings_, &Settings::showAutomatedChanged, this, &LibraryStore::followShowAutomated);

    connect(&loader_, &LibraryLoader::isLoadingChanged, this, [this] {
        watcher_.setHeld(loader_.isLoading());
        emit isLoadingChanged();
    });
    connect(&loader_, &LibraryLoader::statusChanged, this, &LibraryStore::loadingStatusChanged);
    connect(&loader_, &LibraryLoader::loaded, this, &LibraryStore::applyReload);
    connect(&loader_, &LibraryLoader::importFailed, this, &LibraryStore::setLastError);

    connect(&search_, &LibrarySearch::hitsChanged, this, [this] {
        emit hitsChanged();
        emit visibleSummariesChanged();
    });
    connect(&search_, &LibrarySearch::isSearchingChanged, this, &LibraryStore::isSearchingChanged);
    connect(&search_, &LibrarySearch::indexReadyChanged, this, &LibraryStore::indexReadyChanged);

    connect(&watcher_, &LiveWatcher::isLiveChanged, this, &LibraryStore::isLiveChanged);
    connect(&watcher_, &LiveWatcher::updated, this, &LibraryStore::applyLiveUpdates);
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

void LibraryStore::setConversations(ConversationMap conversations) {
    if (conversations == conversations_) {
        conversations_ = std::move(conversations);
        return;
    }
    conversations_ = std::move(conversations);
    emit conversationsChanged();
}

void LibraryStore::setSummaries(std::vector<ConversationSummary> summaries) {
    if (summaries == summaries_) return;
    summaries_ = std::move(summaries);
    emit summariesChanged();
    emit visibleSummariesChanged();
}

std::vector<ConversationSummary> LibraryStore::visibleSummaries() const {
    return Library::visibleSummaries(summaries_, sourceFilter_, showAutomated_, search_.query().hasTerms(),
                                     search_.hits());
}

// ---- Loading -------------------------------------------------------------------------------

void LibraryStore::reload() { loader_.reload(); }

void LibraryStore::importClaudeAIExport(const QString& from) {
    importClaudeAIExport(std::filesystem::path(from.toStdString()));
}

void LibraryStore::importClaudeAIExport(const std::filesystem::path& from) { loader_.importClaudeAIExport(from); }

void LibraryStore::applyReload(const std::shared_ptr<LibraryLoader::Result>& result) {
    setConversations(std::move(result->merged));
    setSummaries(Library::deriveSummaries(conversations_));
    search_.adopt(std::move(result->index));
    watcher_.start(result->root, result->imageDir, result->archiveDir, std::move(result->listing));
}

// ---- Live watching -------------------------------------------------------------------------

void LibraryStore::applyLiveUpdates(std::vector<LiveSessionReaders::Update> updates) {
    std::vector<Conversation> changed;
    std::vector<std::string> removedIds;
    for (auto& u : updates) {
        if (u.kind == LiveSessionReaders::Update::Kind::changed && u.conversation)
            changed.push_back(std::move(*u.conversation));
        else if (u.kind == LiveSessionReaders::Update::Kind::removed)
            removedIds.push_back(Library::conversationIdForSessionFile(u.path));
    }
    if (!changed.empty() || !removedIds.empty()) {
        auto toIndex = std::make_shared<const std::vector<Conversation>>(changed);
        Library::applyLiveChanges(conversations_, std::move(changed), removedIds);
        emit conversationsChanged();
        setSummaries(Library::deriveSummaries(conversations_));
        search_.addLive(std::move(toIndex));
    }
    watcher_.batchApplied();
}

}  // namespace brinquell
