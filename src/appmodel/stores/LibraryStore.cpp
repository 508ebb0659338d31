#include "stores/LibraryStore.h"

#include <QCoreApplication>
#include <QPointer>

#include <future>
#include <utility>

#include "platform/AppPaths.h"
#include "archive/ArchiveLock.h"
#include "archive/RawBackupLoop.h"
#include "archive/CodeArchive.h"
#include "foundation/Text.h"
#include "model/ClaudeAIImporter.h"
#include "model/ImageStore.h"
#include "model/SearchQuery.h"
#include "platform/SettingsFile.h"
#include "stores/LiveSessions.h"
#include "stores/SessionPoller.h"

namespace brinquell {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kShowAutomatedKey = "showAutomated";

// Runs `job` on the main thread later, provided `store` still exists then.
template <typename F>
void onMainThread(const QPointer<LibraryStore>& store, F&& job) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [store, job = std::forward<F>(job)]() mutable {
            if (store) job(store.data());
        },
        Qt::QueuedConnection);
}

// The one spelling of a folder for comparisons: lexically normal, no trailing separator.
fs::path standardized(const fs::path& p) {
    fs::path n = p.lexically_normal();
    if (!n.has_filename() && n.has_parent_path() && n != n.root_path()) n = n.parent_path();
    return n;
}

}  // namespace

struct LibraryStore::ReloadResult {
    ConversationMap merged;
    std::shared_ptr<const ConversationMap> snapshot;  // a copy for the index build
    fs::path root;
    fs::path imageDir;
    fs::path archiveDir;
};

LibraryStore::LibraryStore(QObject* parent) : QObject(parent) {
    // Only a stored Boolean counts; a missing key or any other value means true.
    auto raw = SettingsFile::standard().rawJson(kShowAutomatedKey);
    showAutomated_ = !(raw && *raw == "false");

    settingsPool_.setMaxThreadCount(1);
    searchDelay_.setSingleShot(true);
    searchDelay_.setInterval(kSearchDelayMs);
    connect(&searchDelay_, &QTimer::timeout, this, &LibraryStore::startSearch);
}

LibraryStore::~LibraryStore() {
    searchDelay_.stop();
    if (runningSearch_) runningSearch_->cancel();
    watcher_.reset();
    liveSessions_.reset();
    // The reload job calls a member hook, so it must end before the store does.
    pool_.waitForDone();
    settingsPool_.waitForDone();
}

// ---- Hooks ---------------------------------------------------------------------------------

void LibraryStore::takeArchiveLock() {
    // The window's shared side of the lock: taken at the first reload that can open the lock
    // file and kept for the life of the process; a running background pass is asked to stop
    // and waited for (up to about a minute, here on the reload's worker thread).
    ArchiveLock::acquireForApp();
}

void LibraryStore::startRawBackupLoop(const fs::path& root) {
    // One loop per process, started by the first reload: a pass at once, then one 10,800 seconds
    // after each pass ends, on a thread of its own. Each pass reads the projects folder afresh
    // (AppPaths::codeRoot()), so `root` is not kept: sessions of a newly chosen folder are
    // copied without a restart. Nothing in the window shows a pass's counts.
    (void)root;
    static std::unique_ptr<RawBackupLoop> loop;
    if (loop) return;
    loop = std::make_unique<RawBackupLoop>();
    loop->start();
    // Stopped before the application's objects go away; a pass ends before its next file.
    if (auto* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { loop.reset(); });
}

// ---- Observable fields ---------------------------------------------------------------------

void LibraryStore::setLastError(const QString& error) {
    if (error == lastError_ && error.isNull() == lastError_.isNull()) return;
    lastError_ = error;
    emit lastErrorChanged();
}

void LibraryStore::setQuery(const QString& query) {
    if (query != query_) {
        query_ = query;
        emit queryChanged();
        emit visibleSummariesChanged();
    }
    scheduleSearch();
}

