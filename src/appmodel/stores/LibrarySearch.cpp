#include "stores/LibrarySearch.h"
#include "theme/DateFormat.h"

#include <QDateTime>
#include <QLocale>

#include <mutex>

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
        setHits({}, nullptr);
        setIsSearching(false);
        return;
    }
    setIsSearching(true);
    if (!indexReady_) return;  // the index build searches when it lands
    delay_.start();
}

std::shared_ptr<const SearchTextIndex> LibrarySearch::index() const {
    std::lock_guard lock(indexMutex_);
    return index_;
}

void LibrarySearch::start() {
    auto index = this->index();
    if (!index) return;
    const auto generation = searchGeneration_;
    CancelToken cancel;
    running_ = cancel;
    auto query = std::make_shared<const SearchQuery>(query_);
    work_.post([this, generation, cancel, index = std::move(index), query, source = listingSource_ ? listingSource_() : ListingSource{},
                stop = work_.stopToken()] {
        if (stop.isCancelled()) return;
        auto hits = SearchIndex::search(*index, *query, &cancel);
        if (!hits) return;
        // The ranked rows too, here: over ten thousand hits they are the heavy part.
        auto ranked = std::make_shared<Ranked>();
        ranked->query = query;
        ranked->filter = source.filter;
        ranked->showAutomated = source.showAutomated;
        if (source.summaries)
            ranked->listing = SidebarListing::make(
                Library::visibleSummaries(*source.summaries, source.filter, source.showAutomated, true, *hits), *query,
                *hits, false, QDateTime::currentDateTime(), DateFormat::locale());
        if (cancel.isCancelled()) return;
        QMetaObject::invokeMethod(
            this,
            [this, generation, cancel, hits = std::make_shared<SearchHits>(std::move(*hits)),
             ranked = std::shared_ptr<const Ranked>(std::move(ranked))] {
                // A search that a newer one replaced never publishes.
                if (cancel.isCancelled() || generation != searchGeneration_) return;
                running_.reset();
                setHits(std::move(*hits), ranked);
                setIsSearching(false);
            },
            Qt::QueuedConnection);
    });
}

void LibrarySearch::adopt(std::shared_ptr<SearchTextIndex> built) {
    {
        std::lock_guard lock(indexMutex_);
        index_ = std::move(built);
    }
    // The reload's values replace the live ones: their texts are made whole next time.
    liveWork_.post([this] { liveBases_.clear(); });
    setIndexReady(true);
    schedule();
}

void LibrarySearch::addLive(std::vector<SharedConversation> changed) {
    {
        std::lock_guard lock(liveMutex_);
        for (auto& c : changed)
            if (c) liveWaiting_[c->id] = std::move(c);
        if (liveQueued_ || liveWaiting_.empty()) return;
        liveQueued_ = true;
    }
    liveWork_.post([this, stop = liveWork_.stopToken()] {
        std::map<std::string, SharedConversation> batch;
        {
            std::lock_guard lock(liveMutex_);
            batch.swap(liveWaiting_);
            liveQueued_ = false;
        }
        if (stop.isCancelled() || batch.empty()) return;
        const auto base = index();
        SearchTextIndex texts;
        for (auto& [id, c] : batch) {
            // Grown from the value the index holds the text of, when it still holds that text (a
            // reload's index may have replaced it).
            const auto was = liveBases_.find(id);
            const auto held = base ? base->find(id) : SearchTextIndex::const_iterator();
            const bool grown =
                was != liveBases_.end() && base && held != base->end() && held->second == was->second.text;
            auto text = grown ? SearchIndex::grownText(*c, *was->second.conversation, *was->second.text)
                              : SearchIndex::searchText(*c);
            liveBases_[id] = LiveBase{c, text};
            texts.emplace(id, std::move(text));
        }
        // Merged here as well: the copy of a large index is no work for the main thread. A
        // reload's index that lands meanwhile gets the texts merged into it instead.
        for (;;) {
            auto current = index();
            auto merged = current ? std::make_shared<SearchTextIndex>(*current) : std::make_shared<SearchTextIndex>();
            SearchIndex::merge(*merged, texts);
            std::lock_guard lock(indexMutex_);
            if (index_ != current) continue;
            index_ = std::move(merged);
            break;
        }
        QMetaObject::invokeMethod(this, [this] { if (query_.hasTerms()) schedule(); }, Qt::QueuedConnection);
    });
}

void LibrarySearch::setHits(SearchHits hits, std::shared_ptr<const Ranked> ranked) {
    // A finished search always publishes: comparing ten thousand hits would cost the main
    // thread more than showing them again.
    if (hits.empty() && hits_.empty() && !ranked && !ranked_) return;
    hits_ = std::move(hits);
    ranked_ = std::move(ranked);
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
