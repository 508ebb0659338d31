/*
 * Writes favourites as JSON text, reads them back and hashes them. encodeFavorites and
 * favoriteFromJson mirror each other key by key, so a key changed in one must change in the other
 * or stored files stop decoding. The hash takes in the same fields that the defaulted equality
 * compares, so equal favourites hash alike.
 */
#include "model/Favorite.h"

#include <functional>
#include <nlohmann/json.hpp>

#include "foundation/JsonRead.h"
#include "foundation/JsonWrite.h"
#include "model/ChatRecordsJson.h"

namespace brinquell {

namespace {

// The shifted seed makes the order of the calls count, so the same text in two different fields
// normally gives different hashes.
void combine(std::size_t& seed, std::size_t h) { seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }
std::size_t hs(std::string_view s) { return std::hash<std::string_view>{}(s); }
std::size_t hd(double d) { return std::hash<double>{}(d); }

using ordered = nlohmann::ordered_json;

Favorite favoriteFromJson(json::element e) {
    auto o = json::requireObject(e);
    Favorite f;
    f.id = json::requireString(o, "id");
    f.conversationId = json::requireString(o, "conversationId");
    f.messageId = json::requireString(o, "messageId");
    f.role = records::requireEnum<ChatRole>(o, "role");
    f.text = json::requireString(o, "text");
    f.conversationTitle = json::requireString(o, "conversationTitle");
    f.source = records::requireEnum<ChatSource>(o, "source");
    // The one field that may be absent; the others go through the require readers.
    f.messageDate = records::optionalDate(o, "messageDate");
    f.addedAt = records::requireDate(o, "addedAt");
    f.note = json::requireString(o, "note");
    return f;
}

}  // namespace

std::size_t hashValue(const Favorite& v) {
    std::size_t h = hs(v.id);
    combine(h, hs(v.conversationId));
    combine(h, hs(v.messageId));
    combine(h, static_cast<std::size_t>(v.role));
    combine(h, hs(v.text));
    combine(h, hs(v.conversationTitle));
    combine(h, static_cast<std::size_t>(v.source));
    // The 1 stands for "no date". A real date that hashes to 1 merely collides, since equality
    // still tells the two apart.
    combine(h, v.messageDate ? hd(v.messageDate->seconds) : 1);
    combine(h, hd(v.addedAt.seconds));
    combine(h, hs(v.note));
    return h;
}

std::string encodeFavorites(const std::vector<Favorite>& favorites) {
    ordered array = ordered::array();
    for (const auto& f : favorites) {
        // ordered_json keeps the order of insertion, so the order of these assignments is the key
        // order in the file.
        ordered o;
        o["id"] = f.id;
        o["conversationId"] = f.conversationId;
        o["messageId"] = f.messageId;
        o["role"] = std::string(rawValue(f.role));
        o["text"] = f.text;
        o["conversationTitle"] = f.conversationTitle;
        o["source"] = std::string(rawValue(f.source));
        // Left out rather than written as null when there is no date; dates are stored as plain
        // numbers of seconds.
        if (f.messageDate) o["messageDate"] = f.messageDate->seconds;
        o["addedAt"] = f.addedAt.seconds;
        o["note"] = f.note;
        array.push_back(std::move(o));
    }
    return json::dump(array);
}

std::optional<std::vector<Favorite>> decodeFavorites(std::string_view text, std::string* error) {
    return json::decodeDocument(text, error, [](json::element root) {
        std::vector<Favorite> out;
        for (auto item : json::requireArray(root)) out.push_back(favoriteFromJson(item));
        return out;
    });
}

}  // namespace brinquell
