#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/CollectionRecords.h"
#include "model/OwnListFile.h"

// The collections and the operations on them. The collection store holds one State, calls an
// operation, then notifies, writes the setting when the active id moved and saves; the
// operations that answer false reached no change (no notification, no save).
namespace brinquell::CollectionEditing {

constexpr std::size_t kMaxResults = 20;

struct State {
    std::vector<ChatCollection> collections;   // file order
    std::optional<std::string> activeId;       // upper-case UUID
};

// The collection `activeId` names, or nothing.
const ChatCollection* active(const State& state);
ChatCollection* active(State& state);

// The active id at start: the stored setting when it is a UUID (either case) naming a loaded
// collection, else the first collection's id, else nothing.
std::optional<std::string> startActiveId(const std::vector<ChatCollection>& collections,
                                         const std::optional<std::string>& setting);

// A collection named `name` (unchanged) is appended and made active.
ChatCollection create(State& state, std::string name);
// The active collection's id, making "Neue Sammlung" first when none is active.
std::string ensureActive(State& state);

// False when no collection has the id.
bool rename(State& state, std::string_view id, std::string name);
// Every collection with the id goes; when it was active, the first remaining one becomes active.
void deleteCollection(State& state, std::string_view id);

// Whether the active collection holds the conversation whole.
bool contains(const State& state, std::string_view conversationId);
// Whether the first item of the conversation holds it whole or lists the row or message id.
bool contains(const State& state, std::string_view messageId, std::string_view in);

// The conversation whole in the active collection (made when needed).
void add(State& state, std::string_view conversationId);
// Every item of the conversation leaves the active collection; false without one.
bool remove(State& state, std::string_view conversationId);
// The row or message id in or out of the conversation's item (made when needed); an item whose
// list empties goes.
void toggle(State& state, std::string_view messageId, std::string_view in);
// The items at `offsets` move, keeping their order, to just before the item that stood at
// `destination` (the end when it equals the count). Offsets outside the list are ignored.
bool moveItems(State& state, const std::vector<std::size_t>& offsets, std::size_t destination);
bool removeItem(State& state, std::string_view itemId);
bool setGoal(State& state, std::string goal);
// To the front of that collection's results, keeping the newest 20; false when none has the id.
bool addResult(State& state, GeneratedResult result, std::string_view collectionId);
// Only the active collection's results are searched.
bool deleteResult(State& state, std::string_view resultId);

// The file's collections in file order; empty when it is missing or does not decode (then it
// is set aside first).
std::vector<ChatCollection> load(OwnListFile& file);
bool save(OwnListFile& file, const std::vector<ChatCollection>& collections);

}  // namespace brinquell::CollectionEditing
