#include "model/ClaudeCodeText.h"

#include <algorithm>

#include "foundation/Text.h"

namespace brinquell::ClaudeCodeText {

namespace {

// Removes every element of `tag`, keeping or dropping its content. The first closing tag after
// an opening tag ends the element; "<tag" also matches longer tag names with the same start.
std::string strip(std::string_view tag, std::string text, bool keepContent) {
    std::string open(1, '<');
    open += tag;
    std::string close("</");
    close += tag;
    close += '>';
    std::size_t from = 0;
    while (true) {
        std::size_t start = text.find(open, from);
        if (start == std::string::npos) return text;
        std::size_t gt = text.find('>', start + open.size());
        if (gt == std::string::npos) return text;
        std::size_t end = text.find(close, gt + 1);
        if (end == std::string::npos) return text;
        if (keepContent)
            text.replace(start, end + close.size() - start, text.substr(gt + 1, end - gt - 1));
        else
            text.erase(start, end + close.size() - start);
        // No match began before `start`; a new one can only span the joint, so it begins less
        // than the length of "<tag" before it.
        from = start - std::min(start, open.size() - 1);
    }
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
        s = strip(tag, std::move(s), false);
    }
    if (s.find("pasted_content") != std::string::npos) s = removePastedMarkers(s);
    std::string_view trimmed = text::trimWhitespaceAndNewlines(s);
    if (trimmed.empty()) return std::nullopt;
    if (trimmed.size() == s.size()) return s;
    return std::string(trimmed);
}

}  // namespace brinquell::ClaudeCodeText
