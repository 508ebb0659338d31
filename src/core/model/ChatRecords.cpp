/*
 * Converts chat records to JSON text and back, and gives them their labels, plain text, equality
 * and hashes. Writing builds a JSON tree from nested toJson calls, conversation to message to
 * block to tool call, which json::dump turns into text; reading hands the matching FromJson
 * function to json::decodeDocument and descends the same way. Both directions must agree on keys
 * and on the names from rawValue and caseName, so renaming one makes text written earlier
 * unreadable. Placeholder titles are the one value translated on the way: storedTitle on writing,
 * shownTitle on reading.
 */
#include "model/ChatRecords.h"

#include <functional>

#include "foundation/JsonWrite.h"
#include "foundation/Localization.h"
#include "foundation/Text.h"
#include "model/ChatRecordsJson.h"

namespace brinquell {

// These names go into the JSON. Each overload for a two-way enum tests one value and gives the
// other name to everything else, so a third enumerator would need its own branch here and in
// fromRawValue.
std::string_view rawValue(ChatRole role) { return role == ChatRole::user ? "user" : "assistant"; }
std::string_view rawValue(ChatSource source) {
    return source == ChatSource::claudeAI ? "claudeAI" : "claudeCode";
}
std::string_view rawValue(AutomatedOrigin::Kind kind) {
    switch (kind) {
        case AutomatedOrigin::Kind::scheduled: return "scheduled";
        case AutomatedOrigin::Kind::peer: return "peer";
        case AutomatedOrigin::Kind::request: return "request";
    }
    // Reached only if kind holds a number that is none of the enumerators, since each case above
    // returns.
    return "request";
}

// The inverse of rawValue: the match is exact and case-sensitive, so "User" gives nothing, as does
// an empty string.
template <> std::optional<ChatRole> fromRawValue<ChatRole>(std::string_view raw) {
    if (raw == "user") return ChatRole::user;
    if (raw == "assistant") return ChatRole::assistant;
    return std::nullopt;
}
template <> std::optional<ChatSource> fromRawValue<ChatSource>(std::string_view raw) {
    if (raw == "claudeAI") return ChatSource::claudeAI;
    if (raw == "claudeCode") return ChatSource::claudeCode;
    return std::nullopt;
}
template <> std::optional<AutomatedOrigin::Kind> fromRawValue<AutomatedOrigin::Kind>(std::string_view raw) {
    if (raw == "scheduled") return AutomatedOrigin::Kind::scheduled;
    if (raw == "peer") return AutomatedOrigin::Kind::peer;
    if (raw == "request") return AutomatedOrigin::Kind::request;
    return std::nullopt;
}

// The temporary string from value_or lives until the call ends, and the result is a string of its
// own, so passing it as a view leaves nothing dangling.
std::string AutomatedOrigin::label() const { return label(name.value_or("")); }

// Puts the caller's form of the name, for instance a shortened one, into the sentence for this
// kind. "%1" is replaced after translation, so a translation may place the name anywhere:
// shownName "Backup" turns the German text into Geplante Aufgabe „Backup“.
std::string AutomatedOrigin::label(std::string_view shownName) const {
    switch (kind) {
        case Kind::scheduled:
            return text::replaceAll(l10n::translate("brinquell::ChatRecords", "Geplante Aufgabe „%1“"), "%1",
                                    shownName);
        case Kind::peer:
            // The stored name decides which sentence is used, and shownName only fills it. A peer
            // without a stored name gets the general sentence whatever shownName holds.
            if (name && !name->empty())
                return text::replaceAll(l10n::translate("brinquell::ChatRecords", "Nachricht von „%1“"), "%1",
                                        shownName);
            return l10n::translate("brinquell::ChatRecords", "Nachricht einer anderen Session");
        case Kind::request:
            return l10n::translate("brinquell::ChatRecords", "Automatischer Auftrag");
    }
    return {};
}

// The name is the single key under which toJson wraps a block, and blockFromJson looks for the
// same names to learn the kind.
std::string_view caseName(MessageBlock::Kind kind) {
    switch (kind) {
        case MessageBlock::Kind::text: return "text";
        case MessageBlock::Kind::thinking: return "thinking";
        case MessageBlock::Kind::tool: return "tool";
        case MessageBlock::Kind::attachment: return "attachment";
        case MessageBlock::Kind::image: return "image";
    }
    return "text";
}

// Compares only the fields that the kind uses, so leftovers in the others don't matter. A tool
// block must hold its tool, because it is dereferenced without a check. hashValue for blocks reads
// the same fields and has to change along with this, or equal blocks could hash differently.
bool MessageBlock::operator==(const MessageBlock& other) const {
    if (kind != other.kind) return false;
    switch (kind) {
        case Kind::tool: return *tool == *other.tool;
        case Kind::attachment: return value == other.value && content == other.content;
        default: return value == other.value;
    }
}

// Joins the text blocks with a blank line and skips all others. The flag, not an empty result,
// decides about the separator, so an empty first text block followed by "b" gives "\n\nb".
std::string ChatMessage::text() const {
    std::string out;
    bool first = true;
    for (const auto& b : blocks) {
        if (!b.isText()) continue;
        if (!first) out += "\n\n";
        out += b.value;
        first = false;
    }
    return out;
}

// Builds one entry per block, in order. A tool gives its name and summary but not its output;
// thinking and image blocks add nothing of their own.
std::string ChatMessage::searchableText() const {
    std::string out;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto& b = blocks[i];
        // The line break depends on the block's index, not on what was added, so a silent block
        // leaves an empty line: text "a", thinking, text "b" gives "a\n\nb".
        if (i) out += '\n';
        switch (b.kind) {
            case MessageBlock::Kind::text: out += b.value; break;
            case MessageBlock::Kind::tool:
                out += b.tool->name;
                out += ' ';
                out += b.tool->summary;
                break;
            case MessageBlock::Kind::attachment:
                out += b.value;
                out += ' ';
                // Only the start of the content is taken, which bounds the text for large
                // attachments. append counts bytes, so the limit of 5000 is first converted to a
                // byte length that does not split a character.
                if (b.content) out.append(*b.content, 0, text::graphemePrefixBytes(*b.content, 5000));
                break;
            default: break;
        }
    }
    return out;
}

