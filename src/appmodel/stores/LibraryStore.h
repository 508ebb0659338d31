#pragma once

#include <QObject>
#include <QString>

#include <filesystem>
#include <memory>
#include <vector>

#include "model/ChatRecords.h"
#include "model/Library.h"
#include "model/SearchHit.h"
#include "model/SourceFilter.h"
#include "stores/LibraryLoader.h"
#include "stores/LibrarySearch.h"
#include "stores/LiveWatcher.h"
#include "stores/WorkQueue.h"

namespace brinquell {

class ArchiveServices;
class ErrorQueue;
class Settings;

// The one observable library of the window: every claude.ai conversation of the imported
// exports and every Claude Code session of the conversation archive, merged by id; the
// sidebar's rows; the loading state; the search (query, source filter, automated switch, hits);
// and live watching of the session folder. Lives on the main thread and keeps the state; the
// work is done by three parts with one concern each: LibraryLoader (loading and merging),
// LibrarySearch (query, debounce, index, hits) and LiveWatcher (poller and live readers).
class LibraryStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString loadingStatus READ loadingStatus NOTIFY loadingStatusChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(SourceFilterKind sourceFilter READ sourceFilterKind WRITE setSourceFilterKind NOTIFY sourceFilterChanged)
    Q_PROPERTY(bool showAutomated READ showAutomated WRITE setShowAutomated NOTIFY showAutomatedChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)
    Q_PROPERTY(bool indexReady READ indexReady NOTIFY indexReadyChanged)
    Q_PROPERTY(bool isLive READ isLive NOTIFY isLiveChanged)
    Q_PROPERTY(int chatCount READ chatCount NOTIFY chatCountChanged)

public:
    // The source filter as QML switches on it; the same cases as SourceFilter.
    enum class SourceFilterKind { All, ClaudeAI, ClaudeCode };
    Q_ENUM(SourceFilterKind)

    static constexpr int kSearchDelayMs = LibrarySearch::kSearchDelayMs;
    static constexpr int kPollIntervalMs = LiveWatcher::kPollIntervalMs;
    static constexpr int kFlushRetryMs = LiveWatcher::kFlushRetryMs;

    // Empty; follows the setting "showAutomated" of `settings` and reads nothing else. A failed
    // import goes to `errors` as well as to lastError. With `services` (made once in main) a
    // reload takes the archive lock and starts the raw backup, whose failures go to `errors`
    // (each cause once); without, it does neither.
    LibraryStore(Settings& settings, ErrorQueue& errors, ArchiveServices* services = nullptr,
                 QObject* parent = nullptr);
    // Asks running work to stop (a reload within one file of the archive or one lock retry) and
    // waits for it.
    ~LibraryStore() override;

    const ConversationMap& conversations() const { return conversations_; }
    // The conversation with `id` as it stands now, shared (no copy: a long session is handed
    // out in constant time); none when the library does not hold it. A live change replaces the
    // value, it never changes one that was handed out: conversationsChanged tells when to ask
    // again.
    SharedConversation conversation(const std::string& id) const;
    const std::vector<ConversationSummary>& summaries() const { return *summaries_; }  // newest first
    const SearchHits& hits() const { return search_.hits(); }
    // Kept up to date with the summaries, row by row for live changes.
    const Library::SummaryCounts& counts() const { return counts_; }
    // The footer's number of chats: every summary the automated switch lets through, whatever
    // the source filter and the search.
    int chatCount() const;

    bool isLoading() const { return loader_.isLoading(); }
    QString loadingStatus() const { return loader_.status(); }
    // The last failed import; a null text when there was none.
    QString lastError() const { return lastError_; }
    QString query() const { return search_.text(); }
    void setQuery(const QString& query);  // every assignment schedules a search
    SourceFilter sourceFilter() const { return sourceFilter_; }
    void setSourceFilter(SourceFilter filter);  // every assignment schedules a search
    SourceFilterKind sourceFilterKind() const;
    void setSourceFilterKind(SourceFilterKind kind);
    bool showAutomated() const { return showAutomated_; }
    void setShowAutomated(bool show);  // every assignment writes the setting, through Settings
    bool isSearching() const { return search_.isSearching(); }
    bool indexReady() const { return search_.indexReady(); }
    bool isLive() const { return watcher_.isLive(); }

    // The rows the sidebar lists, computed anew at each call.
    std::vector<ConversationSummary> visibleSummaries() const;
    // The sidebar's ranked listing of the last search's hits, made in the search job; none
    // without terms, before the first search, or while the source filter or the automated
    // switch differ from the ones it was made with.
    std::shared_ptr<const LibrarySearch::Ranked> rankedListing() const;

    // Loads both sources, merges and applies them, then watches the session folder. A call
    // while a reload runs does nothing.
    Q_INVOKABLE void reload();
    // Copies a ZIP file, a folder or a JSON file into the exports folder, then reloads; a
    // failure ends in lastError. An import that ends while a reload runs reloads once more
    // after it, so that its conversations appear.
    Q_INVOKABLE void importClaudeAIExport(const QString& from);
    void importClaudeAIExport(const std::filesystem::path& from);

    // The program quits: running loads, index builds and searches end at their next check.
    void stop();

    // Tests only: the loads, index builds and searches go to `dispatch` instead of the pool.
    void setDispatchForTesting(WorkQueue::Dispatch dispatch) { work_.setDispatchForTesting(std::move(dispatch)); }
    // Tests only: the loaded conversations as a reload would leave them.
    void setConversationsForTesting(ConversationMap conversations) { setConversations(std::move(conversations), true); }

signals:
    void conversationsChanged();
    // The summaries were replaced as a whole (a reload).
    void summariesChanged();
    // Live changes touched a few conversations: `rows` are their summaries as they are now, and
    // they stand in summaries() at their places. Neither summariesChanged nor
    // visibleSummariesChanged comes for such a change.
    void summariesPatched(const std::vector<brinquell::ConversationSummary>& rows);
    void countsChanged();
    void chatCountChanged();
    void hitsChanged();
    // Any input of visibleSummaries() changed.
    void visibleSummariesChanged();
    void isLoadingChanged();
    void loadingStatusChanged();
    void lastErrorChanged();
    // An import brought `count` new or changed chats (0: all were there already); the reload
    // that shows them follows.
    void imported(int count);
    void queryChanged();
    void sourceFilterChanged();
    void showAutomatedChanged();
    void isSearchingChanged();
    void indexReadyChanged();
    void isLiveChanged();

private:
    void applyReload(const std::shared_ptr<LibraryLoader::Result>& result);
    void applyLiveUpdates(std::vector<LiveSessionReaders::Update> updates);
    void setConversations(ConversationMap conversations, bool changed);
    void setSummaries(std::vector<ConversationSummary> summaries);
    void setLastError(const QString& error);
    void followShowAutomated();
    void setCounts(const Library::SummaryCounts& counts);

    Settings& settings_;
    ErrorQueue& errors_;
    ConversationMap conversations_;
    // Shared with running searches, which rank their hits among them: copied before a change
    // while one holds them.
    std::shared_ptr<std::vector<ConversationSummary>> summaries_ = std::make_shared<std::vector<ConversationSummary>>();
    Library::SummaryCounts counts_;
    QString lastError_;
    SourceFilter sourceFilter_ = SourceFilter::all;
    bool showAutomated_ = true;

    // Declared first among the working parts: destroyed last, after every part that posts to it
    // has gone (the destructor has already waited for its jobs).
    WorkQueue work_;
    LibraryLoader loader_;
    LibrarySearch search_;
    LiveWatcher watcher_;
};

}  // namespace brinquell
