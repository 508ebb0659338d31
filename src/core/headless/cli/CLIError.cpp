/*
 * Builds the two errors for a missing argument, each with the whole usage text after its first
 * line.
 */
#include "headless/cli/CLIError.h"

#include "headless/cli/CLI.h"

namespace brinquell {

CLIError CLIError::missingSessionId() {
    return CLIError("Session-ID fehlt.\n\n" + std::string(CLI::usage()));
}

CLIError CLIError::missingSearchTerm() {
    return CLIError("Suchbegriff fehlt.\n\n" + std::string(CLI::usage()));
}

}  // namespace brinquell