// ---- hashing ----

namespace {

// Mixes h into the seed along with shifted copies of the seed, so the order of the calls affects
// the result. The added constant makes even h = 0 count: a seed of 0 becomes the constant instead
// of staying 0. Overflow simply wraps, as the type is unsigned.
void combine(std::size_t& seed, std::size_t h) { seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }
// std::hash promises equal results only within one run of the program, so hashes built on it must
// not be stored or compared between runs.
std::size_t hs(std::string_view s) { return std::hash<std::string_view>{}(s); }
std::size_t hd(double d) { return std::hash<double>{}(d); }

}  // namespace

// A missing output is mixed in as 1, which keeps the number of steps the same and normally sets it
// apart from an empty one. Missing images and an empty list hash alike; that costs at most a
// collision.
std::size_t hashValue(const ToolCall& v) {
    std::size_t h = hs(v.id);
    combine(h, hs(v.name));
    combine(h, hs(v.summary));
    combine(h, v.output ? hs(*v.output) : 1);
    combine(h, v.isError);
    if (v.images) for (const auto& i : *v.images) combine(h, hs(i));
    return h;
}

// The kind is the starting seed, so a text block and a thinking block with the same value normally
// differ.
std::size_t hashValue(const MessageBlock& v) {
    std::size_t h = static_cast<std::size_t>(v.kind);
    switch (v.kind) {
        case MessageBlock::Kind::tool: combine(h, hashValue(*v.tool)); break;
        case MessageBlock::Kind::attachment:
            combine(h, hs(v.value));
            combine(h, v.content ? hs(*v.content) : 1);
            break;
        default: combine(h, hs(v.value)); break;
    }
    return h;
}

std::size_t hashValue(const AutomatedOrigin& v) {
    std::size_t h = static_cast<std::size_t>(v.kind);
    combine(h, v.name ? hs(*v.name) : 1);
    return h;
}

std::size_t hashValue(const ChatMessage& v) {
    std::size_t h = hs(v.id);
    combine(h, static_cast<std::size_t>(v.role));
    combine(h, v.date ? hd(v.date->seconds) : 1);
    for (const auto& b : v.blocks) combine(h, hashValue(b));
    combine(h, v.automated ? hashValue(*v.automated) : 1);
    return h;
}

// Uses the id alone, which avoids walking through the messages. Two states of one conversation
// therefore share a hash, and it can't serve to detect a change.
std::size_t hashValue(const Conversation& v) { return hs(v.id); }

std::size_t hashValue(const ConversationSummary& v) {
    std::size_t h = hs(v.id);
    combine(h, static_cast<std::size_t>(v.source));
    combine(h, hs(v.title));
    combine(h, hd(v.updatedAt.seconds));
    combine(h, v.project ? hs(*v.project) : 1);
    combine(h, v.messageCount);
    combine(h, v.isArchived);
    combine(h, v.isAutomated);
    return h;
}

// ---- JSON ----

