#include "model/ClaudeCodeText.h"

#include <algorithm>

#include "foundation/Text.h"

namespace brinquell::ClaudeCodeText {

namespace {

// Removes every element of `tag` with its content. The first closing tag after an opening tag
// ends the element; "<tag" also matches longer tag names with the same start. Removing an
// element can join the text around it into a new "<tag" (the search then goes on from just
// before the joint), so the result equals erasing element after element, restarting each time;
// it is built in one pass instead, which keeps long prompts with many elements linear.
// Nothing when the text holds no "<tag" at all (the common case: no copy is made).
std::optional<std::string> strip(std::string_view tag, std::string_view text) {
    std::string open(1, '<');
    open += tag;
    std::string close("</");
    close += tag;
    close += '>';
    std::size_t start = text.find(open);
    if (start == std::string_view::npos) return std::nullopt;

    // The text so far is `out` followed by `text` from `pos`; `out` holds no match of `open`
    // that ends inside it.
    std::string out;
    std::size_t pos = 0;
    std::string joint;
    while (true) {
        // A match may begin in the last bytes of `out` and end in the rest of the text.
        std::size_t tail = std::min(out.size(), open.size() - 1);
        std::size_t inOut = std::string::npos;   // start of a match across the joint, in `out`
        if (tail > 0) {
            joint.assign(out, out.size() - tail, tail);
            joint.append(text.substr(pos, open.size() - 1));
            std::size_t at = joint.find(open);
            if (at != std::string::npos && at < tail) inOut = out.size() - tail + at;
        }
        std::size_t afterOpen;   // where the opening tag's name ends, in `text`
        if (inOut != std::string::npos) {
            afterOpen = pos + (open.size() - (out.size() - inOut));
        } else {
            start = text.find(open, pos);
            if (start == std::string_view::npos) break;
            afterOpen = start + open.size();
        }
        std::size_t gt = text.find('>', afterOpen);
        if (gt == std::string_view::npos) break;
        std::size_t end = text.find(close, gt + 1);
        if (end == std::string_view::npos) break;
        if (inOut != std::string::npos) {
            out.resize(inOut);
        } else {
            out.append(text.substr(pos, start - pos));
        }
        pos = end + close.size();
    }
    out.append(text.substr(pos));
    return out;
}

// Removes every "<pasted_content…>" and "</pasted_content…>" marker (up to its first ">").
std::string removePastedMarkers(const std::string& text) {
    static constexpr std::string_view kName = "pasted_content";
    std::string out;
    std::size_t pos = 0;
    std::size_t copied = 0;
    while ((pos = text.find('<', pos)) != std::string::npos) {
        std::size_t name = pos + 1;
        if (name < text.size() && text[name] == '/') ++name;
        if (text.compare(name, kName.size(), kName) == 0) {
            std::size_t gt = text.find('>', name + kName.size());
            if (gt == std::string::npos) break;   // no later marker can close either
            out.append(text, copied, pos - copied);
            copied = gt + 1;
            pos = gt + 1;
            continue;
        }
        ++pos;
    }
    if (copied == 0) return text;
    out.append(text, copied, std::string::npos);
    return out;
}

}  // namespace

std::optional<std::string> between(std::string_view text, std::string_view open, std::string_view close) {
    std::size_t a = text.find(open);
    if (a == std::string_view::npos) return std::nullopt;
    std::size_t start = a + open.size();
    std::size_t b = text.find(close, start);
    if (b == std::string_view::npos) return std::nullopt;
    return std::string(text::trimWhitespaceAndNewlines(text.substr(start, b - start)));
}

std::optional<std::string> clean(std::string_view text) {
    for (std::string_view noise :
         {"<local-command-stdout>", "<local-command-caveat>", "<bash-stdout>", "<task-notification>"}) {
        if (text::startsWith(text, noise)) return std::nullopt;
    }
    if (text.find("<command-name>") != std::string_view::npos) {
        auto name = between(text, "<command-name>", "</command-name>");
        auto args = between(text, "<command-args>", "</command-args>");
        std::string out;
        if (name && !name->empty()) out = *name;
        if (args && !args->empty()) {
            if (!out.empty()) out.push_back(' ');
            out += *args;
        }
        if (out.empty()) return std::nullopt;
        return out;
    }
    if (text::startsWith(text, "<bash-input>")) {
        return "! " + between(text, "<bash-input>", "</bash-input>").value_or(std::string());
    }
    std::string s(text);
    for (std::string_view tag : {"system-reminder", "ide_selection", "ide_opened_file"}) {
        if (s.find('<') == std::string::npos) break;
        if (auto stripped = strip(tag, s)) s = std::move(*stripped);
    }
    if (s.find("pasted_content") != std::string::npos) s = removePastedMarkers(s);
    std::string_view trimmed = text::trimWhitespaceAndNewlines(s);
    if (trimmed.empty()) return std::nullopt;
    // Trimmed in place: a long prompt is not copied once more.
    const std::size_t front = static_cast<std::size_t>(trimmed.data() - s.data());
    s.resize(front + trimmed.size());
    s.erase(0, front);
    return s;
}

}  // namespace brinquell::ClaudeCodeText
