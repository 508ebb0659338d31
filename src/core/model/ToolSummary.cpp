/*
 * Picks one string out of a tool call's parsed input: a ranked list of keys is tried first, then
 * the object's own fields in order.
 */
#include "model/ToolSummary.h"

#include <simdjson.h>

#include <algorithm>

namespace brinquell::ToolSummary {

namespace {

std::string oneLine(std::string_view s) {
    std::string out(s);
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

}  // namespace

std::string make(std::string_view name, const simdjson::dom::element* input) {
    if (!input) return {};
    simdjson::dom::object obj;
    if (input->get_object().get(obj)) return {};
    auto stringAt = [&](std::string_view key) -> std::optional<std::string_view> {
        simdjson::dom::element e;
        // simdjson's get returns an error code, so a true result means failure: a missing key or a
        // non-string value gives nothing.
        if (obj.at_key(key).get(e)) return std::nullopt;
        std::string_view s;
        if (e.get_string().get(s)) return std::nullopt;
        return s;
    };
    // The order is the ranking: with both "path" and "pattern" present, "path" wins.
    for (std::string_view key : {"description", "command", "file_path", "path", "pattern", "url", "query",
                                 "prompt", "skill", "action"}) {
        auto value = stringAt(key);
        if (!value || value->empty()) continue;
        if (key == "description") {
            // "List files" with the command "ls" gives "List files — ls".
            if (auto command = stringAt("command")) {
                std::string out(*value);
                out += " \u2014 ";
                out += oneLine(*command);
                return out;
            }
        }
        return oneLine(*value);
    }
    for (auto field : obj) {
        std::string_view s;
        if (!field.value.get_string().get(s)) return oneLine(s);
    }
    return {};
}

}  // namespace brinquell::ToolSummary
