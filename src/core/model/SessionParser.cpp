/*
 * Folds session records, one consume() call each, into a list of user and assistant messages and
 * then builds a conversation from that list. Consecutive assistant records extend one open
 * message, named by currentAssistant, until a prompt with content closes it. Tool calls enter a
 * hash index as they are read, so that a tool result arriving in a later user record can be
 * written back into its call; the call must have been consumed first. The final step picks the
 * messages with content, chooses title and project, and shares the messages with the result.
 */
#include "model/SessionParser.h"

#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <type_traits>

#include "foundation/Crypto.h"
#include "foundation/JsonRead.h"
#include "foundation/Localization.h"
#include "foundation/Text.h"
#include "model/ClaudeCodeText.h"
#include "model/DateParsing.h"
#include "model/ImageStore.h"
#include "model/ImportLimits.h"
#include "model/ToolSummary.h"

namespace brinquell::ClaudeCodeImporter {

namespace {

using simdjson::dom::element;

constexpr std::size_t kSummaryLimit = ImportLimits::toolSummary;
constexpr std::size_t kOutputLimit = ImportLimits::toolOutput;
constexpr std::size_t kTitleLimit = ImportLimits::title;

// Lenient access, shared with the export reader: a value of another type, null included,
// counts as missing.
using json::getArray;
using json::getString;
std::optional<element> member(const element& obj, std::string_view key) { return json::get(obj, key); }
std::optional<element> objectAt(const element& obj, std::string_view key) { return json::getObjectElement(obj, key); }
bool isTrue(const element& obj, std::string_view key) { return json::getBool(obj, key).value_or(false); }

bool isBlankText(std::string_view s) { return text::trimWhitespaceAndNewlines(s).empty(); }

std::string replaceLineFeeds(std::string s) {
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
}

// Appends pieces joined by `separator` until the first `limit` characters are certain; the
// rest would be cut away anyway.
class LimitedJoin {
public:
    explicit LimitedJoin(std::size_t limit) : limit_(limit) {}
    void add(std::string_view piece) {
        if (full_) return;
        // The flag, not an empty out_, decides on the separator: an empty first piece still
        // counts, and the next one starts on a new line. With a limit of 5, "abc" and "def" give
        // the 7 bytes "abc\ndef", the join is full, and take() returns "abc\nd".
        if (!firstPiece_) out_.push_back('\n');
        firstPiece_ = false;
        // A piece follows a line feed or nothing, so its characters are its own: more than
        // `limit_` of them are never kept, and a long piece is not copied whole.
        out_.append(piece.substr(0, text::graphemePrefixBytes(piece, limit_)));
        // A text of fewer bytes than the limit cannot hold more characters than it.
        if (out_.size() > limit_ && text::graphemePrefixBytes(out_, limit_) < out_.size()) full_ = true;
    }
    // The joined text cut to the limit, holding no more memory than it needs.
    std::string take() {
        const std::size_t keep = text::graphemePrefixBytes(out_, limit_);
        // Only the kept prefix is copied when something is cut; otherwise the buffer itself is
        // moved out, so take() is called once, at the end.
        if (keep < out_.size()) return out_.substr(0, keep);
        return std::move(out_);
    }

private:
    std::size_t limit_;
    std::string out_;
    bool firstPiece_ = true;
    bool full_ = false;
};

// A prompt that no person typed: its sender, and the text that replaces the blocks of the record.
struct Automated {
    AutomatedOrigin origin;
    std::string text;
};

// The blocks of a prompt (user content or a queued prompt's array): text and image elements,
// and for user content also documents and tool results.
template <typename OnToolResult>
std::vector<MessageBlock> promptBlocks(const element& content, const std::optional<std::filesystem::path>& imageDir,
                                       bool userContent, OnToolResult onToolResult) {
    std::vector<MessageBlock> blocks;
    std::string_view s;
    // simdjson's get() returns an error code that is zero on success, so the negated test is the
    // branch where the value was read. Content that is neither string nor array yields no blocks.
    if (!content.get_string().get(s)) {
        if (auto cleaned = ClaudeCodeText::clean(s)) blocks.push_back(MessageBlock::makeText(std::move(*cleaned)));
        return blocks;
    }
    simdjson::dom::array items;
    if (content.get_array().get(items)) return blocks;
    for (element item : items) {
        if (!item.is_object()) continue;
        auto type = getString(item, "type");
        if (!type) continue;
        if (*type == "text") {
            if (auto t = getString(item, "text")) {
                if (auto cleaned = ClaudeCodeText::clean(*t)) blocks.push_back(MessageBlock::makeText(std::move(*cleaned)));
            }
        } else if (*type == "image") {
            // Without a stored name a placeholder attachment stands in, so a prompt that holds
            // only an image still has a block and is not dropped by the callers' test for empty
            // blocks.
            if (auto name = ImageStore::save(item, imageDir))
                blocks.push_back(MessageBlock::makeImage(std::move(*name)));
            else
                blocks.push_back(MessageBlock::makeAttachment("Bild", std::nullopt));
        } else if (userContent && *type == "document") {
            blocks.push_back(
                MessageBlock::makeAttachment(l10n::translate("brinquell::SessionParser", "Dokument"), std::nullopt));
        } else if (userContent && *type == "tool_result") {
            // A tool result goes to the callback and adds no block. A record made only of results
            // thus comes back empty, which lets consumeUser() keep the current answer open.
            onToolResult(item);
        }
    }
    return blocks;
}

// One of the three flags is enough to rule a record out. Then an origin kind other than "human"
// rules it out, and a turnOrigin, if present, has the last word: kind "human" with turnOrigin
// "sdk" is not human. A record with none of these marks counts as human.
bool isHumanTurn(const element& record) {
    if (isTrue(record, "isMeta")) return false;
    if (isTrue(record, "isSidechain")) return false;
    if (isTrue(record, "isCompactSummary")) return false;
    if (auto origin = objectAt(record, "origin")) {
        if (auto kind = getString(*origin, "kind"); kind && *kind != "human") return false;
    }
    if (auto turn = getString(record, "turnOrigin")) return *turn == "human";
    return true;
}

// Works on the raw text for peer and scheduled prompts, since their wrapper tags carry the name
// and body, and on the already cleaned blocks for the rest. Nothing is returned for a form it does
// not recognise or a text that ends up empty, and consumeUser() then drops the record.
std::optional<Automated> automatedPrompt(const element& record, const element& message,
                                         const std::vector<MessageBlock>& cleaned) {
    auto origin = objectAt(record, "origin");
    std::string raw;
    if (auto content = member(message, "content")) {
        std::string_view s;
        simdjson::dom::array items;
        if (!content->get_string().get(s)) {
            raw = s;
        } else if (!content->get_array().get(items)) {
            bool firstText = true;
            for (element item : items) {
                if (!item.is_object()) continue;
                if (auto t = getString(item, "text")) {
                    if (!firstText) raw.push_back('\n');
                    firstText = false;
                    raw.append(*t);
                }
            }
        }
    }
    std::optional<std::string_view> kind;
    if (origin) kind = getString(*origin, "kind");
    if (kind && *kind == "peer") {
        // The tag is required even when the origin has its own body and name. Those fields take
        // precedence, and the tag is only searched for the one that is absent.
        if (raw.find("<cross-session-message") == std::string::npos) return std::nullopt;
        std::string body;
        if (auto b = getString(*origin, "body"))
            body = *b;
        else
            body = ClaudeCodeText::between(raw, ">", "</cross-session-message>").value_or(std::string());
        std::string name;
        if (auto n = getString(*origin, "name"))
            name = *n;
        else
            name = ClaudeCodeText::between(raw, "from-name=\"", "\"").value_or(std::string());
        std::string text(text::trimWhitespaceAndNewlines(body));
        if (text.empty()) return std::nullopt;
        AutomatedOrigin o{AutomatedOrigin::Kind::peer, name.empty() ? std::nullopt : std::optional<std::string>(name)};
        return Automated{std::move(o), std::move(text)};
    }
    auto turn = getString(record, "turnOrigin");
    if (!turn) return std::nullopt;
    if (*turn == "scheduled" && text::startsWith(raw, "<scheduled-task")) {
        std::string name = ClaudeCodeText::between(raw, "name=\"", "\"").value_or(std::string());
        std::string body = ClaudeCodeText::between(raw, ">", "</scheduled-task>").value_or(std::string());
        // The standing preamble ends at the first blank line: "This is an automated run.\n\nCheck
        // the logs" becomes "Check the logs". A body without a blank line is kept whole.
        if (text::startsWith(body, "This is an automated run")) {
            auto pair = body.find("\n\n");
            if (pair != std::string::npos) body.erase(0, pair + 2);
        }
        std::string text(text::trimWhitespaceAndNewlines(body));
        if (text.empty()) return std::nullopt;
        return Automated{AutomatedOrigin{AutomatedOrigin::Kind::scheduled, std::move(name)}, std::move(text)};
    }
    // Only text blocks are carried over, so a request consisting of images alone gives nothing.
    if (*turn == "sdk" || *turn == "host_synthetic") {
        std::string text;
        bool firstText = true;
        for (const auto& b : cleaned) {
            if (!b.isText()) continue;
            if (!firstText) text += "\n\n";
            firstText = false;
            text += b.value;
        }
        if (text.empty()) return std::nullopt;
        return Automated{AutomatedOrigin{AutomatedOrigin::Kind::request, std::nullopt}, std::move(text)};
    }
    return std::nullopt;
}

// The last path component of a working folder: "/a/b/" gives "b", "/" gives "/".
std::string lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    // The loop above stops at one character, so "/" and "//" both arrive here as "/"; the search
    // below would turn that into an empty name.
    if (path == "/") return "/";
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

// The line feed keeps the two parts of the key apart: session "a1" at position 2 and session "a"
// at position 12 would otherwise both hash "a12". Any change to the key or the byte layout gives
// existing records new ids.
std::string derivedRecordId(std::string_view sessionId, std::uint64_t position) {
    std::string key(sessionId);
    key += '\n';
    key += std::to_string(position);
    auto d = sha256(key);
    // The upper half of byte 6 becomes the version digit 5 and the top two bits of byte 8 become
    // 10. A byte 0xC7 turns into 0x57 in the first place and 0x87 in the second.
    d[6] = static_cast<std::uint8_t>((d[6] & 0x0F) | 0x50);   // name-based
    d[8] = static_cast<std::uint8_t>((d[8] & 0x3F) | 0x80);   // RFC 4122 variant
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits, 36
        // characters in all. Only the first 16 bytes of the digest are used.
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(digits[d[i] >> 4]);
        out.push_back(digits[d[i] & 0x0F]);
    }
    return out;
}

SessionParser::SessionParser(std::string sessionId, std::optional<std::filesystem::path> imageDir)
    : sessionId(std::move(sessionId)), imageDir(std::move(imageDir)) {}

// Falls back on position_, so it is valid only while consume() is handling this same record.
std::string SessionParser::messageId(const element& record) const {
    if (auto uuid = getString(record, "uuid")) return std::string(*uuid);
    return derivedRecordId(sessionId, position_);
}

void SessionParser::consume(const element& record, std::optional<std::uint64_t> position) {
    // Set before the dispatch because the handlers build ids from it. Records without a type or of
    // an unused type are counted too, so the ordinal fallback, which starts at 0, does not depend
    // on which types are understood.
    position_ = position.value_or(recordCount);
    ++recordCount;
    auto type = getString(record, "type");
    if (!type) return;
    if (*type == "custom-title") {
        // The latest title wins, but an empty one leaves the earlier title in place.
        if (auto t = getString(record, "customTitle"); t && !t->empty()) customTitle = std::string(*t);
    } else if (*type == "summary" || *type == "ai-title") {
        for (std::string_view key : {"summary", "title", "aiTitle"}) {
            element e;
            // An error here means the key is absent, so the next one is tried. The first key that
            // is present decides, even if its value is unusable: an empty "summary" beside a
            // filled "title" leaves summaryTitle unchanged.
            if (record.at_key(key).get(e)) continue;
            std::string_view s;
            if (!e.get_string().get(s) && !s.empty()) summaryTitle = std::string(s);
            break;
        }
    } else if (*type == "user") {
        consumeUser(record);
    } else if (*type == "assistant") {
        consumeAssistant(record);
    } else if (*type == "attachment") {
        consumeQueuedCommand(record);
    }
}

// Notes the working folder even when the record has no readable timestamp; the latest folder wins.
// The dates are kept as minimum and maximum, so records out of time order still give the right
// span.
std::optional<Date> SessionParser::touch(const element& record) {
    if (auto c = getString(record, "cwd"); c && (!cwd || *cwd != *c)) cwd = std::string(*c);
    std::optional<Date> date;
    if (auto ts = member(record, "timestamp")) date = DateParsing::parse(*ts);
    if (!date) return std::nullopt;
    if (!first || *date < *first) first = date;
    if (!last || *date > *last) last = date;
    return date;
}

void SessionParser::consumeUser(const element& record) {
    // Tested before touch(), so side chains affect neither the dates nor the working folder.
    // Records that pass do count there, even if they produce no message.
    if (isTrue(record, "isSidechain")) return;
    auto date = touch(record);
    auto message = objectAt(record, "message");
    if (!message) return;
    std::vector<MessageBlock> blocks;
    if (auto content = member(*message, "content")) {
        blocks = promptBlocks(*content, imageDir, true, [this](const element& item) { attachToolResult(item); });
    }
    std::optional<AutomatedOrigin> automated;
    // The tool results of the record were already attached while its blocks were read, so dropping
    // it here loses only the prompt.
    if (!isHumanTurn(record)) {
        auto prompt = automatedPrompt(record, *message, blocks);
        if (!prompt) return;
        blocks.clear();
        blocks.push_back(MessageBlock::makeText(std::move(prompt->text)));
        automated = std::move(prompt->origin);
    }
    // Must come before closeAnswer(): after a record of tool results alone, the next assistant
    // record continues the same message instead of starting another.
    if (blocks.empty()) return;
    closeAnswer();
    messages.push_back(ChatMessage{messageId(record), ChatRole::user, date, std::move(blocks), std::move(automated)});
}

void SessionParser::consumeAssistant(const element& record) {
    if (isTrue(record, "isSidechain")) return;
    auto date = touch(record);
    auto message = objectAt(record, "message");
    if (!message) return;
    // The "<synthetic>" marker is not a model name and must not displace the real one; otherwise
    // the latest model wins.
    if (auto m = getString(*message, "model"); m && *m != "<synthetic>" && (!model || *model != *m))
        model = std::string(*m);
    auto content = getArray(*message, "content");
    if (!content) return;
    // The merged answer keeps the id and date of its first record. If no usable block follows, it
    // stays empty and conversationOf() skips it.
    if (!currentAssistant) {
        messages.push_back(ChatMessage{messageId(record), ChatRole::assistant, date, {}, std::nullopt});
        currentAssistant = messages.size() - 1;
    }
    const std::size_t index = *currentAssistant;
    for (element item : *content) {
        if (!item.is_object()) continue;
        auto type = getString(item, "type");
        if (!type) continue;
        // Goes through edit() because a conversation made earlier may share this message, and must
        // not see it grow.
        auto& blocks = messages.edit(index).blocks;
        if (*type == "text") {
            if (auto t = getString(item, "text"); t && !isBlankText(*t)) blocks.push_back(MessageBlock::makeText(std::string(*t)));
        } else if (*type == "thinking") {
            if (auto t = getString(item, "thinking"); t && !t->empty())
                blocks.push_back(MessageBlock::makeThinking(std::string(*t)));
        } else if (*type == "tool_use") {
            std::string name(getString(item, "name").value_or("Werkzeug"));
            std::string id;
            // A call without an id gets a random one, so it still has a distinct entry in the
            // index.
            if (auto i = getString(item, "id"))
                id = *i;
            else
                id = makeUUID();
            auto input = objectAt(item, "input");
            std::string summary = ToolSummary::make(name, input ? &*input : nullptr);
            // A copy of the kept part: a long command cut in place would keep its memory.
            if (const std::size_t keep = text::graphemePrefixBytes(summary, kSummaryLimit); keep < summary.size())
                summary = summary.substr(0, keep);
            ToolCall call{std::move(id), std::move(name), std::move(summary), std::nullopt, false, std::nullopt};
            blocks.push_back(MessageBlock::makeTool(std::move(call)));
            // The id is read back from the stored block because the local string was moved away.
            // The recorded positions stay valid since messages and blocks are only appended while
            // reading.
            indexToolCall(blocks.back().tool->id, index, blocks.size() - 1);
        }
    }
}

void SessionParser::closeAnswer() {
    // Its blocks grew one at a time; the room they were given beyond their number is let go, so a
    // long session does not keep it. An answer that a conversation made meanwhile shares keeps
    // it: a copy would cost more.
    if (currentAssistant && messages.ownsAlone(*currentAssistant)) messages.edit(*currentAssistant).blocks.shrink_to_fit();
    // An index rather than a pointer, so it outlives growth of the list. Without an open answer
    // this call changes nothing.
    currentAssistant.reset();
}

// Linear probing: with 64 slots the mask is 63, so hash 130 starts at slot 2, then tries 3, 4 and
// so on, wrapping from 63 to 0. The search ends because the load limit in indexToolCall() always
// leaves a free slot. Calls are not removed singly; a freed slot in the middle of a run would hide
// the entries behind it.
auto SessionParser::toolSlot(std::string_view id, std::uint64_t hash) -> ToolSlot* {
    if (toolIndex.empty()) return nullptr;
    const std::size_t mask = toolIndex.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        ToolSlot& slot = toolIndex[at];
        if (slot.message == kNoMessage) return &slot;
        // The cheap comparison of hashes comes first. The range and type tests here and below let
        // a slot whose position names no tool call be passed over instead of read.
        if (slot.hash != hash || slot.message >= messages.size()) continue;
        const auto& blocks = messages[slot.message].blocks;
        if (slot.block < blocks.size() && blocks[slot.block].isTool() && blocks[slot.block].tool->id == id) return &slot;
    }
}