namespace records {

using Json = nlohmann::json;

// Optional fields are written only when set, so that a missing output stays distinct from an empty
// one after reading.
Json toJson(const ToolCall& v) {
    Json o = {{"id", v.id}, {"name", v.name}, {"summary", v.summary}, {"isError", v.isError}};
    if (v.output) o["output"] = *v.output;
    if (v.images) o["images"] = *v.images;
    return o;
}

// Wraps the block in an object whose only key is its kind: a text "Hi" becomes
// {"text":{"_0":"Hi"}}, an attachment {"attachment":{"name":"a.txt"}} plus its content if set. The
// double braces matter, since nlohmann makes an object of a list of key-value pairs but an array
// of a single flat pair.
Json toJson(const MessageBlock& v) {
    Json inner;
    switch (v.kind) {
        case MessageBlock::Kind::tool: inner = {{"_0", toJson(*v.tool)}}; break;
        case MessageBlock::Kind::attachment:
            inner = {{"name", v.value}};
            if (v.content) inner["content"] = *v.content;
            break;
        default: inner = {{"_0", v.value}}; break;
    }
    return Json{{std::string(caseName(v.kind)), std::move(inner)}};
}

Json toJson(const AutomatedOrigin& v) {
    Json o = {{"kind", std::string(rawValue(v.kind))}};
    if (v.name) o["name"] = *v.name;
    return o;
}

Json toJson(const ChatMessage& v) {
    Json blocks = Json::array();
    for (const auto& b : v.blocks) blocks.push_back(toJson(b));
    Json o = {{"id", v.id}, {"role", std::string(rawValue(v.role))}, {"blocks", std::move(blocks)}};
    if (v.date) o["date"] = v.date->seconds;
    if (v.automated) o["automated"] = toJson(*v.automated);
    return o;
}

namespace {
// The titles given to a chat without one are stored under their German keys and shown in the
// reader's language: a cache written by the command line is read by an English window and back.
struct PlaceholderTitle {
    const char* context;
    const char* key;
};
// A placeholder title missing from this table would be stored in the language of whoever wrote it
// and shown unchanged to every reader.
constexpr PlaceholderTitle kPlaceholderTitles[] = {
    {"brinquell::SessionParser", "Unbenannte Sitzung"},
    {"brinquell::ClaudeAIImporter", "Unbenannter Chat"},
};

// Compares with the translation in the current language, so a placeholder already translated into
// another language is kept as an ordinary title. A title that happens to equal the translation is
// stored as the key as well.
std::string storedTitle(const std::string& title) {
    for (const auto& p : kPlaceholderTitles)
        if (title == l10n::translate(p.context, p.key)) return p.key;
    return title;
}

// Reverses storedTitle; only an exact match with a key is translated, and any other title passes
// through unchanged.
std::string shownTitle(std::string title) {
    for (const auto& p : kPlaceholderTitles)
        if (title == p.key) return l10n::translate(p.context, p.key);
    return title;
}
}  // namespace

namespace {

// Takes the messages as a parameter so that the streaming encodeConversation can pass an empty
// array and fill in the messages itself. "automated" is a plain bool here, whereas in a message it
// is an object with the origin.
Json conversationJson(const Conversation& v, Json messages) {
    Json o = {{"id", v.id},
              {"source", std::string(rawValue(v.source))},
              {"title", storedTitle(v.title)},
              {"createdAt", v.createdAt.seconds},
              {"updatedAt", v.updatedAt.seconds},
              {"messages", std::move(messages)},
              {"isArchived", v.isArchived}};
    if (v.project) o["project"] = *v.project;
    if (v.model) o["model"] = *v.model;
    if (v.automated) o["automated"] = *v.automated;
    return o;
}

}  // namespace

Json toJson(const Conversation& v) {
    Json messages = Json::array();
    for (const auto& m : v.messages) messages.push_back(toJson(m));
    return conversationJson(v, std::move(messages));
}


Date requireDate(json::object obj, std::string_view key) { return Date{json::requireNumber(obj, key)}; }

// Tests whether a number is there, not its value: 0 gives a date of 0 seconds, not a missing one.
std::optional<Date> optionalDate(json::object obj, std::string_view key) {
    auto n = json::optionalNumber(obj, key);
    if (!n) return std::nullopt;
    return Date{*n};
}

ToolCall toolCallFromJson(json::element e) {
    auto o = json::requireObject(e);
    ToolCall t;
    t.id = json::requireString(o, "id");
    t.name = json::requireString(o, "name");
    t.summary = json::requireString(o, "summary");
    t.output = json::optionalString(o, "output");
    t.isError = json::requireBool(o, "isError");
    // An array that is present but empty still sets images, to an empty list, so the difference
    // from a missing one survives writing and reading.
    if (auto imgs = json::optionalArray(o, "images")) {
        std::vector<std::string> names;
        for (auto i : *imgs) names.push_back(json::requireString(i));
        t.images = std::move(names);
    }
    return t;
}

MessageBlock blockFromJson(json::element e) {
    auto o = json::requireObject(e);
    static constexpr MessageBlock::Kind kinds[] = {MessageBlock::Kind::text, MessageBlock::Kind::thinking,
                                                   MessageBlock::Kind::tool, MessageBlock::Kind::attachment,
                                                   MessageBlock::Kind::image};
    std::optional<MessageBlock::Kind> found;
    int count = 0;
    for (auto k : kinds) {
        json::element v;
        // get returns an error code, so a false result means that the key was found.
        if (!o.at_key(caseName(k)).get(v)) {
            ++count;
            found = k;
        }
    }
    // Only the known kinds are counted. {} gives 0 and {"text":…,"tool":…} gives 2, and both are
    // rejected; an unknown key next to "text" is ignored.
    if (count != 1) throw json::JsonError("Invalid number of keys found, expected one.");
    auto inner = json::requireObject(o, caseName(*found));
    MessageBlock b;
    b.kind = *found;
    switch (b.kind) {
        case MessageBlock::Kind::tool: b.tool = toolCallFromJson(json::requireElement(inner, "_0")); break;
        case MessageBlock::Kind::attachment:
            b.value = json::requireString(inner, "name");
            b.content = json::optionalString(inner, "content");
            break;
        default: b.value = json::requireString(inner, "_0"); break;
    }
    return b;
}

AutomatedOrigin originFromJson(json::element e) {
    auto o = json::requireObject(e);
    AutomatedOrigin a;
    a.kind = requireEnum<AutomatedOrigin::Kind>(o, "kind");
    a.name = json::optionalString(o, "name");
    return a;
}

ChatMessage messageFromJson(json::element e) {
    auto o = json::requireObject(e);
    ChatMessage m;
    m.id = json::requireString(o, "id");
    m.role = requireEnum<ChatRole>(o, "role");
    m.date = optionalDate(o, "date");
    for (auto b : json::requireArray(o, "blocks")) m.blocks.push_back(blockFromJson(b));
    // A missing key and an explicit null both leave the origin unset. The order of the tests
    // matters: ae is filled only if get succeeds, so is_null must come second.
    if (json::element ae; !o.at_key("automated").get(ae) && !ae.is_null()) m.automated = originFromJson(ae);
    return m;
}

// Fields read with a require function must be present, while project, model and automated may be
// missing. The title goes through shownTitle, so the result depends on the language set at the
// time of reading.
Conversation conversationFromJson(json::element e) {
    auto o = json::requireObject(e);
    Conversation c;
    c.id = json::requireString(o, "id");
    c.source = requireEnum<ChatSource>(o, "source");
    c.title = shownTitle(std::string(json::requireString(o, "title")));
    c.createdAt = requireDate(o, "createdAt");
    c.updatedAt = requireDate(o, "updatedAt");
    c.project = json::optionalString(o, "project");
    c.model = json::optionalString(o, "model");
    auto messages = json::requireArray(o, "messages");
    c.messages.reserve(messages.size());
    for (auto m : messages) c.messages.push_back(messageFromJson(m));
    c.isArchived = json::requireBool(o, "isArchived");
    c.automated = json::optionalBool(o, "automated");
    return c;
}

}  // namespace records

