#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/Favorite.h"
#include "model/OwnListFile.h"

// The favourites and the operations on them, newest first; the favourites store holds one
// State and saves after each operation.
namespace brinquell::FavoriteList {

struct State {
    std::vector<Favorite> favorites;   // newest first
    std::set<std::string> ids;         // the id of every favourite, kept in step

    bool operator==(const State&) const = default;
};

std::set<std::string> idsOf(const std::vector<Favorite>& favorites);

// A favourite with the record's id is removed (the other fields play no part); otherwise the
// record goes to the front.
void toggle(State& state, const Favorite& favorite);
// Every favourite with that id goes.
void remove(State& state, std::string_view id);
// The first favourite with that id gets the note; false when none has it (nothing changed).
bool setNote(State& state, std::string note, std::string_view id);

// The file's favourites in file order; empty when it is missing or does not decode (then it is
// set aside first).
std::vector<Favorite> load(OwnListFile& file);
bool save(OwnListFile& file, const std::vector<Favorite>& favorites);

}  // namespace brinquell::FavoriteList
