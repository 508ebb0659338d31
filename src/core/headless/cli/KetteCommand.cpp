#include "headless/cli/CLIError.h"
#include "headless/cli/Commands.h"

namespace brinquell::Commands {

void kette(const Arguments& arguments, const CLI::IO&) {
    requireSessionId(arguments);
    throw CLIError::notAvailable("kette");
}

}  // namespace brinquell::Commands
