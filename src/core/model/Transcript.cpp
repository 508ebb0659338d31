/*
 * Turns a conversation into display rows and condenses a run of tool calls into one localised
 * line. The rows function makes one row of a user message and splits an answer by block, joining
 * adjacent thinking and tool blocks. A row holds a pointer and a block range into the
 * conversation, so equality, hashing and searchText read the message through that pointer and need
 * the conversation alive. Separately, activitySummary maps tool names through category, counts
 * them and words each count through phrase.
 */
#include "model/Transcript.h"

#include <algorithm>
#include <charconv>
#include <functional>

#include "foundation/Localization.h"
#include "foundation/Text.h"

namespace brinquell {

namespace {

// The mix depends on order, so the same blocks in another sequence will normally give another
// hash.
void combine(std::size_t& seed, std::size_t h) { seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }
std::size_t hs(std::string_view s) { return std::hash<std::string_view>{}(s); }

// The id of an answer's row: its message's id, a mark and the position of its first block, made
// in one allocation of the right size (a long session has tens of thousands of rows).
std::string rowId(const std::string& messageId, std::string_view mark, std::size_t block) {
    // A 64-bit position has at most 20 digits, so to_chars cannot run out of room and its error
    // code needs no look. For message "m" and block 3 the id is "m#3" or, for a run, "m#a3".
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, block).ptr;
    std::string id;
    id.reserve(messageId.size() + mark.size() + static_cast<std::size_t>(end - digits));
    id += messageId;
    id += mark;
    id.append(digits, static_cast<std::size_t>(end - digits));
    return id;
}

// Fills "%1" of a localised text with a number written without the locale.
std::string withCount(std::string_view german, std::size_t count) {
    return text::replaceAll(l10n::translate("brinquell::Transcript", german), "%1", std::to_string(count));
}

}  // namespace

// The position in the message is not compared: two kinds with equal payload are equal even when
// first differs. hashValue must keep to the same fields, or equal kinds could get different
// hashes.
bool TranscriptRow::Kind::operator==(const Kind& other) const {
    if (kase != other.kase) return false;
    // The accessors below dereference source, so kinds without a message are settled here: two
    // without one are equal, one with and one without are not.
    if (!source || !other.source) return source == other.source;
    switch (kase) {
        // Rows built from the same conversation share the message, so the pointer test spares
        // comparing its content.
        case Case::user: return source == other.source || message() == other.message();
        case Case::activity: {
            auto a = blocks(), b = other.blocks();
            // Passing both ends makes runs of different length unequal instead of reading past the
            // shorter one.
            return std::equal(a.begin(), a.end(), b.begin(), b.end());
        }
        case Case::attachment: return text() == other.text() && content() == other.content();
        case Case::assistantText:
        case Case::image: return text() == other.text();
    }
    return false;
}

// Mixes in only what operator== compares for the case. A kind without a message hashes to its case
// number alone, as there is nothing to read.
std::size_t hashValue(const TranscriptRow::Kind& kind) {
    std::size_t h = static_cast<std::size_t>(kind.kase);
    if (!kind.source) return h;
    switch (kind.kase) {
        case TranscriptRow::Kind::Case::user: combine(h, hashValue(kind.message())); break;
        case TranscriptRow::Kind::Case::activity:
            for (const auto& b : kind.blocks()) combine(h, hashValue(b));
            break;
        case TranscriptRow::Kind::Case::attachment:
            combine(h, hs(kind.text()));
            // Missing content adds a fixed 1, since an empty optional must not be dereferenced.
            combine(h, kind.content() ? hs(*kind.content()) : 1);
            break;
        default: combine(h, hs(kind.text())); break;
    }
    return h;
}

// Has to stay in step with the defaulted operator==: a field left out here only costs collisions,
// but one that equality ignores would break lookups.
std::size_t hashValue(const TranscriptRow& row) {
    std::size_t h = hs(row.id);
    combine(h, static_cast<std::size_t>(row.role));
    combine(h, row.date ? std::hash<double>{}(row.date->seconds) : 1);
    combine(h, hashValue(row.kind));
    combine(h, row.isLastOfMessage ? 3 : 5);
    return h;
}

