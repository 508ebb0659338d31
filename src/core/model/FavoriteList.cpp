/*
 * Edits the favourites in a State and moves the list to and from its file. The vector holds the
 * order and the records, the id set answers membership, and toggle and remove change both
 * together. load returns the vector alone, so a State built from it needs its ids from idsOf.
 */
#include "model/FavoriteList.h"

#include <algorithm>

namespace brinquell::FavoriteList {

std::set<std::string> idsOf(const std::vector<Favorite>& favorites) {
    std::set<std::string> ids;
    for (const auto& f : favorites) ids.insert(f.id);
    return ids;
}

void toggle(State& state, const Favorite& favorite) {
    // The set decides here, so an id missing from it would let a duplicate into the vector.
    if (state.ids.count(favorite.id)) {
        remove(state, favorite.id);
        return;
    }
    state.favorites.insert(state.favorites.begin(), favorite);
    state.ids.insert(favorite.id);
}

void remove(State& state, std::string_view id) {
    std::erase_if(state.favorites, [&](const Favorite& f) { return f.id == id; });
    state.ids.erase(std::string(id));
}

bool setNote(State& state, std::string note, std::string_view id) {
    auto it = std::find_if(state.favorites.begin(), state.favorites.end(),
                           [&](const Favorite& f) { return f.id == id; });
    if (it == state.favorites.end()) return false;
    it->note = std::move(note);
    return true;
}

std::vector<Favorite> load(OwnListFile& file) {
    auto bytes = file.read();
    if (!bytes) return {};
    auto decoded = decodeFavorites(*bytes);
    if (!decoded) {
        // Set aside before returning, because a later save writes through the same OwnListFile.
        file.setAside();
        return {};
    }
    return std::move(*decoded);
}

bool save(OwnListFile& file, const std::vector<Favorite>& favorites) {
    return file.write(encodeFavorites(favorites));
}

}  // namespace brinquell::FavoriteList
