/*
 * Makes new collection records, hashes them and turns them into JSON text and back. The toJson and
 * fromJson functions mirror each other key by key, from the collection down to its items and
 * results, so a key changed on one side must change on the other. Decoding checks the ids of these
 * three records and brings them to upper case, which lets other code find them by plain string
 * comparison.
 */
#include "model/CollectionRecords.h"

#include <functional>
#include <nlohmann/json.hpp>

#include "foundation/Crypto.h"
#include "foundation/JsonRead.h"
#include "foundation/JsonWrite.h"
#include "foundation/Localization.h"
#include "model/ChatRecordsJson.h"

namespace brinquell {

// These words are written to the file, so changing one makes saved results unreadable. Whatever is
// not `document` comes out as "prompt"; a further kind needs its own case here and in
// fromRawValue.
std::string_view rawValue(HandoverKind kind) {
    return kind == HandoverKind::document ? "document" : "prompt";
}

// The match is exact, including case; an unknown word gives nothing rather than a default kind.
template <> std::optional<HandoverKind> fromRawValue<HandoverKind>(std::string_view raw) {
    if (raw == "document") return HandoverKind::document;
    if (raw == "prompt") return HandoverKind::prompt;
    return std::nullopt;
}

std::vector<HandoverKind> allHandoverKinds() { return {HandoverKind::document, HandoverKind::prompt}; }

// Translated text for display; it is not what gets stored.
std::string label(HandoverKind kind) {
    return kind == HandoverKind::document ? l10n::translate("brinquell::CollectionRecords", "Übergabedokument")
                                          : l10n::translate("brinquell::CollectionRecords", "Prompt für neuen Chat");
}

// Values are matched by position, here and in the other two make functions, so their order must
// follow the record's fields. No `messageIds` means the whole conversation.
CollectionItem CollectionItem::make(std::string conversationId, std::optional<std::vector<std::string>> messageIds) {
    return {makeUUID(), std::move(conversationId), std::move(messageIds), Date::now()};
}

GeneratedResult GeneratedResult::make(HandoverKind kind, std::string text, std::string model) {
    return {makeUUID(), kind, std::move(text), Date::now(), std::move(model)};
}

ChatCollection ChatCollection::make(std::string name) {
    return {makeUUID(), std::move(name), "", {}, {}, Date::now()};
}

namespace {

// The old seed is mixed in through the shifts, so the order of the calls matters: the same ids in
// another order generally give another hash. Unsigned overflow simply wraps.
void combine(std::size_t& seed, std::size_t h) { seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }
std::size_t hs(std::string_view s) { return std::hash<std::string_view>{}(s); }
std::size_t hd(double d) { return std::hash<double>{}(d); }

}  // namespace

// std::hash promises equal results only within one run of the program, so these values are not fit
// for storing.
std::size_t hashValue(const CollectionItem& v) {
    std::size_t h = hs(v.id);
    combine(h, hs(v.conversationId));
    if (v.messageIds) {
        for (const auto& id : *v.messageIds) combine(h, hs(id));
    } else {
        // Keeps a whole conversation apart from an empty list, which adds nothing to the hash.
        combine(h, 1);
    }
    combine(h, hd(v.addedAt.seconds));
    return h;
}

std::size_t hashValue(const GeneratedResult& v) {
    std::size_t h = hs(v.id);
    combine(h, static_cast<std::size_t>(v.kind));
    combine(h, hs(v.text));
    combine(h, hd(v.createdAt.seconds));
    combine(h, hs(v.model));
    return h;
}

// Items and results enter through their own hashes and in list order, so a change inside one or a
// reordering shows in the collection's hash as well.
std::size_t hashValue(const ChatCollection& v) {
    std::size_t h = hs(v.id);
    combine(h, hs(v.name));
    combine(h, hs(v.goal));
    for (const auto& i : v.items) combine(h, hashValue(i));
    for (const auto& r : v.results) combine(h, hashValue(r));
    combine(h, hd(v.createdAt.seconds));
    return h;
}

// Only the letters a to f are changed, 'c' to 'C' for instance; digits and hyphens stay, and text
// already in upper case comes back the same.
std::optional<std::string> canonicalUUID(std::string_view text) {
    if (!isUUID(text)) return std::nullopt;
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

namespace {

using ordered = nlohmann::ordered_json;

// The ordered JSON type keeps keys in the order they are assigned, so the output has a stable
// layout.
ordered toJson(const CollectionItem& v) {
    ordered o;
    o["id"] = v.id;
    o["conversationId"] = v.conversationId;
    // The key is left out for a whole conversation, and its absence is read back as such. An empty
    // list is written as [] and stays an empty list.
    if (v.messageIds) o["messageIds"] = *v.messageIds;
    o["addedAt"] = v.addedAt.seconds;
    return o;
}

ordered toJson(const GeneratedResult& v) {
    ordered o;
    o["id"] = v.id;
    o["kind"] = std::string(rawValue(v.kind));
    o["text"] = v.text;
    o["createdAt"] = v.createdAt.seconds;
    o["model"] = v.model;
    return o;
}

ordered toJson(const ChatCollection& v) {
    ordered o;
    o["id"] = v.id;
    o["name"] = v.name;
    o["goal"] = v.goal;
    // Assigned before the loop so that a collection without items still has the key with an empty
    // array, which decoding requires; the same goes for `results`.
    o["items"] = ordered::array();
    for (const auto& i : v.items) o["items"].push_back(toJson(i));
    o["results"] = ordered::array();
    for (const auto& r : v.results) o["results"].push_back(toJson(r));
    o["createdAt"] = v.createdAt.seconds;
    return o;
}

// The exception names the key and the rejected text, so the message tells which value stopped the
// decoding.
std::string requireUUID(json::object o, std::string_view key) {
    auto raw = json::requireString(o, key);
    auto id = canonicalUUID(raw);
    if (!id) throw json::JsonError("\"" + std::string(key) + "\" is not a UUID: " + raw);
    return *id;
}

CollectionItem itemFromJson(json::element e) {
    auto o = json::requireObject(e);
    CollectionItem v;
    v.id = requireUUID(o, "id");
    // Unlike the item's own id, this one need not be a UUID and keeps its spelling.
    v.conversationId = json::requireString(o, "conversationId");
    if (auto ids = json::optionalArray(o, "messageIds")) {
        // Made before the loop, so that a present but empty array does not turn into "whole
        // conversation".
        v.messageIds.emplace();
        for (auto id : *ids) v.messageIds->push_back(json::requireString(id));
    }
    v.addedAt = records::requireDate(o, "addedAt");
    return v;
}

GeneratedResult resultFromJson(json::element e) {
    auto o = json::requireObject(e);
    GeneratedResult v;
    v.id = requireUUID(o, "id");
    v.kind = records::requireEnum<HandoverKind>(o, "kind");
    v.text = json::requireString(o, "text");
    v.createdAt = records::requireDate(o, "createdAt");
    v.model = json::requireString(o, "model");
    return v;
}

// An exception from one item or result leaves this function too, so a collection is decoded
// completely or not at all.
ChatCollection collectionFromJson(json::element e) {
    auto o = json::requireObject(e);
    ChatCollection v;
    v.id = requireUUID(o, "id");
    v.name = json::requireString(o, "name");
    v.goal = json::requireString(o, "goal");
    for (auto i : json::requireArray(o, "items")) v.items.push_back(itemFromJson(i));
    for (auto r : json::requireArray(o, "results")) v.results.push_back(resultFromJson(r));
    v.createdAt = records::requireDate(o, "createdAt");
    return v;
}

}  // namespace

std::string encodeCollections(const std::vector<ChatCollection>& collections) {
    ordered array = ordered::array();
    for (const auto& c : collections) array.push_back(toJson(c));
    return json::dump(array);
}

// The list is local to the lambda: when a record throws, those decoded before it are dropped with
// it and no partial list gets out.
std::optional<std::vector<ChatCollection>> decodeCollections(std::string_view text, std::string* error) {
    return json::decodeDocument(text, error, [](json::element root) {
        std::vector<ChatCollection> out;
        for (auto item : json::requireArray(root)) out.push_back(collectionFromJson(item));
        return out;
    });
}

}  // namespace brinquell
