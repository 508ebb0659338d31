/*
 * Settles the interface language by walking an ordered list of language names and stopping at the
 * first one it recognises. The environment is consulted only when the settings give no entry at
 * all, so the two sources are never mixed: a setting that holds just "fr" yields German even under
 * LANG=en_US.
 */
#include "claude/AppLanguage.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SettingsFile.h"
#include "platform/SettingsKeys.h"

namespace brinquell::AppLanguage {

namespace {

// "en", "en_GB.UTF-8", "en-US", "en@…" name English; "eng" or "enx" do not.
bool names(std::string_view entry, std::string_view code) {
    if (entry.size() < code.size()) return false;
    // Only the entry is lowercased here, so `code` has to be passed in lower case: "EN-us" matches
    // "en", but nothing would match "EN".
    for (std::size_t i = 0; i < code.size(); ++i) {
        char c = entry[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != code[i]) return false;
    }
    if (entry.size() == code.size()) return true;
    char next = entry[code.size()];
    return next == '_' || next == '-' || next == '.' || next == '@';
}

// nullopt when the entry is neither German nor English.
std::optional<bool> decide(std::string_view entry) {
    if (names(entry, "en")) return true;
    if (names(entry, "de")) return false;
    return std::nullopt;
}

std::vector<std::string> fromSetting() {
    auto& settings = SettingsFile::standard();
    if (auto list = settings.stringList(settings::appleLanguages)) return *list;
    if (auto one = settings.string(settings::appleLanguages)) {
        if (!one->empty()) return {*one};
    }
    return {};
}

std::vector<std::string> fromEnvironment() {
    std::vector<std::string> out;
    // LANGUAGE is itself a list ("fr:en:de").
    if (const char* v = std::getenv("LANGUAGE")) {
        std::string_view rest(v);
        while (!rest.empty()) {
            auto colon = rest.find(':');
            auto item = rest.substr(0, colon);
            if (!item.empty()) out.emplace_back(item);
            // This break must come before the step forward: npos + 1 wraps to 0, so the last item
            // would never be removed and the loop would not end. Empty items are dropped, so
            // "fr::en" gives "fr" and "en".
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* v = std::getenv(name); v && *v) out.emplace_back(v);
    }
    return out;
}

}  // namespace

bool isEnglish() {
    auto list = fromSetting();
    if (list.empty()) list = fromEnvironment();
    for (const auto& entry : list) {
        if (auto english = decide(entry)) return *english;
    }
    return false;
}

}  // namespace brinquell::AppLanguage