void SessionParser::indexToolCall(std::string_view id, std::size_t message, std::size_t block) {
    const std::uint64_t hash = std::hash<std::string_view>{}(id);
    ToolSlot* slot = toolSlot(id, hash);
    const auto at = [&](ToolSlot& s) { s = ToolSlot{hash, static_cast<std::uint32_t>(message), static_cast<std::uint32_t>(block)}; };
    // For a repeated id the slot is pointed at the newer call and toolCount stays as it is, so
    // later results go to the newer call.
    if (slot && slot->message != kNoMessage) {
        at(*slot);
        return;
    }
    // Grows before the table would pass three quarters. An empty table always grows, to 64 slots;
    // those hold 48 calls (4 * 48 = 192, not above 3 * 64), and the 49th doubles them to 128. The
    // size must stay a power of two for the mask to work.
    if (4 * (toolCount + 1) > 3 * toolIndex.size()) {
        // Twice the room, every call placed again by its hash.
        std::vector<ToolSlot> grown(std::max<std::size_t>(64, 2 * toolIndex.size()));
        const std::size_t mask = grown.size() - 1;
        for (const ToolSlot& s : toolIndex) {
            if (s.message == kNoMessage) continue;
            // The stored hash is enough here: ids in the index are distinct, so each entry just
            // takes the next free slot.
            std::size_t at = s.hash & mask;
            while (grown[at].message != kNoMessage) at = (at + 1) & mask;
            grown[at] = s;
        }
        toolIndex = std::move(grown);
        // The old pointer led into the array just replaced, so the slot is looked up again.
        slot = toolSlot(id, hash);
    }
    at(*slot);
    ++toolCount;
}

