#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The MCP server: JSON-RPC 2.0 over standard input and output, one message per line, with the
// three read-only tools of MCPTools.h. It keeps no state between messages.
namespace brinquell::MCPServer {

// The protocol versions the server accepts, newest first.
const std::vector<std::string>& supportedVersions();

// The program's version, "dev" when the build does not name one.
const std::string& appVersion();

// The entry called by the program: nothing unless one of the arguments (the program path
// included) is exactly "--mcp"; otherwise serves standard input until it ends and gives the exit
// status 0. While it serves, only answers reach standard output.
std::optional<int> runIfRequested(const std::vector<std::string>& processArgs);

// The longest input line that is read; a longer one is answered as a parse error. Requests are
// small: this leaves room for any real one and keeps a runaway client from filling the memory.
inline constexpr std::size_t kMaxLineBytes = std::size_t{16} << 20;

// Receives one whole answer line, line feed included.
using Writer = std::function<void(std::string_view line)>;

// Reads lines from `in` until it ends; every line that is not blank is handled, and its answer,
// if any, is given to `write` before the next line is read. Returns 0.
int run(std::istream& in, const Writer& write);

// One input line (its terminator removed, a leading byte-order mark allowed): the answer line
// with its line feed, or nothing for a message without id. A batch (an array of messages) is
// answered message by message, the answers in one array on one line, as JSON-RPC 2.0 and the
// protocol's 2025-03-26 version have it. Never throws.
std::optional<std::string> handle(std::string_view line);

}  // namespace brinquell::MCPServer
