#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/ThreadPool.h"
#include "model/Library.h"
#include "model/SearchHit.h"
#include "model/SearchIndex.h"
#include "model/SearchQuery.h"
#include "stores/WorkQueue.h"

namespace brinquell {

// The library's search: the query (parsed once per assignment), the debounce, the index and the
// hits. A reload brings its index built; searches run on the library's work queue, and a newer
// search replaces an older one (generation numbers), so an old result never overwrites a newer one.
class LibrarySearch : public QObject {
    Q_OBJECT

public:
    static constexpr int kSearchDelayMs = 180;

    explicit LibrarySearch(WorkQueue& work, QObject* parent = nullptr);

    const QString& text() const { return text_; }
    const SearchQuery& query() const { return query_; }
    // Returns whether the text changed; every call schedules a search.
    bool setText(const QString& text);

    // A search after the debounce; without terms the hits empty at once.
    void schedule();

    const SearchHits& hits() const { return hits_; }
    bool isSearching() const { return isSearching_; }
    bool indexReady() const { return indexReady_; }

    // Takes the index of a reload's conversations in place of the old one.
    void adopt(std::shared_ptr<SearchTextIndex> built);
    // Indexes conversations that live watching just read and merges them into the index.
    void addLive(std::shared_ptr<const std::vector<Conversation>> changed);

signals:
    void hitsChanged();
    void isSearchingChanged();
    void indexReadyChanged();

private:
    void start();
    void mergeLive(std::shared_ptr<SearchTextIndex> texts);
    void setHits(SearchHits hits);
    void setIsSearching(bool searching);
    void setIndexReady(bool ready);

    WorkQueue& work_;
    QString text_;
    SearchQuery query_;
    SearchHits hits_;
    bool isSearching_ = false;
    bool indexReady_ = false;

    // Shared with running searches and replaced, never changed in place.
    std::shared_ptr<const SearchTextIndex> index_;
    std::uint64_t searchGeneration_ = 0;
    std::optional<CancelToken> running_;
    QTimer delay_;
    // Live texts are indexed one batch at a time, so a later batch never lands before an earlier.
    WorkQueue liveWork_{WorkQueue::Order::serial};
};

}  // namespace brinquell
