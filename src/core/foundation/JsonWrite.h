#pragma once

// JSON writing with nlohmann-json. Include only from .cpp files: the header is heavy.

#include <nlohmann/json.hpp>

#include <string>

namespace brinquell::json {

// Compact (indent < 0) or pretty output; invalid UTF-8 is replaced, never thrown on. The
// default object type sorts keys.
inline std::string dump(const nlohmann::json& value, int indent = -1) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The same for objects that keep their keys in insertion order.
inline std::string dump(const nlohmann::ordered_json& value, int indent = -1) {
    return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace brinquell::json