void SessionParser::attachToolResult(const element& block) {
    auto id = getString(block, "tool_use_id");
    if (!id) return;
    const ToolSlot* found = toolSlot(*id, std::hash<std::string_view>{}(*id));
    // A free slot means the id is unknown; such a result is ignored.
    if (!found || found->message == kNoMessage) return;
    const std::size_t mi = found->message, bi = found->block;
    // toolSlot() returned an occupied slot only after checking that this block is a tool call with
    // this id, so the dereference below holds.
    MessageBlock& target = messages.edit(mi).blocks[bi];
    ToolCall& call = *target.tool;

    std::string output;
    std::vector<std::string> newImages;
    if (auto content = member(block, "content")) {
        std::string_view s;
        simdjson::dom::array items;
        if (!content->get_string().get(s)) {
            // The cut is found on the view, so an oversized output is not copied whole first.
            output = std::string(s.substr(0, text::graphemePrefixBytes(s, kOutputLimit)));
        } else if (!content->get_array().get(items)) {
            LimitedJoin join(kOutputLimit);
            for (element item : items) {
                if (!item.is_object()) continue;
                if (auto t = getString(item, "text")) join.add(*t);
                // Images are stored only when there is a folder for them; without one, just the
                // text of the items is used.
                if (imageDir) {
                    auto type = getString(item, "type");
                    if (!type || *type != "image") continue;
                    auto source = objectAt(item, "source");
                    if (!source) continue;
                    auto data = getString(*source, "data");
                    if (!data) continue;
                    if (auto name = ImageStore::save(*data, getString(*source, "media_type"), *imageDir))
                        newImages.push_back(std::move(*name));
                }
            }
            output = join.take();
        }
    }
    // Set even when the text is empty, which tells a call that was answered with nothing from one
    // still without a result. A further result for the same call replaces text and error flag,
    // while its images are added.
    call.output = std::move(output);
    call.isError = isTrue(block, "is_error");
    if (!newImages.empty()) {
        if (!call.images) call.images.emplace();
        for (auto& n : newImages) call.images->push_back(std::move(n));
    }
}

