#include "headless/cli/CLIError.h"
#include "headless/cli/Commands.h"

namespace brinquell::Commands {

void verlauf(const Arguments& arguments, const CLI::IO&) {
    requireSessionId(arguments);
    throw CLIError::notAvailable("verlauf");
}

}  // namespace brinquell::Commands
