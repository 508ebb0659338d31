#include "stores/LibrarySearch.h"

namespace brinquell {

LibrarySearch::LibrarySearch(WorkQueue& work, QObject* parent) : QObject(parent), work_(work) {
    delay_.setSingleShot(true);
    delay_.setInterval(kSearchDelayMs);
    connect(&delay_, &QTimer::timeout, this, &LibrarySearch::start);
}

bool LibrarySearch::setText(const QString& text) {
    const bool changed = text != text_;
    if (changed) {
        text_ = text;
        query_ = SearchQuery(text.toStdString());
    }
    schedule();
    return changed;
}

void LibrarySearch::schedule() {
    delay_.stop();
    ++searchGeneration_;
    if (running_) {
        running_->cancel();
        running_.reset();
    }
    if (!query_.hasTerms()) {
        setHits({});
        setIsSearching(false);
        return;
    }
    setIsSearching(true);
    if (!indexReady_) return;  // the index build searches when it lands
    delay_.start();
}

void LibrarySearch::start() {
    if (!index_) return;
    const auto generation = searchGeneration_;
    CancelToken cancel;
    running_ = cancel;
    work_.post([this, generation, cancel, index = index_, query = query_, stop = work_.stopToken()] {
        if (stop.isCancelled()) return;
        auto hits = SearchIndex::search(*index, query, &cancel);
        if (!hits) return;
        QMetaObject::invokeMethod(
            this,
            [this, generation, cancel, hits = std::make_shared<SearchHits>(std::move(*hits))] {
                // A search that a newer one replaced never publishes.
                if (cancel.isCancelled() || generation != searchGeneration_) return;
                running_.reset();
                setHits(std::move(*hits));
                setIsSearching(false);
            },
            Qt::QueuedConnection);
    });
}

void LibrarySearch::adopt(std::shared_ptr<SearchTextIndex> built) {
    index_ = std::move(built);
    setIndexReady(true);
    schedule();
}

void LibrarySearch::addLive(std::shared_ptr<const std::vector<Conversation>> changed) {
    liveWork_.post([this, changed = std::move(changed), stop = liveWork_.stopToken()] {
        if (stop.isCancelled()) return;
        auto texts = std::make_shared<SearchTextIndex>(SearchIndex::build(*changed));
        QMetaObject::invokeMethod(this, [this, texts] { mergeLive(texts); }, Qt::QueuedConnection);
    });
}

void LibrarySearch::mergeLive(std::shared_ptr<SearchTextIndex> texts) {
    auto merged = index_ ? std::make_shared<SearchTextIndex>(*index_) : std::make_shared<SearchTextIndex>();
    SearchIndex::merge(*merged, *texts);
    index_ = std::move(merged);
    if (query_.hasTerms()) schedule();
}

void LibrarySearch::setHits(SearchHits hits) {
    if (hits == hits_) return;
    hits_ = std::move(hits);
    emit hitsChanged();
}

void LibrarySearch::setIsSearching(bool searching) {
    if (searching == isSearching_) return;
    isSearching_ = searching;
    emit isSearchingChanged();
}

void LibrarySearch::setIndexReady(bool ready) {
    if (ready == indexReady_) return;
    indexReady_ = ready;
    emit indexReadyChanged();
}

}  // namespace brinquell