void LibraryStore::setSourceFilter(SourceFilter filter) {
    if (filter != sourceFilter_) {
        sourceFilter_ = filter;
        emit sourceFilterChanged();
        emit visibleSummariesChanged();
    }
    scheduleSearch();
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

void LibraryStore::setShowAutomated(bool show) {
    if (show != showAutomated_) {
        showAutomated_ = show;
        emit showAutomatedChanged();
        emit visibleSummariesChanged();
    }
    // Written at every assignment, in order, off the main thread.
    settingsPool_.start([show] { SettingsFile::standard().setBool(kShowAutomatedKey, show); });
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

void LibraryStore::setHits(SearchHits hits) {
    if (hits == hits_) return;
    hits_ = std::move(hits);
    emit hitsChanged();
    emit visibleSummariesChanged();
}

void LibraryStore::setIsLoading(bool loading) {
    if (loading == isLoading_) return;
    isLoading_ = loading;
    emit isLoadingChanged();
}

void LibraryStore::setLoadingStatus(const QString& status) {
    if (status == loadingStatus_) return;
    loadingStatus_ = status;
    emit loadingStatusChanged();
}

void LibraryStore::setIsSearching(bool searching) {
    if (searching == isSearching_) return;
    isSearching_ = searching;
    emit isSearchingChanged();
}

void LibraryStore::setIndexReady(bool ready) {
    if (ready == indexReady_) return;
    indexReady_ = ready;
    emit indexReadyChanged();
}

void LibraryStore::setIsLive(bool live) {
    if (live == isLive_) return;
    isLive_ = live;
    emit isLiveChanged();
}

std::vector<ConversationSummary> LibraryStore::visibleSummaries() const {
    bool hasTerms = SearchQuery(query_.toStdString()).hasTerms();
    return Library::visibleSummaries(summaries_, sourceFilter_, showAutomated_, hasTerms, hits_);
}

// ---- Loading -------------------------------------------------------------------------------

void LibraryStore::reload() {
    if (isLoading_) return;
    const auto generation = ++reloadGeneration_;
    setIsLoading(true);
    setLoadingStatus(tr("Lade Chats …"));
    QPointer<LibraryStore> self(this);
    pool_.start([this, self, generation] {
        auto result = std::make_shared<ReloadResult>(loadBothSources(generation));
        onMainThread(self, [result](LibraryStore* store) { store->finishReload(std::move(*result)); });
    });
}

LibraryStore::ReloadResult LibraryStore::loadBothSources(std::uint64_t generation) {
    ReloadResult r;
    r.root = AppPaths::codeRoot();
    auto exportsDir = AppPaths::subdir("exports");
    r.archiveDir = AppPaths::subdir("code-archive");
    r.imageDir = ImageStore::directory();

    // The claude.ai exports are read beside the lock and the archive load.
    auto claudeAI = std::async(std::launch::async, [exportsDir] { return ClaudeAIImporter::loadAll(exportsDir); });

    takeArchiveLock();

    QPointer<LibraryStore> self(this);
    auto progress = [self, generation](std::size_t done, std::size_t total) {
        onMainThread(self, [generation, done, total](LibraryStore* store) {
            // A report that arrives after its reload ended changes nothing.
            if (!store->isLoading_ || store->reloadGeneration_ != generation) return;
            store->setLoadingStatus(tr("Claude-Code-Sitzungen: %1 von %2")
                                        .arg(static_cast<qulonglong>(done))
                                        .arg(static_cast<qulonglong>(total)));
        });
    };
    auto claudeCode = CodeArchive::load(r.root, r.archiveDir, {}, progress, r.imageDir);

    r.merged = Library::merge(claudeAI.get(), std::move(claudeCode));
    r.snapshot = std::make_shared<const ConversationMap>(r.merged);
    return r;
}

void LibraryStore::finishReload(ReloadResult result) {
    apply(std::move(result.merged), std::move(result.snapshot));
    startWatching(result.root, result.imageDir, result.archiveDir);
    startRawBackupLoop(result.root);
    setIsLoading(false);
    setLoadingStatus(QString());
    if (reloadAfterCurrent_) {
        // An import finished while this reload ran: show what it brought.
        reloadAfterCurrent_ = false;
        reload();
    }
}

void LibraryStore::apply(ConversationMap merged, std::shared_ptr<const ConversationMap> snapshot) {
    setConversations(std::move(merged));
    setSummaries(Library::deriveSummaries(conversations_));
    buildIndex(std::move(snapshot));
}

void LibraryStore::importClaudeAIExport(const QString& from) {
    importClaudeAIExport(fs::path(from.toStdString()));
}

void LibraryStore::importClaudeAIExport(const fs::path& from) {
    QPointer<LibraryStore> self(this);
    pool_.start([self, from] {
        std::optional<std::string> error;
        try {
            ClaudeAIImporter::importExport(from, AppPaths::subdir("exports"));
        } catch (const std::exception& e) {
            error = e.what();
        }
        onMainThread(self, [error](LibraryStore* store) {
            if (error) {
                store->setLastError(QString::fromStdString(*error));
            } else if (store->isLoading_) {
                store->reloadAfterCurrent_ = true;
            } else {
                store->reload();
            }
        });
    });
}

// ---- Search --------------------------------------------------------------------------------

void LibraryStore::buildIndex(std::shared_ptr<const ConversationMap> snapshot) {
    const auto generation = ++indexGeneration_;
    liveTextsSinceBuild_.clear();
    QPointer<LibraryStore> self(this);
    pool_.start([self, generation, snapshot = std::move(snapshot)] {
        auto built = std::make_shared<SearchTextIndex>(SearchIndex::build(*snapshot));
        onMainThread(self, [generation, built](LibraryStore* store) {
            // A build that a newer one overtook never replaces the newer index.
            if (generation != store->indexGeneration_) return;
            SearchIndex::merge(*built, store->liveTextsSinceBuild_);
            store->liveTextsSinceBuild_.clear();
            store->index_ = built;
            store->setIndexReady(true);
            store->scheduleSearch();
        });
    });
}

void LibraryStore::scheduleSearch() {
    searchDelay_.stop();
    ++searchGeneration_;
    if (runningSearch_) {
        runningSearch_->cancel();
        runningSearch_.reset();
    }
    SearchQuery q(query_.toStdString());
    if (!q.hasTerms()) {
        setHits({});
        setIsSearching(false);
        return;
    }
    setIsSearching(true);
    if (!indexReady_) return;  // the index build searches when it lands
    searchDelay_.start();
}

void LibraryStore::startSearch() {
    if (!index_) return;
    const auto generation = searchGeneration_;
    CancelToken cancel;
    runningSearch_ = cancel;
    auto index = index_;
    SearchQuery q(query_.toStdString());
    QPointer<LibraryStore> self(this);
    pool_.start([self, generation, cancel, index, q] {
        auto hits = SearchIndex::search(*index, q, &cancel);
        if (!hits) return;
        auto result = std::make_shared<SearchHits>(std::move(*hits));
        onMainThread(self, [generation, cancel, result](LibraryStore* store) {
            // A search that a newer one replaced never publishes.
            if (cancel.isCancelled() || generation != store->searchGeneration_) return;
            store->runningSearch_.reset();
            store->setHits(std::move(*result));
            store->setIsSearching(false);
        });
    });
}

// ---- Live watching -------------------------------------------------------------------------

void LibraryStore::startWatching(const fs::path& root, const fs::path& imageDir, const fs::path& archiveDir) {
    if (watcher_ && watchedRoot_ == root) return;
    liveSessions_ = std::make_unique<LiveSessions>(imageDir, archiveDir);
    watcher_ = std::make_unique<SessionPoller>(root, std::chrono::milliseconds(kPollIntervalMs),
                                               [this, root](std::vector<std::string> paths) { enqueue(paths, root); });
    watchedRoot_ = root;
    setIsLive(true);
}

void LibraryStore::enqueue(const std::vector<std::string>& paths, const fs::path& root) {
    const fs::path rootPath = standardized(root);
    for (const auto& p : paths) {
        if (!text::endsWith(p, ".jsonl")) continue;
        if (standardized(fs::path(p).parent_path().parent_path()) != rootPath) continue;
        pendingPaths_.insert(p);
    }
    if (pendingPaths_.empty() || flushRunning_) return;
    flushRunning_ = true;
    QTimer::singleShot(0, this, &LibraryStore::flushPending);
}

void LibraryStore::flushPending() {
    if (!liveSessions_) return finishFlush();
    if (isLoading_) {
        // Paths wait until the reload has ended, looked at again every half second.
        QTimer::singleShot(kFlushRetryMs, this, &LibraryStore::finishFlush);
        return;
    }
    std::vector<std::string> paths(pendingPaths_.begin(), pendingPaths_.end());
    pendingPaths_.clear();
    liveSessions_->update(std::move(paths), this, [this](std::vector<LiveSessionReaders::Update> updates) {
        applyLiveUpdates(std::move(updates));
    });
}

void LibraryStore::applyLiveUpdates(std::vector<LiveSessionReaders::Update> updates) {
    std::vector<Conversation> changed;
    std::vector<std::string> removedIds;
    for (auto& u : updates) {
        if (u.kind == LiveSessionReaders::Update::Kind::changed && u.conversation)
            changed.push_back(std::move(*u.conversation));
        else if (u.kind == LiveSessionReaders::Update::Kind::removed)
            removedIds.push_back(Library::conversationIdForSessionFile(u.path));
    }
    if (changed.empty() && removedIds.empty()) return finishFlush();

    auto toIndex = std::make_shared<const std::vector<Conversation>>(changed);
    Library::applyLiveChanges(conversations_, std::move(changed), removedIds);
    emit conversationsChanged();
    setSummaries(Library::deriveSummaries(conversations_));

    QPointer<LibraryStore> self(this);
    pool_.start([self, toIndex] {
        auto texts = std::make_shared<SearchTextIndex>(SearchIndex::build(*toIndex));
        onMainThread(self, [texts](LibraryStore* store) { store->mergeLiveTexts(std::move(*texts)); });
    });
}

void LibraryStore::mergeLiveTexts(SearchTextIndex texts) {
    auto merged = index_ ? std::make_shared<SearchTextIndex>(*index_) : std::make_shared<SearchTextIndex>();
    SearchIndex::merge(*merged, texts);
    SearchIndex::merge(liveTextsSinceBuild_, texts);
    index_ = std::move(merged);
    if (SearchQuery(query_.toStdString()).hasTerms()) scheduleSearch();
    finishFlush();
}

void LibraryStore::finishFlush() {
    flushRunning_ = false;
    if (!pendingPaths_.empty() && watchedRoot_) enqueue({}, *watchedRoot_);
}

}  // namespace brinquell
