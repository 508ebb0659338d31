/*
 * Turns a computed chain into a report in two stages: plain structs first, then JSON. The struct
 * stage walks the chain's sessions in their order and joins what the chain knows (links, parent,
 * children, handovers) with what the session index knows (titles, dates, messages, transcripts).
 * The JSON stage reads only those structs and touches neither index nor chain, so the same data
 * can also be encoded another way. Optional fields carry "unknown" from the first stage to the
 * second, where they become missing keys.
 */
#include "sessions/ChainReport.h"

#include <nlohmann/json.hpp>

#include "foundation/Text.h"
#include "foundation/Format.h"
#include "sessions/Chain.h"
#include "sessions/Noise.h"
#include "sessions/SessionIndex.h"

namespace brinquell::ChainReport {

std::string title(SessionIndex& index, const std::string& key) {
    if (auto it = index.sessions.find(key); it != index.sessions.end() && !it->second.title.empty())
        return it->second.title;
    for (const auto& cli : index.cliIds(key)) {
        if (auto conversation = index.conversation(cli)) return conversation->title;
    }
    return "(ohne Titel)";
}

// Unlike title(), this has no placeholder and takes an app title as it stands: an app session with
// an empty title gets an empty `titel`. A key without an app record leaves `archiviert` and
// `erstellt` unset, meaning unknown rather than false.
Ref ref(SessionIndex& index, const std::string& key) {
    Ref r;
    r.id = key;
    if (auto it = index.sessions.find(key); it != index.sessions.end()) {
        r.titel = it->second.title;
        r.archiviert = it->second.isArchived;
        r.erstellt = it->second.created;
        return r;
    }
    // The 4 is the length of "cli:", so "cli:abc" looks up conversation "abc"; the two must change
    // together.
    if (text::startsWith(key, "cli:")) {
        if (auto conversation = index.conversation(key.substr(4))) r.titel = conversation->title;
    }
    return r;
}

std::vector<TranscriptJSON> transcripts(SessionIndex& index, const std::string& key) {
    std::vector<TranscriptJSON> out;
    for (const auto& cli : index.cliIds(key)) {
        TranscriptJSON t;
        t.cli = cli;
        auto state = index.state(cli);
        switch (state.kind) {
            case SessionIndex::TranscriptState::Kind::live:
                t.ort = "live";
                t.pfad = state.url.string();
                t.bytes = state.size;
                break;
            // Only a live transcript reports a size; here `pfad` is the index's cache file for the
            // id, and `bytes` stays unset.
            case SessionIndex::TranscriptState::Kind::archive:
                t.ort = "archiv";
                t.pfad = index.cacheFile("code:" + cli).string();
                break;
            case SessionIndex::TranscriptState::Kind::missing:
                t.ort = "fehlt";
                break;
        }
        out.push_back(std::move(t));
    }
    return out;
}

namespace {

// `record` stays null for a session without an app record; such a node counts as not archived, has
// no `ordner`, and takes its dates from its messages.
NodeJSON node(SessionIndex& index, Chain& chain, const std::string& key) {
    NodeJSON n;
    const AppSession* record = nullptr;
    if (auto it = index.sessions.find(key); it != index.sessions.end()) record = &it->second;
    auto messages = index.messages(key);

    n.id = key;
    n.cli = index.cliIds(key);
    n.titel = title(index, key);
    n.archiviert = record && record->isArchived;
    if (record) n.ordner = record->cwd;
    // Each date falls back on its own: a record with `created` but no `lastActivity` still takes
    // `zuletzt` from the last message. The result stays unset when that message has no date
    // either.
    n.erstellt = record && record->created ? record->created
                                           : (messages.empty() ? std::nullopt : messages.front().date);
    n.zuletzt = record && record->lastActivity ? record->lastActivity
                                               : (messages.empty() ? std::nullopt : messages.back().date);
    n.verlauf = transcripts(index, key);
    // Zero means there are messages but no real prompt among them; without messages the count
    // stays unset.
    if (!messages.empty()) {
        std::int64_t real = 0;
        for (const auto& m : messages) real += Noise::isRealPrompt(m) ? 1 : 0;
        n.echteAuftraege = real;
    }
    // Each link shows up at both ends: for A to B, B lists A in `vorgaenger` and A lists B in
    // `nachfolger`.
    for (const auto& link : chain.links()) {
        if (link.to == key) n.vorgaenger.push_back({link.from, link.kind, link.source});
        if (link.from == key) n.nachfolger.push_back({link.to, link.kind, link.source});
    }
    if (auto parent = chain.parent(key)) n.eltern = ref(index, *parent);
    for (const auto& child : chain.children(key)) n.abgezweigt.push_back(ref(index, child));
    return n;
}

}  // namespace

ChainJSON chainJSON(SessionIndex& index, Chain& chain) {
    ChainJSON report;
    report.start = chain.start();
    for (const auto& key : chain.nodes()) report.sessions.push_back(node(index, chain, key));
    for (const auto& related : chain.relatedHandovers()) {
        HandoverJSON h;
        h.pfad = related.url.string();
        // A file that cannot be examined is still listed, just without its date.
        if (auto st = statFile(related.url)) h.geaendert = st->modified;
        h.nennt = related.mentions;
        report.uebergaben.push_back(std::move(h));
    }
    return report;
}

namespace {

template <typename T>
void putOptional(nlohmann::json& j, const char* key, const std::optional<T>& value) {
    if (value) j[key] = *value;
}

// A date that is set but is no calendar date is left out just like a missing one.
void putDate(nlohmann::json& j, const char* key, const std::optional<Date>& value) {
    if (value && value->isCalendarDate()) j[key] = Format::isoDate(*value);
}

nlohmann::json toJson(const TranscriptJSON& t) {
    nlohmann::json j = {{"cli", t.cli}, {"ort", t.ort}};
    putOptional(j, "pfad", t.pfad);
    putOptional(j, "bytes", t.bytes);
    return j;
}

nlohmann::json toJson(const LinkJSON& l) {
    nlohmann::json j = {{"id", l.id}, {"art", l.art}};
    putOptional(j, "uebergabe", l.uebergabe);
    return j;
}

nlohmann::json toJson(const Ref& r) {
    nlohmann::json j = {{"id", r.id}};
    putOptional(j, "titel", r.titel);
    putOptional(j, "archiviert", r.archiviert);
    putDate(j, "erstellt", r.erstellt);
    return j;
}

// list() needs these declared before it: argument-dependent lookup does not search the unnamed
// namespace, so overloads declared later would not be found when the template is instantiated.
nlohmann::json toJson(const NodeJSON& n);
nlohmann::json toJson(const HandoverJSON& h);

template <typename T>
nlohmann::json list(const std::vector<T>& items) {
    // Starting from an array makes an empty list come out as [] instead of null.
    nlohmann::json j = nlohmann::json::array();
    for (const auto& item : items) j.push_back(toJson(item));
    return j;
}

nlohmann::json toJson(const NodeJSON& n) {
    nlohmann::json j = nlohmann::json::object();
    j["id"] = n.id;
    j["cli"] = nlohmann::json::array();
    for (const auto& cli : n.cli) j["cli"].push_back(cli);
    j["titel"] = n.titel;
    j["archiviert"] = n.archiviert;
    putOptional(j, "ordner", n.ordner);
    putDate(j, "erstellt", n.erstellt);
    putDate(j, "zuletzt", n.zuletzt);
    j["verlauf"] = list(n.verlauf);
    putOptional(j, "echteAuftraege", n.echteAuftraege);
    j["vorgaenger"] = list(n.vorgaenger);
    j["nachfolger"] = list(n.nachfolger);
    if (n.eltern) j["eltern"] = toJson(*n.eltern);
    j["abgezweigt"] = list(n.abgezweigt);
    return j;
}

nlohmann::json toJson(const HandoverJSON& h) {
    nlohmann::json j = {{"pfad", h.pfad}};
    putDate(j, "geaendert", h.geaendert);
    j["nennt"] = nlohmann::json::array();
    for (const auto& key : h.nennt) j["nennt"].push_back(key);
    return j;
}

}  // namespace

nlohmann::json toJson(const ChainJSON& report) {
    // The braces become an object only because every element is a pair that starts with a string;
    // any other element would turn the whole into an array.
    return {{"start", report.start}, {"sessions", list(report.sessions)}, {"uebergaben", list(report.uebergaben)}};
}

}  // namespace brinquell::ChainReport