std::string encodeConversation(const Conversation& conversation) {
    return json::dump(records::toJson(conversation));
}

void encodeConversation(const Conversation& v, const std::function<void(std::string_view)>& write) {
    // The conversation without its messages, with the messages written one at a time where the
    // whole text has them. The keys are sorted, and of those before "messages" only "id" holds a
    // string, whose quotes are escaped: the first "messages":[] is the key's.
    const std::string head = json::dump(records::conversationJson(v, nlohmann::json::array()));
    // Leaves out the closing bracket, so that its length leads to the point just behind "[", where
    // the messages belong.
    constexpr std::string_view key = "\"messages\":[";
    // For a head of {"id":"x","messages":[]} the key is found at 10 and is 12 long, so at is 22:
    // the first part ends with "[" and the rest is "]}". This relies on json::dump writing no
    // blanks between tokens and on the sorted keys.
    const std::size_t at = head.find("\"messages\":[]") + key.size();
    write(std::string_view(head).substr(0, at));
    for (std::size_t i = 0; i < v.messages.size(); ++i) {
        if (i > 0) write(",");
        // Each message's text exists only during this call, which keeps memory down to one message
        // at a time. A callback that needs the view later must copy it.
        write(json::dump(records::toJson(v.messages[i])));
    }
    write(std::string_view(head).substr(at));
}

std::optional<Conversation> decodeConversation(std::string_view text, std::string* error) {
    return json::decodeDocument(text, error, records::conversationFromJson);
}

// Gives the same form as an element of a conversation's "messages", as both use the same toJson;
// decodeMessage reads it back.
std::string encodeMessage(const ChatMessage& message) { return json::dump(records::toJson(message)); }

std::optional<ChatMessage> decodeMessage(std::string_view text, std::string* error) {
    return json::decodeDocument(text, error, records::messageFromJson);
}

}  // namespace brinquell
