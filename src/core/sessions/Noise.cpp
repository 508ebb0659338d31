/*
 * Judges whether a chat message is a prompt that a person typed, and builds the text the judgement
 * rests on. The full test checks the role first, then the name of the sending automation, and last
 * hands the prompt text to the noise test, which trims it, looks for markers near its start and
 * only then tries shell lines and slash commands. Text is decoded into code points, so letters
 * beyond ASCII are judged by Unicode category. Nothing here keeps state between calls.
 */
#include "sessions/Noise.h"

#include <utf8proc.h>

#include "foundation/Text.h"

namespace brinquell::Noise {

namespace {

constexpr std::size_t kMarkerWindow = 400;   // characters of a text in which markers count
constexpr std::size_t kMaxSlashCommand = 79; // characters of a text that can be a slash command

bool isAsciiLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A word character as regular expressions over Unicode text know it: letters, marks, decimal
// digits, connector punctuation and the two joiners.
bool isWordChar(char32_t c) {
    if (c < 0x80) return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_';
    // The joiners are format characters, which the category switch below would turn down, so they
    // are accepted before it.
    if (c == 0x200C || c == 0x200D) return true;
    // Symbols that count as alphabetic: circled and squared Latin letters.
    if ((c >= 0x24B6 && c <= 0x24E9) || (c >= 0x1F130 && c <= 0x1F149) || (c >= 0x1F150 && c <= 0x1F169) ||
        (c >= 0x1F170 && c <= 0x1F189))
        return true;
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
        case UTF8PROC_CATEGORY_LU:
        case UTF8PROC_CATEGORY_LL:
        case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_LO:
        case UTF8PROC_CATEGORY_NL:
        case UTF8PROC_CATEGORY_MN:
        case UTF8PROC_CATEGORY_MC:
        case UTF8PROC_CATEGORY_ME:
        case UTF8PROC_CATEGORY_ND:
        case UTF8PROC_CATEGORY_PC:
            return true;
        default:
            return false;
    }
}

// White space as regular expressions over Unicode text know it.
bool isSpaceChar(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool isLineTerminator(char32_t c) { return c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029; }

// True when `rest` is empty or only a final line terminator (where "$" also matches).
bool atEnd(std::string_view text, std::size_t pos) {
    if (pos == text.size()) return true;
    // The decoding below takes a single code point, so a final "\r\n" pair would leave its "\n"
    // over and needs a test of its own.
    if (text.substr(pos) == "\r\n") return true;
    std::size_t p = pos;
    char32_t c = text::decodeUtf8(text, p);
    return p == text.size() && isLineTerminator(c);
}

}  // namespace

bool containsMarker(std::string_view text) {
    for (auto marker : markers)
        if (text.find(marker) != std::string_view::npos) return true;
    return false;
}

bool isSlashCommand(std::string_view text) {
    if (text.size() < 2 || text[0] != '/' || !isAsciiLetter(static_cast<unsigned char>(text[1]))) return false;
    std::size_t pos = 2;
    while (true) {
        // The end is tested before decoding, so the decoder never starts at the end of the text.
        // "/clear" passes here, while "/usr/bin" fails below at its second slash.
        if (atEnd(text, pos)) return true;
        std::size_t next = pos;
        char32_t c = text::decodeUtf8(text, next);
        if (c == ' ') return true;
        if (!(isWordChar(c) || c == ':' || c == '-')) return false;
        pos = next;
    }
}

bool isNoise(std::string_view raw) {
    std::string_view t = text::trimWhitespaceAndNewlines(raw);
    if (t.empty()) return true;
    // The window is counted in graphemes and cut at a grapheme boundary. A marker that first
    // stands behind it leaves a long prompt real.
    if (containsMarker(t.substr(0, text::graphemePrefixBytes(t, kMarkerWindow)))) return true;
    if (text::startsWith(t, "! ")) return true;
    // The 79-grapheme prefix is as long as the whole text only when the text has no more than 79
    // graphemes. Longer or multi-line text starting with a slash counts as a prompt.
    if (t.front() == '/' && t.find('\n') == std::string_view::npos &&
        text::graphemePrefixBytes(t, kMaxSlashCommand) == t.size())
        return isSlashCommand(t);
    return false;
}

std::string promptText(const ChatMessage& message) {
    std::string joined = message.text();
    std::string_view trimmed = text::trimWhitespaceAndNewlines(joined);
    if (!trimmed.empty()) return std::string(trimmed);
    std::string out;
    // Placeholders keep a message that holds only images or attachments from being empty, which
    // isNoise would count as noise.
    for (const auto& block : message.blocks) {
        std::string placeholder;
        if (block.isImage()) placeholder = "[Bild]";
        else if (block.isAttachment()) placeholder = "[Anhang: " + block.value + "]";
        else continue;
        if (!out.empty()) out += ' ';
        out += placeholder;
    }
    return out;
}

// The whole name is searched here, without the window that isNoise sets for texts.
bool isNoiseOrigin(const ChatMessage& message) {
    return message.automated && message.automated->name && containsMarker(*message.automated->name);
}

bool isRealPrompt(const ChatMessage& message) {
    return message.role == ChatRole::user && !isNoiseOrigin(message) && !isNoise(promptText(message));
}

std::string removeSystemReminders(std::string_view text) {
    static constexpr std::string_view open = "<system-reminder>";
    static constexpr std::string_view close = "</system-reminder>";
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t start = text.find(open, pos);
        if (start == std::string_view::npos) break;
        std::size_t end = text.find(close, start + open.size());
        // Without a closing tag no later opening can match either.
        if (end == std::string_view::npos) break;
        // "a <system-reminder>x</system-reminder>\n b" becomes "a b": the blank before the tag
        // stays, the white space behind it goes.
        out.append(text.substr(pos, start - pos));
        pos = end + close.size();
        while (pos < text.size()) {
            std::size_t next = pos;
            if (!isSpaceChar(text::decodeUtf8(text, next))) break;
            pos = next;
        }
    }
    // Also carries over an opening tag that is never closed, with everything after it.
    out.append(text.substr(pos));
    return out;
}

}  // namespace brinquell::Noise
