#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Handover documents: Markdown files in "werkstatt/uebergabe" folders below ~/Claude, and the
// session-id prefixes and handover paths that prompts and documents name. Only reads; every
// file-system error counts as "nothing there".
namespace brinquell::HandoverFiles {

// A handover document larger than this is read only this far.
inline constexpr std::size_t maxTextBytes = std::size_t{64} << 20;

// Every handover file under the home folder's "Claude" folder, sorted by path.
std::vector<std::filesystem::path> all();

// The same walk over another root (the home folder's "Claude" in `all()`): its own handover
// folder and those of the folders up to three levels below it, hidden folders skipped, and no
// third level below a second-level folder named "app", "web", "backups", "daten", "aufnahmen"
// or "docs".
std::vector<std::filesystem::path> all(const std::filesystem::path& root);

// The distinct 8-digit lower-case hexadecimal prefixes following "local_" in `text`, in order
// of first appearance.
std::vector<std::string> localPrefixes(std::string_view text);

// The texts in `prompt` that name a handover file: a run of characters that are not white
// space, quotes, backticks or brackets, containing "werkstatt/uebergabe/", at least one more
// character, and ending at the first ".md" after it. In order, overlapping none.
std::vector<std::string> mentionTexts(std::string_view prompt);

// The existing handover files that `prompt` names, standardized, distinct, in order of first
// mention. A mention starting with "/" or "~" ("~" and "~/" expand to the home folder) is
// tried as written, a relative one below `cwd`; then every known file of the same name.
std::vector<std::filesystem::path> mentioned(std::string_view prompt,
                                             const std::optional<std::string>& cwd,
                                             const std::vector<std::filesystem::path>& known);

// A path as mentions are compared: absolute, "." and ".." resolved, no trailing slash.
std::filesystem::path standardized(const std::filesystem::path& path);

// The title and preamble of a handover document: its lines before the first one beginning
// with "## ", of its first 15 lines at most, joined by line feeds.
std::string head(std::string_view text);

// The text of a handover file: only a regular file (a FIFO or device named "x.md" must never
// block the reader), opened non-blocking, at most `maxTextBytes`. Empty when it cannot be
// read or is not UTF-8.
std::string read(const std::filesystem::path& file);

}  // namespace brinquell::HandoverFiles
