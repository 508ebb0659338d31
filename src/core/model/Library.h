#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/ChatRecords.h"
#include "model/SearchHit.h"
#include "model/SourceFilter.h"

namespace brinquell {

// Every conversation of both sources, by conversation id (iteration order carries no meaning).
// A conversation never changes once made: a newer value replaces it, so that a long session is
// handed to the window and to workers without a copy, and a live change copies nothing.
using SharedConversation = std::shared_ptr<const Conversation>;
using ConversationMap = std::unordered_map<std::string, SharedConversation>;

// The library's computations: merging the sources, the list rows, the visible list and the
// application of live changes. The library store holds the state and calls these.
namespace Library {

// claude.ai first, then Claude Code, each in its order; a later conversation with the same id
// replaces an earlier one, so a Claude Code conversation wins over a claude.ai one.
ConversationMap merge(std::vector<Conversation> claudeAI, std::vector<Conversation> claudeCode);

ConversationSummary summary(const Conversation& conversation);

// One row per conversation, newest `updatedAt` first; equal dates by id.
std::vector<ConversationSummary> deriveSummaries(const ConversationMap& conversations);

// Whether `a` comes before `b` in the order of deriveSummaries.
bool listedBefore(const ConversationSummary& a, const ConversationSummary& b);

// Rows of deriveSummaries brought up to date for a few changed conversations without deriving
// them all: `previous` are the rows they had (none for a new conversation), `current` the rows
// they have now. Each step finds its place by bisection.
void replaceSummaries(std::vector<ConversationSummary>& rows, const std::vector<ConversationSummary>& previous,
                      const std::vector<ConversationSummary>& current);

// What the window counts over the rows, kept up to date row by row.
struct SummaryCounts {
    std::size_t all = 0;
    std::size_t claudeCode = 0;
    std::size_t claudeAI = 0;
    std::size_t archived = 0;
    std::size_t automated = 0;

    void add(const ConversationSummary& row);
    void remove(const ConversationSummary& row);
    bool operator==(const SummaryCounts&) const = default;
};
SummaryCounts countSummaries(const std::vector<ConversationSummary>& rows);

// The rows the sidebar lists: the source filter and the automated switch, and, when the query
// has terms, only conversations with a hit; in the order of `summaries`.
std::vector<ConversationSummary> visibleSummaries(const std::vector<ConversationSummary>& summaries,
                                                  SourceFilter filter, bool showAutomated,
                                                  bool queryHasTerms, const SearchHits& hits);

// The conversation id of a Claude Code session file: "code:" + its name without extension.
std::string conversationIdForSessionFile(const std::string& path);

// Applies one batch of live changes: changed conversations replace (or join) the library;
// conversations of removed session files stay, marked archived. Returns whether anything was
// changed or removed at all (false for two empty lists).
bool applyLiveChanges(ConversationMap& conversations, std::vector<SharedConversation> changed,
                      const std::vector<std::string>& removedIds);

// The same, and `rows` (deriveSummaries of `conversations`) brought up to date for the
// conversations the batch touched, at a cost that follows the batch rather than the library.
// Returns the touched conversations' rows before (none for a new one) and after.
struct TouchedRows {
    std::vector<ConversationSummary> previous;
    std::vector<ConversationSummary> current;
};
TouchedRows applyLiveChanges(ConversationMap& conversations, std::vector<ConversationSummary>& rows,
                             std::vector<SharedConversation> changed, const std::vector<std::string>& removedIds);

}  // namespace Library

}  // namespace brinquell
