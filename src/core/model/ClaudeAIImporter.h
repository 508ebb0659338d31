#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/ChatRecords.h"

// claude.ai data exports: an import keeps a copy of the export's conversations file (and the
// projects file beside it) in a folder of its own below the store folder; every load reads all
// kept copies back as conversations of source claudeAI.
namespace brinquell::ClaudeAIImporter {

// The failures an import reports itself; what() is the whole (localised) user message.
class ImportError : public std::runtime_error {
public:
    enum class Kind { noConversationsFile, unzipFailed, invalidFormat, tooLarge };

    explicit ImportError(Kind kind);
    Kind kind() const { return kind_; }
    bool operator==(const ImportError& other) const { return kind_ == other.kind_; }

    // The German source text of a kind (also its localisation key).
    static std::string_view message(Kind kind);

private:
    Kind kind_;
};

// What an import brought.
struct ImportOutcome {
    // An earlier import kept the same content (the same conversations file, and the same
    // projects file or none): nothing was written.
    bool alreadyKept = false;
    // The chats of the export that no kept export held as they are: new ones and changed ones.
    std::size_t newChats = 0;
};

// Imports a ZIP archive (read in memory, never unpacked to disk), a folder, or a JSON file of
// any name (taken as the conversations file); the extension decides, in any letter case.
// Returns the new export folder "<into>/export-yyyy-MM-ddTHH-mm-ssZ" (with "-2", "-3", … when
// that name is taken), or the folder of an earlier import of the same content, which is kept
// once. Throws ImportError, or std::filesystem::filesystem_error / std::system_error for a file
// that cannot be read or written. After a failure nothing new is left in `into`, except an
// export folder whose conversations file could not be written.
std::filesystem::path importExport(const std::filesystem::path& from, const std::filesystem::path& into,
                                   ImportOutcome* outcome = nullptr);

// The most bytes an entry of a ZIP archive may inflate to: 4 GiB, or less when the machine has
// less memory available. An entry that goes beyond is refused (ImportError tooLarge) however
// small the archive or the size its header claims. Tests lower it; 0 restores the default.
std::uint64_t inflateLimit();
void setInflateLimit(std::uint64_t bytes);

// Checking the inflated text takes memory beyond the text itself: the parser's padded copy, its
// index and its tape. The text and all of that at once come to about this many times the text.
inline constexpr std::uint64_t parsePeakFactor = 3;

// The limit for a machine with `available` bytes of memory free (0: unknown): the text and the
// parser's work on it fit, between 256 MiB and 4 GiB.
std::uint64_t inflateLimitFor(std::uint64_t available);

// Every stored export below `storeDir`, at most one conversation per id (the latest updatedAt
// wins, on a tie the one read last), in no defined order. Never fails.
std::vector<Conversation> loadAll(const std::filesystem::path& storeDir);

// The conversations of a conversations file, in file order; empty unless the top level is an
// array whose every element is an object. `projects` maps project uuids to names.
std::vector<Conversation> parse(std::string_view data, const std::map<std::string, std::string>& projects);

// The project names of a projects file; empty on every failure.
std::map<std::string, std::string> loadProjects(const std::filesystem::path& file);

}  // namespace brinquell::ClaudeAIImporter