// Thinking blocks and images add nothing, so a run of thinking alone yields an empty text. A run
// of Bash with summary "ls" and Read with "a.txt" yields the lines "Bash ls" and "Read a.txt".
std::string TranscriptRow::searchText() const {
    if (!kind.source) return {};
    switch (kind.kase) {
        case Kind::Case::user: return kind.message().searchableText();
        case Kind::Case::assistantText: return kind.text();
        case Kind::Case::activity: {
            std::string out;
            bool first = true;
            for (const auto& b : kind.blocks()) {
                if (!b.isTool()) continue;
                if (!first) out += '\n';
                out += b.tool->name;
                out += ' ';
                out += b.tool->summary;
                first = false;
            }
            return out;
        }
        case Kind::Case::attachment: return kind.text() + " " + kind.content().value_or("");
        case Kind::Case::image: return {};
    }
    return {};
}

namespace Transcript {

std::vector<TranscriptRow> rows(const Conversation& conversation) { return rows(conversation, 0); }

std::vector<TranscriptRow> rows(const Conversation& conversation, std::size_t firstMessage) {
    const auto& all = conversation.messages;
    // A plain pair of iterators: clang 14 does not take std::ranges::subrange of Debian 12's
    // standard library, and the fuzz build is made with it.
    struct Messages {
        MessageList::const_iterator first, last;
        MessageList::const_iterator begin() const { return first; }
        MessageList::const_iterator end() const { return last; }
    };
    // Without the clamp a firstMessage beyond the end would form an iterator past the list; with
    // it the result is simply empty.
    const Messages messages{all.begin() + static_cast<std::ptrdiff_t>(std::min(firstMessage, all.size())), all.end()};
    // Counted first, so a long session's rows are placed once.
    std::size_t count = 0;
    for (const auto& message : messages) {
        if (message.role == ChatRole::user) {
            ++count;
            continue;
        }
        // Starts anew for each message, as a run does not reach across messages. The blocks
        // thinking, tool, text, tool add 1, 0, 1, 1, which makes 3 rows.
        bool inRun = false;
        for (const auto& block : message.blocks) {
            // This test has to match the one in the building loop below, or the reserved room
            // would not fit the rows.
            const bool activity = block.isThinking() || block.isTool();
            if (!activity || !inRun) ++count;
            inRun = activity;
        }
    }
    std::vector<TranscriptRow> out;
    out.reserve(count);
    using Case = TranscriptRow::Kind::Case;
    auto kindOf = [](Case kase, const ChatMessage& m, std::size_t first, std::size_t count) {
        TranscriptRow::Kind k;
        k.kase = kase;
        // The row keeps this address, so the building loop must bind messages by reference; a copy
        // would leave the pointer dangling.
        k.source = &m;
        k.first = first;
        k.count = count;
        return k;
    };
    for (const auto& message : messages) {
        if (message.role == ChatRole::user) {
            // A user message is one row whatever its blocks are, and its id is the bare message id
            // without a mark.
            out.push_back({message.id, ChatRole::user, message.date, kindOf(Case::user, message, 0, 0), true});
            continue;
        }
        const std::size_t firstRow = out.size();
        std::size_t pendingStart = 0, pendingCount = 0;
        // Ends the pending run, if there is one, as a single row. The id uses the run's first
        // block, so it stays the same while blocks are appended to the run.
        auto close = [&] {
            if (pendingCount == 0) return;
            out.push_back({rowId(message.id, "#a", pendingStart), ChatRole::assistant,
                           message.date, kindOf(Case::activity, message, pendingStart, pendingCount), false});
            pendingCount = 0;
        };
        for (std::size_t i = 0; i < message.blocks.size(); ++i) {
            const auto& block = message.blocks[i];
            if (block.isThinking() || block.isTool()) {
                if (pendingCount == 0) pendingStart = i;
                ++pendingCount;
                continue;
            }
            // The run has to be written before the block that ended it, or the rows would leave
            // block order.
            close();
            // Whatever is neither text nor attachment becomes an image row, so a new sort of block
            // would need its own branch here.
            Case kase = block.isText() ? Case::assistantText : block.isAttachment() ? Case::attachment : Case::image;
            out.push_back({rowId(message.id, "#", i), ChatRole::assistant, message.date,
                           kindOf(kase, message, i, 1), false});
        }
        // A message can end inside a run, which no later block would close.
        close();
        // An answer without blocks adds no row; without this check the mark would fall on a row of
        // an earlier message, or back() would be called on an empty vector.
        if (out.size() > firstRow) out.back().isLastOfMessage = true;
    }
    return out;
}

// The first matching test wins, so the order decides for names that fit several: "WebSearch" is
// "search" because that test precedes "web", and "browser_navigate" is "web" before "ui" is tried.
// The returned views are string literals, so they outlive the lowered copy of the name and
// activitySummary can store them.
std::string_view category(std::string_view toolName) {
    const std::string name = text::toLowerAscii(toolName);
    auto has = [&](std::string_view s) { return text::contains(name, s); };
    if (name == "bash" || has("terminal")) return "bash";
    if (name == "read" || text::endsWith(name, "read_page") || has("get_page_text")) return "read";
    if (name == "edit" || name == "write" || name == "notebookedit") return "edit";
    if (name == "grep" || name == "glob" || has("search") || name == "find") return "search";
    if (has("web") || has("fetch") || has("navigate")) return "web";
    if (has("screenshot") || has("computer") || has("browser")) return "ui";
    if (name == "agent" || name == "task") return "agent";
    return "other";
}

std::string phrase(std::string_view category, std::size_t count) {
    struct Entry {
        std::string_view category;
        std::string_view one;
        std::string_view many;
    };
    static constexpr Entry kPhrases[] = {
        {"bash", l10n::noop("brinquell::Transcript", "1 Befehl ausgeführt"),
         l10n::noop("brinquell::Transcript", "%1 Befehle ausgeführt")},
        {"read", l10n::noop("brinquell::Transcript", "1 Datei gelesen"),
         l10n::noop("brinquell::Transcript", "%1 Dateien gelesen")},
        {"edit", l10n::noop("brinquell::Transcript", "1 Datei bearbeitet"),
         l10n::noop("brinquell::Transcript", "%1 Dateien bearbeitet")},
        {"search", l10n::noop("brinquell::Transcript", "1 Suche"),
         l10n::noop("brinquell::Transcript", "%1 Suchen")},
        {"web", l10n::noop("brinquell::Transcript", "1 Webzugriff"),
         l10n::noop("brinquell::Transcript", "%1 Webzugriffe")},
        {"ui", l10n::noop("brinquell::Transcript", "1 Bedienschritt"),
         l10n::noop("brinquell::Transcript", "%1 Bedienschritte")},
        {"agent", l10n::noop("brinquell::Transcript", "1 Subagent"),
         l10n::noop("brinquell::Transcript", "%1 Subagenten")},
        {"other", l10n::noop("brinquell::Transcript", "1 Werkzeug verwendet"),
         l10n::noop("brinquell::Transcript", "%1 Werkzeuge verwendet")},
    };
    // Entry 7 is "other" and serves for unknown categories; the index has to follow when entries
    // are added or moved before it.
    const Entry* entry = &kPhrases[7];
    for (const auto& e : kPhrases) {
        if (e.category == category) entry = &e;
    }
    // The singular has its own text without a placeholder; 0 takes the plural form.
    if (count == 1) return l10n::translate("brinquell::Transcript", entry->one);
    return withCount(entry->many, count);
}

// Calls are grouped by category, not by tool name: Grep, Bash and Glob give "2 Suchen, 1 Befehl
// ausgeführt" in the German source texts.
std::string activitySummary(std::span<const MessageBlock> blocks) {
    std::size_t thinking = 0;
    std::vector<std::pair<std::string_view, std::size_t>> counts;   // in order of first appearance
    for (const auto& b : blocks) {
        if (b.isThinking()) {
            ++thinking;
        } else if (b.isTool()) {
            std::string_view c = category(b.tool->name);
            bool found = false;
            for (auto& [name, n] : counts) {
                if (name == c) {
                    ++n;
                    found = true;
                    break;
                }
            }
            if (!found) counts.emplace_back(c, 1);
        }
    }
    std::vector<std::string> parts;
    for (const auto& [name, n] : counts) parts.push_back(phrase(name, n));
    // Thinking is named only when no tool was called; beside tool calls it is left out.
    if (parts.empty() && thinking > 0) parts.push_back(l10n::translate("brinquell::Transcript", "Nachgedacht"));
    std::string out;
    // At most four categories are written; with a fifth, the ellipsis stands for the rest.
    for (std::size_t i = 0; i < parts.size() && i < 4; ++i) {
        if (i) out += ", ";
        out += parts[i];
    }
    if (parts.size() >= 5) out += " …";
    return out;
}

}  // namespace Transcript

}  // namespace brinquell
