#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "foundation/ThreadPool.h"
#include "listings/SidebarListing.h"
#include "model/Library.h"
#include "model/SearchHit.h"
#include "model/SearchIndex.h"
#include "model/SearchQuery.h"
#include "model/SourceFilter.h"
#include "stores/WorkQueue.h"

namespace brinquell {

// The library's search: the query (parsed once per assignment), the debounce, the index and the
// hits. A reload brings its index built; searches run on the library's work queue, and a newer
// search replaces an older one (generation numbers), so an old result never overwrites a newer one.
class LibrarySearch : public QObject {
    Q_OBJECT

public:
    static constexpr int kSearchDelayMs = 180;

    // The rows a search ranks its hits among, as they were when it started.
    struct ListingSource {
        std::shared_ptr<const std::vector<ConversationSummary>> summaries;  // newest first
        SourceFilter filter = SourceFilter::all;
        bool showAutomated = true;
    };
    // The sidebar's ranked listing of one search's hits, worked out inside the search job so
    // that the main thread only shows it.
    struct Ranked {
        SidebarListing::Listing listing;
        std::shared_ptr<const SearchQuery> query;
        SourceFilter filter = SourceFilter::all;
        bool showAutomated = true;
    };

    explicit LibrarySearch(WorkQueue& work, QObject* parent = nullptr);

    const QString& text() const { return text_; }
    const SearchQuery& query() const { return query_; }
    // Returns whether the text changed; every call schedules a search.
    bool setText(const QString& text);

    // A search after the debounce; without terms the hits empty at once.
    void schedule();

    const SearchHits& hits() const { return hits_; }
    // The listing of the last search's hits; none without terms or before the first search.
    const std::shared_ptr<const Ranked>& ranked() const { return ranked_; }
    // Asked at the start of each search; without it a search ranks nothing.
    void setListingSource(std::function<ListingSource()> source) { listingSource_ = std::move(source); }
    bool isSearching() const { return isSearching_; }
    bool indexReady() const { return indexReady_; }

    // Takes the index of a reload's conversations in place of the old one.
    void adopt(std::shared_ptr<SearchTextIndex> built);
    // Indexes conversations that live watching just read and merges them into the index. A
    // conversation that grew is indexed by what it added; one that grows again before it was
    // indexed is indexed once, at its newest value.
    void addLive(std::vector<SharedConversation> changed);

signals:
    void hitsChanged();
    void isSearchingChanged();
    void indexReadyChanged();

private:
    void start();
    std::shared_ptr<const SearchTextIndex> index() const;
    void setHits(SearchHits hits, std::shared_ptr<const Ranked> ranked);
    void setIsSearching(bool searching);
    void setIndexReady(bool ready);

    WorkQueue& work_;
    QString text_;
    SearchQuery query_;
    SearchHits hits_;
    std::shared_ptr<const Ranked> ranked_;
    std::function<ListingSource()> listingSource_;
    bool isSearching_ = false;
    bool indexReady_ = false;

    // Shared with running searches and replaced, never changed in place; live merges replace
    // it from the live work queue, hence the lock.
    mutable std::mutex indexMutex_;
    std::shared_ptr<const SearchTextIndex> index_;
    std::uint64_t searchGeneration_ = 0;
    std::optional<CancelToken> running_;
    QTimer delay_;
    // Conversations that live watching read and that wait to be indexed: the newest value of
    // each (a newer growth replaces one not yet indexed), and whether a job is on its way.
    std::mutex liveMutex_;
    std::map<std::string, SharedConversation> liveWaiting_;
    bool liveQueued_ = false;
    // The value each live text was made from, touched only by the live jobs: the next growth of
    // the conversation makes only the text of what it added.
    struct LiveBase {
        SharedConversation conversation;
        std::shared_ptr<const SearchText> text;
    };
    std::map<std::string, LiveBase> liveBases_;
    // Live texts are indexed one batch at a time, so a later batch never lands before an earlier.
    WorkQueue liveWork_{WorkQueue::Order::serial};
};

}  // namespace brinquell
