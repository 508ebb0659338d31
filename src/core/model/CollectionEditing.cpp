/*
 * Applies changes to the collections held in a State and loads or saves them through an
 * OwnListFile. Most operations look up the active collection by its id on each call and change it
 * in place; add and toggle make one first when none is active, the others then answer false. Ids
 * of collections, items and results are brought to upper case before they are searched for, while
 * conversation and message ids are compared exactly as given. Nothing here saves by itself, so a
 * change lasts only once the caller passes the collections to save().
 */
#include "model/CollectionEditing.h"

#include <algorithm>
#include <utility>

#include "foundation/Localization.h"

namespace brinquell::CollectionEditing {

namespace {

// UUIDs compare by value: ids given in lower case find their upper-case records.
std::string uuidKey(std::string_view id) { return canonicalUUID(id).value_or(std::string(id)); }

// The pointer goes stale as soon as a collection is added or removed, so it must not be kept
// across such a call.
ChatCollection* byId(State& state, std::string_view id) {
    const std::string key = uuidKey(id);
    for (auto& c : state.collections) {
        if (c.id == key) return &c;
    }
    return nullptr;
}

// A template so that it serves const and mutable item lists alike. Decoding does not reject
// several items for one conversation; the earliest then counts.
template <typename Items>
auto firstItemOf(Items& items, std::string_view conversationId) {
    return std::find_if(items.begin(), items.end(),
                        [&](const CollectionItem& i) { return i.conversationId == conversationId; });
}

}  // namespace

// An `activeId` that no collection bears gives null just as an empty one does. The comparison is
// exact, so `activeId` must already be in upper case.
const ChatCollection* active(const State& state) {
    if (!state.activeId) return nullptr;
    for (const auto& c : state.collections) {
        if (c.id == *state.activeId) return &c;
    }
    return nullptr;
}

// `as_const` selects the const overload; without it this function would call itself without end.
// Casting the const away is sound because `state` itself is mutable here.
ChatCollection* active(State& state) { return const_cast<ChatCollection*>(active(std::as_const(state))); }

std::optional<std::string> startActiveId(const std::vector<ChatCollection>& collections,
                                         const std::optional<std::string>& setting) {
    if (setting) {
        // The upper-case form is compared and returned, so the result can serve as `activeId`
        // whichever case the setting was stored in.
        if (auto id = canonicalUUID(*setting)) {
            for (const auto& c : collections) {
                if (c.id == *id) return id;
            }
        }
    }
    if (collections.empty()) return std::nullopt;
    return collections.front().id;
}

// The returned record is a copy: later changes to it do not reach the one in `state`.
ChatCollection create(State& state, std::string name) {
    ChatCollection c = ChatCollection::make(std::move(name));
    state.collections.push_back(c);
    state.activeId = c.id;
    return c;
}

// Afterwards active(state) is not null, which add and toggle rely on when they use it unchecked.
// An `activeId` that names no collection also leads to a new one, even if others exist.
std::string ensureActive(State& state) {
    if (const auto* c = active(std::as_const(state))) return c->id;
    return create(state, l10n::translate("brinquell::CollectionEditing", "Neue Sammlung")).id;
}

bool rename(State& state, std::string_view id, std::string name) {
    auto* c = byId(state, id);
    if (!c) return false;
    c->name = std::move(name);
    return true;
}

void deleteCollection(State& state, std::string_view id) {
    const std::string key = uuidKey(id);
    std::erase_if(state.collections, [&](const ChatCollection& c) { return c.id == key; });
    // An empty `activeId` equals no key, so deleting a collection that is not active leaves the
    // choice as it was.
    if (state.activeId == key) {
        if (state.collections.empty()) state.activeId.reset();
        else state.activeId = state.collections.front().id;
    }
}

bool contains(const State& state, std::string_view conversationId) {
    const auto* c = active(state);
    if (!c) return false;
    // Looks at every item of the conversation, not just the first: an item with a message list
    // does not hide a later one without.
    return std::any_of(c->items.begin(), c->items.end(), [&](const CollectionItem& i) {
        return i.conversationId == conversationId && !i.messageIds;
    });
}

bool contains(const State& state, std::string_view messageId, std::string_view in) {
    const auto* c = active(state);
    if (!c) return false;
    auto it = firstItemOf(c->items, in);
    if (it == c->items.end()) return false;
    // An item without a list stands for the whole conversation, so any message id counts as held
    // and is not checked.
    if (!it->messageIds) return true;
    return std::find(it->messageIds->begin(), it->messageIds->end(), messageId) != it->messageIds->end();
}

void add(State& state, std::string_view conversationId) {
    ensureActive(state);
    auto& items = active(state)->items;
    auto it = firstItemOf(items, conversationId);
    // Dropping the list widens the existing item to the whole conversation; its id, place and date
    // stay.
    if (it != items.end()) it->messageIds.reset();
    else items.push_back(CollectionItem::make(std::string(conversationId), std::nullopt));
}

bool remove(State& state, std::string_view conversationId) {
    auto* c = active(state);
    if (!c) return false;
    std::erase_if(c->items, [&](const CollectionItem& i) { return i.conversationId == conversationId; });
    return true;
}

// For one conversation, toggling a, b, a, b in turn gives the lists [a], [a, b], [b] and then no
// item. On an item that holds the conversation whole, the first toggle narrows it to that single
// message instead of removing it.
void toggle(State& state, std::string_view messageId, std::string_view in) {
    ensureActive(state);
    auto& items = active(state)->items;
    auto it = firstItemOf(items, in);
    if (it == items.end()) {
        items.push_back(CollectionItem::make(std::string(in), std::vector<std::string>{std::string(messageId)}));
        return;
    }
    if (!it->messageIds) {
        it->messageIds = std::vector<std::string>{std::string(messageId)};
        return;
    }
    auto& ids = *it->messageIds;
    auto found = std::find(ids.begin(), ids.end(), messageId);
    if (found == ids.end()) {
        ids.emplace_back(messageId);
        return;
    }
    ids.erase(found);
    // An item with an empty list must not stay, as it would hold no message at all. `ids` refers
    // into this item and is dead after the erase.
    if (ids.empty()) items.erase(it);
}

// With items A B C D, offsets {0, 2} and destination 3, A and C are taken out, B is the only
// staying item before position 3, so `insertAt` is 1 and the result is B A C D.
bool moveItems(State& state, const std::vector<std::size_t>& offsets, std::size_t destination) {
    auto* c = active(state);
    if (!c) return false;
    auto& items = c->items;
    // Flags rather than the offsets themselves drive the move, so repeated or unsorted offsets do
    // no harm.
    std::vector<bool> moving(items.size(), false);
    for (std::size_t o : offsets) {
        if (o < items.size()) moving[o] = true;
    }
    destination = std::min(destination, items.size());
    std::vector<CollectionItem> moved;
    std::vector<CollectionItem> rest;
    std::size_t insertAt = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (moving[i]) {
            moved.push_back(std::move(items[i]));
        } else {
            if (i < destination) ++insertAt;
            rest.push_back(std::move(items[i]));
        }
    }
    rest.insert(rest.begin() + static_cast<std::ptrdiff_t>(insertAt), std::make_move_iterator(moved.begin()),
                std::make_move_iterator(moved.end()));
    items = std::move(rest);
    return true;
}

