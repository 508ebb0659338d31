#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "model/ChatRecords.h"
#include "model/SearchHit.h"
#include "model/SourceFilter.h"

namespace brinquell {

// Every conversation of both sources, by conversation id (iteration order carries no meaning).
using ConversationMap = std::unordered_map<std::string, Conversation>;

// The library's computations: merging the sources, the list rows, the visible list and the
// application of live changes. The library store holds the state and calls these.
namespace Library {

// claude.ai first, then Claude Code, each in its order; a later conversation with the same id
// replaces an earlier one, so a Claude Code conversation wins over a claude.ai one.
ConversationMap merge(std::vector<Conversation> claudeAI, std::vector<Conversation> claudeCode);

ConversationSummary summary(const Conversation& conversation);

// One row per conversation, newest `updatedAt` first; equal dates by id.
std::vector<ConversationSummary> deriveSummaries(const ConversationMap& conversations);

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
bool applyLiveChanges(ConversationMap& conversations, std::vector<Conversation> changed,
                      const std::vector<std::string>& removedIds);

}  // namespace Library

}  // namespace brinquell
