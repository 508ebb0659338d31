#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Date.h"
#include "model/ChatRecords.h"

namespace brinquell {

// What kind of text Claude writes for a collection.
enum class HandoverKind { document, prompt };

std::string_view rawValue(HandoverKind kind);
template <> std::optional<HandoverKind> fromRawValue<HandoverKind>(std::string_view raw);   // exact match
std::vector<HandoverKind> allHandoverKinds();
// "Übergabedokument", "Prompt für neuen Chat", through the l10n hook.
std::string label(HandoverKind kind);

// One conversation in a collection: whole (no messageIds) or only the listed rows or messages.
struct CollectionItem {
    std::string id;   // UUID, upper case
    std::string conversationId;
    std::optional<std::vector<std::string>> messageIds;
    Date addedAt;

    static CollectionItem make(std::string conversationId, std::optional<std::vector<std::string>> messageIds);
    bool operator==(const CollectionItem&) const = default;
};

// One text that Claude wrote for a collection.
struct GeneratedResult {
    std::string id;   // UUID, upper case
    HandoverKind kind = HandoverKind::document;
    std::string text;
    Date createdAt;
    std::string model;

    static GeneratedResult make(HandoverKind kind, std::string text, std::string model);
    bool operator==(const GeneratedResult&) const = default;
};

// One collection of the user.
struct ChatCollection {
    std::string id;   // UUID, upper case
    std::string name;
    std::string goal;
    std::vector<CollectionItem> items;
    std::vector<GeneratedResult> results;   // newest first
    Date createdAt;

    // A fresh id, empty goal, no items or results, created now.
    static ChatCollection make(std::string name);
    bool operator==(const ChatCollection&) const = default;
};

std::size_t hashValue(const CollectionItem& v);
std::size_t hashValue(const GeneratedResult& v);
std::size_t hashValue(const ChatCollection& v);

// The canonical upper-case form of a UUID text in either case; nothing when it is no UUID.
std::optional<std::string> canonicalUUID(std::string_view text);

// The stored form: a JSON array of collections (compact). Decoding is strict; a single malformed
// collection fails the whole document (nothing is returned and `error` says why). UUIDs are read
// in either case and kept in upper case.
std::string encodeCollections(const std::vector<ChatCollection>& collections);
std::optional<std::vector<ChatCollection>> decodeCollections(std::string_view json, std::string* error = nullptr);

}  // namespace brinquell
