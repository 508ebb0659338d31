#include "headless/cli/CLIError.h"
#include "headless/cli/Commands.h"

namespace brinquell::Commands {

void uebergabe(const Arguments& arguments, const CLI::IO&) {
    requireSessionId(arguments);
    throw CLIError::notAvailable("uebergabe");
}

}  // namespace brinquell::Commands
