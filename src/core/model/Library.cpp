#include "model/Library.h"

#include <algorithm>
#include <filesystem>

namespace brinquell::Library {

ConversationMap merge(std::vector<Conversation> claudeAI, std::vector<Conversation> claudeCode) {
    ConversationMap merged;
    merged.reserve(claudeAI.size() + claudeCode.size());
    for (auto* list : {&claudeAI, &claudeCode})
        for (auto& c : *list) {
            std::string id = c.id;
            merged.insert_or_assign(std::move(id), std::move(c));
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

std::vector<ConversationSummary> deriveSummaries(const ConversationMap& conversations) {
    std::vector<ConversationSummary> rows;
    rows.reserve(conversations.size());
    for (const auto& [id, c] : conversations) rows.push_back(summary(c));
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ConversationSummary& a, const ConversationSummary& b) {
                         // Equal dates by id, so that a list that follows sees no false moves.
                         if (a.updatedAt != b.updatedAt) return a.updatedAt > b.updatedAt;
                         return a.id < b.id;
                     });
    return rows;
}

std::vector<ConversationSummary> visibleSummaries(const std::vector<ConversationSummary>& summaries,
                                                  SourceFilter filter, bool showAutomated,
                                                  bool queryHasTerms, const SearchHits& hits) {
    std::vector<ConversationSummary> out;
    for (const auto& s : summaries) {
        if (!admits(filter, s.source)) continue;
        if (!showAutomated && s.isAutomated) continue;
        if (queryHasTerms && !hits.count(s.id)) continue;
        out.push_back(s);
    }
    return out;
}

std::string conversationIdForSessionFile(const std::string& path) {
    return "code:" + std::filesystem::path(path).stem().string();
}

bool applyLiveChanges(ConversationMap& conversations, std::vector<Conversation> changed,
                      const std::vector<std::string>& removedIds) {
    if (changed.empty() && removedIds.empty()) return false;
    for (auto& c : changed) {
        std::string id = c.id;
        conversations.insert_or_assign(std::move(id), std::move(c));
    }
    for (const auto& id : removedIds) {
        auto it = conversations.find(id);
        if (it != conversations.end()) it->second.isArchived = true;
    }
    return true;
}

}  // namespace brinquell::Library
