#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Date.h"

namespace brinquell {

class SessionIndex;

namespace ChainReport {
struct ChainJSON;
}

// The three read-only tools of the MCP server: their list with schemas, the dispatch with its
// argument rules, and the English texts they return.
namespace MCPServer {

// The tool list that "tools/list" returns: search_sessions, read_session, session_chain.
const nlohmann::json& tools();

// Runs one tool by name with the request's argument object (anything but an object counts as
// empty). Returns the wrapped text; throws CLIError for a bad argument or an unknown tool, and
// passes on the index's resolve errors.
std::string call(const std::string& name, const nlohmann::json& arguments);

// A string argument trimmed of white space and line breaks; nothing when missing, not a string
// or blank.
std::optional<std::string> stringArgument(const nlohmann::json& arguments, std::string_view name);

// A whole-number argument: an integer as it comes, a number with a fraction cut toward zero, or
// a string of an optional sign and decimal digits. Numbers beyond the 64-bit range saturate; a
// string beyond it, NaN and every other type give nothing.
std::optional<std::int64_t> intArgument(const nlohmann::json& arguments, std::string_view name);

// The text of search_sessions; `max` already clamped, `project` already folded.
std::string search(SessionIndex& index, const std::string& query, std::int64_t max,
                   const std::optional<std::string>& project, const std::optional<Date>& since);

// The text of read_session: one page of turns. `count` is clamped here.
std::string read(SessionIndex& index, const std::string& id, const std::optional<std::string>& query,
                 std::optional<std::int64_t> from, std::int64_t count);

// The chain report with English keys and values, pretty-printed with sorted keys.
std::string englishJSON(const ChainReport::ChainJSON& report);

// The data wrapper around a successful tool text, with the closing notice. Tags of the wrapper
// inside the text are neutralised, so that a transcript cannot open or end a data block.
std::string wrap(std::string_view tool, std::string_view text);

// Every "<brinquell_data" and "</brinquell_data" with its "<" written as "&lt;", also where
// it only looks like one (TagGuard): any letter case, blanks and invisible characters, every
// look-alike of a bracket, slash or letter that Unicode's data knows, any run of non-letters (or
// none) between the words. The name is ours alone, so it is caught without brackets too: where
// no "<" stands before it, its first character becomes a character reference ("&#x62;"). The
// rest of the text stays as it was.
std::string neutraliseDataTags(std::string_view text);

// The text when it has at most `limit` characters, else its first `limit` characters and a note
// of how many were dropped. A character of many code points is cut in bytes as well.
std::string cut(std::string_view text, std::size_t limit);

// "yyyy-MM-dd HH:mm" in the local time zone, "?" without a date.
std::string date(const std::optional<Date>& value);

}  // namespace MCPServer
}  // namespace brinquell
