#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Date.h"
#include "model/ChatRecords.h"

namespace brinquell {

// One starred transcript row, with a copy of its text and context and the user's note.
struct Favorite {
    std::string id;   // the row id of the starred row
    std::string conversationId;
    std::string messageId;
    ChatRole role = ChatRole::user;
    std::string text;
    std::string conversationTitle;
    ChatSource source = ChatSource::claudeCode;
    std::optional<Date> messageDate;
    Date addedAt;
    std::string note;

    bool operator==(const Favorite&) const = default;
};

std::size_t hashValue(const Favorite& v);

// "favorites.json": a JSON array of favourites, keys in field order, "messageDate" only when
// present. Decoding is strict; one malformed favourite fails the whole document.
std::string encodeFavorites(const std::vector<Favorite>& favorites);
std::optional<std::vector<Favorite>> decodeFavorites(std::string_view json, std::string* error = nullptr);

}  // namespace brinquell

template <> struct std::hash<brinquell::Favorite> {
    std::size_t operator()(const brinquell::Favorite& f) const { return brinquell::hashValue(f); }
};
