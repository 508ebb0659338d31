/*
 * Computes the conversation map, the sorted rows drawn from it and the counts and filters over
 * those rows. The rows are a second view of the map: deriveSummaries builds them in full, and the
 * applyLiveChanges overload that takes rows patches just the touched ones through
 * replaceSummaries. That patching relies on the rows being sorted by listedBefore, so whoever
 * changes them must keep that order.
 */
#include "model/Library.h"

#include <algorithm>
#include <filesystem>

namespace brinquell::Library {

ConversationMap merge(std::vector<Conversation> claudeAI, std::vector<Conversation> claudeCode) {
    ConversationMap merged;
    merged.reserve(claudeAI.size() + claudeCode.size());
    // The order of the two lists decides who wins: insert_or_assign lets the later conversation
    // replace the earlier one.
    for (auto* list : {&claudeAI, &claudeCode})
        for (auto& c : *list) {
            // The id is copied out first, because moving `c` into the shared value takes its id
            // along.
            std::string id = c.id;
            merged.insert_or_assign(std::move(id), std::make_shared<const Conversation>(std::move(c)));
        }
    return merged;
}

ConversationSummary summary(const Conversation& c) {
    ConversationSummary s;
    s.id = c.id;
    s.source = c.source;
    s.title = c.title;
    s.updatedAt = c.updatedAt;
    s.project = c.project;
    s.messageCount = c.messages.size();
    s.isArchived = c.isArchived;
    s.isAutomated = c.automated.value_or(false);
    return s;
}

// With ids unique in the map no two rows tie, so the bisection in replaceSummaries leads to
// exactly one place.
bool listedBefore(const ConversationSummary& a, const ConversationSummary& b) {
    // Equal dates by id, so that a list that follows sees no false moves.
    if (a.updatedAt != b.updatedAt) return a.updatedAt > b.updatedAt;
    return a.id < b.id;
}

std::vector<ConversationSummary> deriveSummaries(const ConversationMap& conversations) {
    std::vector<ConversationSummary> rows;
    rows.reserve(conversations.size());
    for (const auto& [id, c] : conversations) rows.push_back(summary(*c));
    std::sort(rows.begin(), rows.end(), listedBefore);
    return rows;
}

void replaceSummaries(std::vector<ConversationSummary>& rows, const std::vector<ConversationSummary>& previous,
                      const std::vector<ConversationSummary>& current) {
    // The old rows go out before the new ones come in. A conversation whose date moves from 100 to
    // 200 is found at its old place by the date 100, erased, and then inserted where 200 belongs.
    for (const auto& old : previous) {
        auto it = std::lower_bound(rows.begin(), rows.end(), old, listedBefore);
        if (it == rows.end() || it->id != old.id)  // not where its date puts it: look it up
            it = std::find_if(rows.begin(), rows.end(), [&](const ConversationSummary& r) { return r.id == old.id; });
        // An old row that is not in the list at all is passed over.
        if (it != rows.end()) rows.erase(it);
    }
    // Each insert bisects anew, since the one before may have moved the elements and invalidated
    // iterators.
    for (const auto& row : current) rows.insert(std::lower_bound(rows.begin(), rows.end(), row, listedBefore), row);
}

void SummaryCounts::add(const ConversationSummary& row) {
    ++all;
    // A comparison adds 1 when true and 0 when false.
    claudeCode += row.source == ChatSource::claudeCode;
    claudeAI += row.source == ChatSource::claudeAI;
    archived += row.isArchived;
    automated += row.isAutomated;
}

// Expects the row as it was when added. With a changed source or flag the wrong counter would
// drop, and an unsigned one at 0 would wrap around.
void SummaryCounts::remove(const ConversationSummary& row) {
    --all;
    claudeCode -= row.source == ChatSource::claudeCode;
    claudeAI -= row.source == ChatSource::claudeAI;
    archived -= row.isArchived;
    automated -= row.isAutomated;
}

SummaryCounts countSummaries(const std::vector<ConversationSummary>& rows) {
    SummaryCounts counts;
    for (const auto& row : rows) counts.add(row);
    return counts;
}

std::vector<ConversationSummary> visibleSummaries(const std::vector<ConversationSummary>& summaries,
                                                  SourceFilter filter, bool showAutomated,
                                                  bool queryHasTerms, const SearchHits& hits) {
    std::vector<ConversationSummary> out;
    for (const auto& s : summaries) {
        if (!admits(filter, s.source)) continue;
        if (!showAutomated && s.isAutomated) continue;
        // Hits matter only when the query has terms; without terms an empty `hits` hides nothing.
        if (queryHasTerms && !hits.count(s.id)) continue;
        out.push_back(s);
    }
    return out;
}

std::string conversationIdForSessionFile(const std::string& path) {
    // stem() drops the folders and the last extension only: "/a/b.c.jsonl" gives "code:b.c".
    return "code:" + std::filesystem::path(path).stem().string();
}

bool applyLiveChanges(ConversationMap& conversations, std::vector<SharedConversation> changed,
                      const std::vector<std::string>& removedIds) {
    if (changed.empty() && removedIds.empty()) return false;
    // Changes go in before removals, so an id in both lists ends with its new content and marked
    // archived.
    for (auto& c : changed) {
        if (!c) continue;
        std::string id = c->id;
        conversations.insert_or_assign(std::move(id), std::move(c));
    }
    for (const auto& id : removedIds) {
        auto it = conversations.find(id);
        // Unknown and already archived conversations are skipped, which spares a copy. The result
        // is still true, as it tells that the batch was not empty.
        if (it == conversations.end() || it->second->isArchived) continue;
        // Others may hold the value: the marked one is a new value.
        auto marked = std::make_shared<Conversation>(*it->second);
        marked->isArchived = true;
        it->second = std::move(marked);
    }
    return true;
}

TouchedRows applyLiveChanges(ConversationMap& conversations, std::vector<ConversationSummary>& rows,
                             std::vector<SharedConversation> changed, const std::vector<std::string>& removedIds) {
    TouchedRows touched;
    // The ids are gathered before `changed` is moved away, and made unique because an id that is
    // both changed and removed would otherwise put its row into `current` twice and so list it
    // twice.
    std::vector<std::string> ids;
    for (const auto& c : changed)
        if (c) ids.push_back(c->id);
    ids.insert(ids.end(), removedIds.begin(), removedIds.end());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // Must run before the map changes: the old dates are what replaceSummaries bisects by. A new
    // conversation is not found here and gets no previous row.
    for (const auto& id : ids)
        if (auto it = conversations.find(id); it != conversations.end()) touched.previous.push_back(summary(*it->second));
    applyLiveChanges(conversations, std::move(changed), removedIds);
    // Read again after the change; a removed id that the map never held yields no row on either
    // side.
    for (const auto& id : ids)
        if (auto it = conversations.find(id); it != conversations.end()) touched.current.push_back(summary(*it->second));
    replaceSummaries(rows, touched.previous, touched.current);
    return touched;
}

}  // namespace brinquell::Library
