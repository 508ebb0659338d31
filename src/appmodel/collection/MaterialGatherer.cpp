/*
 * Turns a list of collection items into formatted texts in two stages. gather() lists the distinct
 * conversations, copySlice() copies them message by message and queues itself again until the list
 * is empty, and format() hands the finished copy to the work queue and posts the result back. The
 * generation number ties the stages together: a queued call carries the number it was started with
 * and does nothing once cancel() has raised it.
 */
#include "collection/MaterialGatherer.h"

#include <QElapsedTimer>
#include <QMetaObject>

#include <map>

#include "claude/HandoverWriter.h"
#include "model/TranscriptFormatter.h"
#include "stores/LibraryStore.h"

namespace brinquell {

namespace {
// How long one slice of copying may hold the main thread.
constexpr qint64 kSliceMs = 8;
}  // namespace

struct MaterialGatherer::Copy {
    std::vector<CollectionItem> items;
    Done done;
    std::vector<std::string> pending;                        // conversation ids still to copy, in order
    std::size_t messagesCopied = 0;                          // of the first pending conversation
    std::map<std::string, std::shared_ptr<Conversation>> conversations;   // copied so far
};

MaterialGatherer::MaterialGatherer(const LibraryStore& library, QObject* parent)
    : QObject(parent), library_(library) {}

MaterialGatherer::~MaterialGatherer() {
    // The formatting job uses this object and reads work_, so the queue is stopped here, while the
    // members still exist.
    cancel();
    work_.stop();
}

void MaterialGatherer::cancel() {
    // A formatting job already posted may run on; the raised number makes its result fail the
    // comparison in format().
    ++generation_;
    copy_.reset();
    formatting_ = false;
}

void MaterialGatherer::gather(std::vector<CollectionItem> items, Done done) {
    cancel();
    auto copy = std::make_shared<Copy>();
    // The map serves here as a set of ids already seen: items from conversations a, b, a give the
    // pending list a, b, so each conversation is copied once.
    for (const auto& item : items) {
        if (copy->conversations.count(item.conversationId)) continue;
        copy->conversations.emplace(item.conversationId, nullptr);
        copy->pending.push_back(item.conversationId);
    }
    copy->conversations.clear();
    copy->items = std::move(items);
    copy->done = std::move(done);
    copy_ = std::move(copy);
    const quint64 generation = generation_;
    QMetaObject::invokeMethod(this, [this, generation] { copySlice(generation); }, Qt::QueuedConnection);
}

void MaterialGatherer::copySlice(quint64 generation) {
    if (generation != generation_ || !copy_) return;
    Copy& c = *copy_;
    QElapsedTimer clock;
    clock.start();
    const auto& loaded = library_.conversations();
    while (!c.pending.empty() && clock.elapsed() < kSliceMs) {
        const std::string& id = c.pending.front();
        const auto found = loaded.find(id);
        if (found == loaded.end()) {   // not loaded (any more): the item adds nothing
            // id refers to the front of pending, so the map entry has to go before the front does.
            c.conversations.erase(id);
            c.pending.erase(c.pending.begin());
            c.messagesCopied = 0;
            continue;
        }
        // This reference is good for the current slice only, since the library can change once
        // control is back in the event loop; the next slice looks the id up again.
        const Conversation& source = *found->second;
        auto& target = c.conversations[id];
        // The library may have replaced the conversation between slices: start it over when it
        // no longer continues what was copied.
        if (!target || source.messages.size() < c.messagesCopied) {
            target = std::make_shared<Conversation>();
            target->id = source.id;
            target->source = source.source;
            target->title = source.title;
            target->createdAt = source.createdAt;
            target->updatedAt = source.updatedAt;
            target->project = source.project;
            target->model = source.model;
            target->isArchived = source.isArchived;
            target->automated = source.automated;
            target->messages.reserve(source.messages.size());
            c.messagesCopied = 0;
        }
        while (c.messagesCopied < source.messages.size() && clock.elapsed() < kSliceMs)
            target->messages.push_back(source.messages[c.messagesCopied++]);
        // An empty conversation gets here with 0 equal to 0 and is finished at once. With 10
        // messages and a slice that ends after 6, the id stays in front and the next slice
        // continues at index 6.
        if (c.messagesCopied == source.messages.size()) {
            c.pending.erase(c.pending.begin());
            c.messagesCopied = 0;
        }
    }
    if (!c.pending.empty()) {
        QMetaObject::invokeMethod(this, [this, generation] { copySlice(generation); }, Qt::QueuedConnection);
        return;
    }
    auto copy = std::move(copy_);
    format(std::move(copy), generation);
}

void MaterialGatherer::format(std::shared_ptr<Copy> copy, quint64 generation) {
    formatting_ = true;
    work_.post([this, copy = std::move(copy), generation]() mutable {
        auto material = std::make_shared<Material>();
        for (const auto& item : copy->items) {
            // Leaves without posting anything, so done is not called once the queue is stopped.
            if (work_.stopToken().isCancelled()) return;
            const auto found = copy->conversations.find(item.conversationId);
            if (found == copy->conversations.end() || !found->second) continue;
            material->texts.push_back(TranscriptFormatter::format(*found->second, item.messageIds));
        }
        material->characters = HandoverWriter::characterCount(material->texts);
        copy->conversations.clear();
        QMetaObject::invokeMethod(
            this,
            [this, generation, done = std::move(copy->done), material] {
                if (generation != generation_) return;
                formatting_ = false;
                if (done) done(std::move(*material));
            },
            Qt::QueuedConnection);
    });
}

}  // namespace brinquell
