#pragma once

#include <string>
#include <string_view>

namespace simdjson::dom {
class element;
}

namespace brinquell::ToolSummary {

// One-line summary of a tool call's input (the first meaningful value, line feeds as spaces);
// empty without input or without any string in it. `input` is the input object, or null when
// there is none (a value that is not an object counts as none). The callers cut it to 300
// characters.
std::string make(std::string_view name, const simdjson::dom::element* input);

}  // namespace brinquell::ToolSummary
