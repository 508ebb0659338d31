#include "foundation/Text.h"
#include "headless/cli/CLI.h"
#include "headless/cli/Commands.h"
#include "sessions/CLIError.h"
#include "sessions/SessionIndex.h"

namespace brinquell::Commands {

const std::string& requireSessionId(const Arguments& arguments) {
    if (arguments.positional.empty()) throw CLI::missingSessionId();
    return arguments.positional.front();
}

void noteRefusedFiles(SessionIndex& index, const CLI::IO& io) {
    for (const auto& refused : index.refused()) {
        const std::string file = "„" + text::shownLine(refused.file.string()) + "“";
        io.note(refused.why == SessionIndex::Refused::Why::notAFile
                    ? "Übergangen: " + file + " im Archiv ist keine gewöhnliche Datei."
                    : "Übergangen: " + file + " im Archiv ist zu groß, um echt zu sein.");
    }
}

}  // namespace brinquell::Commands
