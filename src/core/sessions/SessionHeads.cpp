// The heads of live session files: the first real prompt and the launching session, read from the
// first lines only.
#include <algorithm>

#include "foundation/Files.h"
#include "foundation/JsonRead.h"
#include "foundation/Text.h"
#include "foundation/ThreadPool.h"
#include "sessions/ArchivedHead.h"
#include "sessions/Noise.h"
#include "sessions/SessionIndex.h"

namespace brinquell {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunk = 256 * 1024;
constexpr std::size_t kFirstChunk = 64 * 1024;   // most first prompts stand in the first lines
constexpr std::int64_t kHeadLimit = 8 * 1024 * 1024;

// The prompt text of a "user" line's "content"; nothing when the line carries tool results.
std::optional<std::string> contentText(json::element content) {
    if (content.is_string()) return std::string(content.get_string().value());
    if (!content.is_array()) return std::string();
    json::array items = content.get_array().value();
    for (auto item : items)
        if (!item.is_object()) return std::string();
    std::vector<std::string> texts;
    for (auto item : items) {
        auto type = json::getString(item, "type");
        if (type == "tool_result") return std::nullopt;
        if (type != "text") continue;
        if (auto text = json::getString(item, "text")) texts.emplace_back(*text);
    }
    return text::join(texts, "\n");
}

// One line; true when it gave the first prompt.
bool evaluate(std::string_view line, RawHead& head) {
    auto& parser = json::threadParser();
    json::element root;
    if (json::parse(parser, line, root) || !root.is_object()) return false;
    auto type = json::getString(root, "type");
    if (!type) return false;

    if (*type == "derived-from") {
        if (head.launchedBy) return false;
        auto sessions = json::getArray(root, "sessions");
        if (!sessions) return false;
        for (auto item : *sessions)
            if (!item.is_object()) return false;
        for (auto item : *sessions) {
            if (json::getString(item, "via") != "launch") continue;
            if (auto id = json::getString(item, "id")) head.launchedBy = std::string(*id);
            break;
        }
        return false;
    }
    if (*type != "user") return false;
    if (json::getBool(root, "isMeta") == true || json::getBool(root, "isCompactSummary") == true) return false;
    // A side-chain prompt is one that Claude wrote to a helper of its own, not the person's:
    // never the session's first prompt.
    if (json::getBool(root, "isSidechain") == true) return false;
    auto message = json::get(root, "message");
    if (!message || !message->is_object()) return false;
    std::optional<std::string> raw = std::string();
    if (auto content = json::get(*message, "content")) raw = contentText(*content);
    if (!raw) return false;
    // Only system reminders are removed: editor notes and shell input may name the handover or
    // the session a chain links through, so they stay part of the prompt.
    std::string withoutReminders = Noise::removeSystemReminders(*raw);
    std::string_view prompt = text::trimWhitespaceAndNewlines(withoutReminders);
    if (Noise::isNoise(prompt)) return false;
    head.firstPrompt = std::string(prompt);
    return true;
}

}  // namespace

RawHead SessionIndex::scanHead(const fs::path& file) {
    RawHead head;
    auto in = files::InputFile::open(file);
    if (!in) return head;
    std::string pending;
    std::int64_t total = 0;
    std::size_t chunk = kFirstChunk;
    std::vector<char> buffer(kChunk);
    while (total < kHeadLimit) {
        std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(chunk, kHeadLimit - total));
        std::int64_t got = in->readAt(total, buffer.data(), want);
        if (got <= 0) break;
        total += got;
        chunk = kChunk;
        // Only the new bytes can hold the next line feed.
        std::size_t searchFrom = pending.size();
        pending.append(buffer.data(), static_cast<std::size_t>(got));
        std::size_t start = 0;
        for (std::size_t nl; (nl = pending.find('\n', searchFrom)) != std::string::npos;) {
            if (evaluate(std::string_view(pending).substr(start, nl - start), head)) return head;
            start = nl + 1;
            searchFrom = start;
        }
        pending.erase(0, start);
    }
    if (!pending.empty()) evaluate(pending, head);
    return head;
}

