#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Date.h"

namespace brinquell {

class Chain;
class SessionIndex;

// The report of a chain as data: `kette` prints it (German keys), the MCP tool re-encodes it
// with English keys.
namespace ChainReport {

// Where the transcript of one CLI id is.
struct TranscriptJSON {
    std::string cli;
    std::string ort;  // "live", "archiv" or "fehlt"
    std::optional<std::string> pfad;
    std::optional<std::int64_t> bytes;
    bool operator==(const TranscriptJSON&) const = default;
};

// One link of the chain, seen from one of its ends.
struct LinkJSON {
    std::string id;
    std::string art;  // "auftrag", "uebergabe" or "fork"
    std::optional<std::string> uebergabe;
    bool operator==(const LinkJSON&) const = default;
};

// A short reference to a parent or started session.
struct Ref {
    std::string id;
    std::optional<std::string> titel;
    std::optional<bool> archiviert;
    std::optional<Date> erstellt;
    bool operator==(const Ref&) const = default;
};

// One session of the chain.
struct NodeJSON {
    std::string id;
    std::vector<std::string> cli;
    std::string titel;
    bool archiviert = false;
    std::optional<std::string> ordner;
    std::optional<Date> erstellt;
    std::optional<Date> zuletzt;
    std::vector<TranscriptJSON> verlauf;
    std::optional<std::int64_t> echteAuftraege;
    std::vector<LinkJSON> vorgaenger;
    std::vector<LinkJSON> nachfolger;
    std::optional<Ref> eltern;
    std::vector<Ref> abgezweigt;
    bool operator==(const NodeJSON&) const = default;
};

// A handover file related to the chain.
struct HandoverJSON {
    std::string pfad;
    std::optional<Date> geaendert;
    std::vector<std::string> nennt;
    bool operator==(const HandoverJSON&) const = default;
};

struct ChainJSON {
    std::string start;
    std::vector<NodeJSON> sessions;
    std::vector<HandoverJSON> uebergaben;
    bool operator==(const ChainJSON&) const = default;
};

// The display title of a session: its app title when not empty, else the title of the first of
// its conversations that loads (even an empty one), else "(ohne Titel)".
std::string title(SessionIndex& index, const std::string& key);

ChainJSON chainJSON(SessionIndex& index, Chain& chain);
Ref ref(SessionIndex& index, const std::string& key);
std::vector<TranscriptJSON> transcripts(SessionIndex& index, const std::string& key);

// The JSON form with the German field names as keys: absent optionals left out, lists always
// written, dates in ISO 8601.
nlohmann::json toJson(const ChainJSON& report);

}  // namespace ChainReport
}  // namespace brinquell
