#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "archive/LiveSessionReaders.h"
#include "foundation/ThreadPool.h"
#include "model/ChatRecords.h"
#include "model/Library.h"
#include "model/SearchHit.h"
#include "model/SearchIndex.h"
#include "model/SourceFilter.h"

namespace brinquell {

class LiveSessions;
class SessionPoller;

// The one observable library of the window: every claude.ai conversation of the imported
// exports and every Claude Code session of the conversation archive, merged by id; the
// sidebar's rows; the loading state; the search (query, source filter, automated switch, hits);
// and live watching of the session folder. Lives on the main thread; every file is read and
// every search runs on other threads, and results come back as queued calls.
class LibraryStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString loadingStatus READ loadingStatus NOTIFY loadingStatusChanged)
    Q_PROPERTY(QString lastError READ lastError WRITE setLastError NOTIFY lastErrorChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(SourceFilterKind sourceFilter READ sourceFilterKind WRITE setSourceFilterKind NOTIFY sourceFilterChanged)
    Q_PROPERTY(bool showAutomated READ showAutomated WRITE setShowAutomated NOTIFY showAutomatedChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)
    Q_PROPERTY(bool indexReady READ indexReady NOTIFY indexReadyChanged)
    Q_PROPERTY(bool isLive READ isLive NOTIFY isLiveChanged)

public:
    // The source filter as QML switches on it; the same cases as SourceFilter.
    enum class SourceFilterKind { All, ClaudeAI, ClaudeCode };
    Q_ENUM(SourceFilterKind)

    static constexpr int kSearchDelayMs = 180;
    static constexpr int kPollIntervalMs = 1500;
    static constexpr int kFlushRetryMs = 500;

    // Empty; reads the setting "showAutomated" and nothing else.
    explicit LibraryStore(QObject* parent = nullptr);
    ~LibraryStore() override;

    const ConversationMap& conversations() const { return conversations_; }
    const std::vector<ConversationSummary>& summaries() const { return summaries_; }  // newest first
    const SearchHits& hits() const { return hits_; }

    bool isLoading() const { return isLoading_; }
    QString loadingStatus() const { return loadingStatus_; }
    // A null text when there is no error.
    QString lastError() const { return lastError_; }
    void setLastError(const QString& error);
    QString query() const { return query_; }
    void setQuery(const QString& query);  // every assignment schedules a search
    SourceFilter sourceFilter() const { return sourceFilter_; }
    void setSourceFilter(SourceFilter filter);  // every assignment schedules a search
    SourceFilterKind sourceFilterKind() const;
    void setSourceFilterKind(SourceFilterKind kind);  // every assignment schedules a search
    bool showAutomated() const { return showAutomated_; }
    void setShowAutomated(bool show);  // every assignment writes the setting
    bool isSearching() const { return isSearching_; }
    bool indexReady() const { return indexReady_; }
    bool isLive() const { return isLive_; }

    // The rows the sidebar lists, computed anew at each call.
    std::vector<ConversationSummary> visibleSummaries() const;

    // Loads both sources, merges and applies them, then watches the session folder. A call
    // while a reload runs does nothing.
    Q_INVOKABLE void reload();
    // Copies a ZIP file, a folder or a JSON file into the exports folder, then reloads; a
    // failure ends in lastError. An import that ends while a reload runs reloads once more
    // after it, so that its conversations appear.
    Q_INVOKABLE void importClaudeAIExport(const QString& from);
    void importClaudeAIExport(const std::filesystem::path& from);

signals:
    void conversationsChanged();
    void summariesChanged();
    void hitsChanged();
    // Any input of visibleSummaries() changed.
    void visibleSummariesChanged();
    void isLoadingChanged();
    void loadingStatusChanged();
    void lastErrorChanged();
    void queryChanged();
    void sourceFilterChanged();
    void showAutomatedChanged();
    void isSearchingChanged();
    void indexReadyChanged();
    void isLiveChanged();

private:
    struct ReloadResult;

    // Hook for the archive lock between the window and the background archiving pass. Called
    // once per reload, on the reload's worker thread, before the Claude Code archive is loaded;
    // may block there. Does nothing until the archive lock is built into the store.
    void takeArchiveLock();
    // Hook for the periodic raw backup of the session files. Called on the main thread at the
    // end of every reload with that reload's projects folder, after watching has started. Does
    // nothing until the raw-backup loop is built into the store.
    void startRawBackupLoop(const std::filesystem::path& root);

    ReloadResult loadBothSources(std::uint64_t generation);
    void finishReload(ReloadResult result);
    void apply(ConversationMap merged, std::shared_ptr<const ConversationMap> snapshot);
    void setConversations(ConversationMap conversations);
    void setSummaries(std::vector<ConversationSummary> summaries);
    void setHits(SearchHits hits);
    void setIsLoading(bool loading);
    void setLoadingStatus(const QString& status);
    void setIsSearching(bool searching);
    void setIndexReady(bool ready);
    void setIsLive(bool live);

    void buildIndex(std::shared_ptr<const ConversationMap> snapshot);
    void scheduleSearch();
    void startSearch();

    void startWatching(const std::filesystem::path& root, const std::filesystem::path& imageDir,
                       const std::filesystem::path& archiveDir);
    void enqueue(const std::vector<std::string>& paths, const std::filesystem::path& root);
    void flushPending();
    void applyLiveUpdates(std::vector<LiveSessionReaders::Update> updates);
    void mergeLiveTexts(SearchTextIndex texts);
    void finishFlush();

    // Observable state.
    ConversationMap conversations_;
    std::vector<ConversationSummary> summaries_;
    bool isLoading_ = false;
    QString loadingStatus_;
    QString lastError_;
    QString query_;
    SourceFilter sourceFilter_ = SourceFilter::all;
    bool showAutomated_ = true;
    SearchHits hits_;
    bool isSearching_ = false;
    bool indexReady_ = false;
    bool isLive_ = false;

    // Loading.
    std::uint64_t reloadGeneration_ = 0;
    bool reloadAfterCurrent_ = false;

    // Search: the index is shared with running searches and replaced, never changed in place.
    std::shared_ptr<const SearchTextIndex> index_;
    SearchTextIndex liveTextsSinceBuild_;  // re-indexed live conversations since the build began
    std::uint64_t indexGeneration_ = 0;
    std::uint64_t searchGeneration_ = 0;
    std::optional<CancelToken> runningSearch_;
    QTimer searchDelay_;

    // Live watching.
    std::unique_ptr<SessionPoller> watcher_;
    std::optional<std::filesystem::path> watchedRoot_;
    std::unique_ptr<LiveSessions> liveSessions_;
    std::set<std::string> pendingPaths_;
    bool flushRunning_ = false;

    QThreadPool pool_;          // loads, imports, index builds and searches
    QThreadPool settingsPool_;  // one thread: setting writes in the order they were made
};

}  // namespace brinquell