// A prompt that arrives as an attachment. The filters run before touch(), so a rejected attachment
// leaves dates and folder alone; an absent kind or mode passes. Documents and tool results are not
// read from it, and a prompt with content ends the current answer.
void SessionParser::consumeQueuedCommand(const element& record) {
    if (isTrue(record, "isSidechain")) return;
    auto attachment = objectAt(record, "attachment");
    if (!attachment) return;
    auto type = getString(*attachment, "type");
    if (!type || *type != "queued_command") return;
    if (auto origin = objectAt(*attachment, "origin")) {
        if (auto kind = getString(*origin, "kind"); kind && *kind != "human") return;
    }
    if (auto mode = getString(*attachment, "commandMode"); mode && *mode != "prompt") return;
    auto date = touch(record);
    std::vector<MessageBlock> blocks;
    if (auto prompt = member(*attachment, "prompt")) {
        blocks = promptBlocks(*prompt, imageDir, false, [](const element&) {});
    }
    if (blocks.empty()) return;
    closeAnswer();
    messages.push_back(ChatMessage{messageId(record), ChatRole::user, date, std::move(blocks), std::nullopt});
}

namespace {

// The conversation of a parser; a parser that is used up lets go of its messages.
template <typename Parser>
std::optional<Conversation> conversationOf(Parser& p, std::string_view projectFolder) {
    std::vector<std::size_t> selected;
    selected.reserve(p.messages.size());
    bool anyUser = false;
    for (std::size_t i = 0; i < p.messages.size(); ++i) {
        const auto& m = p.messages[i];
        if (m.blocks.empty()) continue;
        if (m.role == ChatRole::user) {
            // Blank text does not count as content, but an image or attachment does, so a user
            // message with only a picture is kept.
            bool hasContent = std::any_of(m.blocks.begin(), m.blocks.end(), [](const MessageBlock& b) {
                if (b.isThinking()) return false;
                if (b.isText()) return !isBlankText(b.value);
                return true;
            });
            if (!hasContent) continue;
            anyUser = true;
        }
        selected.push_back(i);
    }
    if (selected.empty() || !anyUser) return std::nullopt;

    const ChatMessage* firstHuman = nullptr;
    const ChatMessage* firstUser = nullptr;
    for (std::size_t i : selected) {
        const auto* m = &p.messages[i];
        if (m->role != ChatRole::user) continue;
        if (!firstUser) firstUser = m;
        if (!m->automated) {
            firstHuman = m;
            break;
        }
    }
    // Some user message was selected, so firstUser is set. If none came from a person, that first
    // one is automated and its label exists.
    std::string titleText = firstHuman ? firstHuman->text() : firstUser->automated->label();
    // Line feeds become spaces first, so those at the ends are trimmed too: "\nfix it\n" gives
    // "fix it".
    titleText = std::string(text::trimWhitespace(replaceLineFeeds(std::move(titleText))));

    Conversation c;
    c.id = "code:" + p.sessionId;
    c.source = ChatSource::claudeCode;
    if (p.customTitle)
        c.title = *p.customTitle;
    else if (p.summaryTitle)
        c.title = *p.summaryTitle;
    else
        c.title = text::graphemePrefix(titleText, kTitleLimit);
    // consume() stores no empty titles, so this concerns the title derived from the prompt.
    if (c.title.empty()) c.title = l10n::translate("brinquell::SessionParser", "Unbenannte Sitzung");
    // An empty working folder names no project; the folder of the file does.
    if (p.cwd && !p.cwd->empty())
        c.project = lastPathComponent(*p.cwd);
    else
        c.project = std::string(projectFolder);
    // Read once, so a session without any timestamp gets the same creation and update date.
    Date now = Date::now();
    c.createdAt = p.first.value_or(now);
    c.updatedAt = p.last ? *p.last : p.first.value_or(now);
    c.model = p.model;
    if (!firstHuman) c.automated = true;
    c.isArchived = false;
    // Shared, not copied: a parser that goes on reading (a live session) and the conversations
    // it made hold each message once, and a message it changes later is copied then.
    c.messages.reserve(selected.size());
    for (std::size_t i : selected) c.messages.pushShared(p.messages, i);
    // Only after the messages have been shared with the result. The const overload leaves this out
    // at compile time and its parser can go on reading.
    if constexpr (!std::is_const_v<Parser>) p.messages.clear();
    return c;
}

}  // namespace

std::optional<Conversation> SessionParser::finish(std::string_view projectFolder) const& {
    return conversationOf(*this, projectFolder);
}

std::optional<Conversation> SessionParser::finish(std::string_view projectFolder) && {
    auto c = conversationOf(*this, projectFolder);
    // Needed although conversationOf() clears too, because that returns early when there is no
    // conversation. The index and currentAssistant hold positions in the list and must go with it.
    messages.clear();
    toolIndex.clear();
    toolCount = 0;
    currentAssistant.reset();
    return c;
}

}  // namespace brinquell::ClaudeCodeImporter