// True means only that a collection was active, even if no item had the id.
bool removeItem(State& state, std::string_view itemId) {
    auto* c = active(state);
    if (!c) return false;
    const std::string key = uuidKey(itemId);
    std::erase_if(c->items, [&](const CollectionItem& i) { return i.id == key; });
    return true;
}

bool setGoal(State& state, std::string goal) {
    auto* c = active(state);
    if (!c) return false;
    c->goal = std::move(goal);
    return true;
}

bool addResult(State& state, GeneratedResult result, std::string_view collectionId) {
    auto* c = byId(state, collectionId);
    if (!c) return false;
    // The newest goes first, so cutting the list at its end drops the oldest: a 21st result pushes
    // out the one at the back.
    c->results.insert(c->results.begin(), std::move(result));
    if (c->results.size() > kMaxResults) c->results.resize(kMaxResults);
    return true;
}

bool deleteResult(State& state, std::string_view resultId) {
    auto* c = active(state);
    if (!c) return false;
    const std::string key = uuidKey(resultId);
    std::erase_if(c->results, [&](const GeneratedResult& r) { return r.id == key; });
    return true;
}

std::vector<ChatCollection> load(OwnListFile& file) {
    auto bytes = file.read();
    if (!bytes) return {};
    auto decoded = decodeCollections(*bytes);
    // Only content that was read but did not decode is set aside; a read that gives nothing
    // returns above and leaves the file alone.
    if (!decoded) {
        file.setAside();
        return {};
    }
    return std::move(*decoded);
}

bool save(OwnListFile& file, const std::vector<ChatCollection>& collections) {
    return file.write(encodeCollections(collections));
}

}  // namespace brinquell::CollectionEditing