std::optional<RawHead> SessionIndex::head(const std::string& cli) {
    {
        std::lock_guard guard(lock_);
        if (auto it = heads_.find(cli); it != heads_.end()) return it->second;
    }
    auto file = live.find(cli);
    if (file == live.end()) return std::nullopt;
    RawHead scanned = scanHead(file->second.url);
    std::lock_guard guard(lock_);
    heads_[cli] = scanned;
    return scanned;
}

void SessionIndex::scanAllHeads() {
    std::vector<const std::string*> ids;
    std::vector<const std::string*> archived;
    ids.reserve(live.size());
    for (const auto& [cli, file] : live) ids.push_back(&cli);
    for (const auto& [key, session] : sessions)
        for (const auto& cli : session.cliIds)
            if (!live.count(cli)) archived.push_back(&cli);
    ThreadPool::shared().parallelFor(ids.size() + archived.size(), [&](std::size_t i) {
        if (i < ids.size()) head(*ids[i]);
        else archivedHeadPrompt(*archived[i - ids.size()]);
    });
}

std::optional<std::string> SessionIndex::archivedHeadPrompt(const std::string& cli) {
    {
        std::lock_guard guard(lock_);
        if (auto it = archivedPrompts_.find(cli); it != archivedPrompts_.end()) return it->second;
    }
    auto realPrompt = [](const ChatMessage& message) -> std::optional<std::string> {
        if (!Noise::isRealPrompt(message)) return std::nullopt;
        return Noise::promptText(message);
    };
    std::optional<std::string> prompt;
    auto fromHead = ArchivedHead::firstPrompt(cacheFile("code:" + cli), realPrompt);
    // Only this session's own cache file answers from its head; any other is left to the whole
    // read, which refuses it.
    if (fromHead.id != "code:" + cli) fromHead.outcome = ArchivedHead::Result::Outcome::unknown;
    if (fromHead.outcome == ArchivedHead::Result::Outcome::prompt) {
        prompt = std::move(fromHead.prompt);
    } else if (fromHead.outcome == ArchivedHead::Result::Outcome::unknown) {
        // Not decidable from the head: the whole conversation, as loaded for everything else.
        if (auto conv = conversation(cli)) {
            for (const auto& message : conv->messages)
                if ((prompt = realPrompt(message))) break;
        }
    }
    std::lock_guard guard(lock_);
    archivedPrompts_[cli] = prompt;
    return prompt;
}

std::optional<std::string> SessionIndex::archivedFirstPrompt(const std::string& cli) {
    auto prompt = archivedHeadPrompt(cli);
    // A good beginning does not make a readable copy: without a conversation that decodes as a
    // whole there is no first prompt, as for everything else that shows the session.
    if (prompt && !conversation(cli)) return std::nullopt;
    return prompt;
}

std::optional<std::string> SessionIndex::firstPrompt(std::string_view key, bool headsOnly) {
    for (const auto& cli : cliIds(key)) {
        if (live.count(cli)) {
            if (auto h = head(cli); h && h->firstPrompt) return h->firstPrompt;
            continue;
        }
        if (auto prompt = headsOnly ? archivedHeadPrompt(cli) : archivedFirstPrompt(cli)) return prompt;
    }
    return std::nullopt;
}

std::optional<std::string> SessionIndex::firstPrompt(std::string_view key) { return firstPrompt(key, false); }

std::optional<std::string> SessionIndex::headPrompt(std::string_view key) { return firstPrompt(key, true); }

std::optional<std::string> SessionIndex::launchedBy(std::string_view key) {
    for (const auto& cli : cliIds(key)) {
        if (auto h = head(cli); h && h->launchedBy) return h->launchedBy;
    }
    return std::nullopt;
}

}  // namespace brinquell
