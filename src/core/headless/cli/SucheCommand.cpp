#include "headless/cli/CLIError.h"
#include "headless/cli/Commands.h"

namespace brinquell::Commands {

void suche(const Arguments& arguments, const CLI::IO&) {
    if (arguments.positional.empty()) throw CLIError::missingSearchTerm();
    throw CLIError::notAvailable("suche");
}

}  // namespace brinquell::Commands
