#include "sessions/CLIError.h"
#include "headless/cli/CLI.h"
#include "headless/cli/Commands.h"

namespace brinquell::Commands {

const std::string& requireSessionId(const Arguments& arguments) {
    if (arguments.positional.empty()) throw CLI::missingSessionId();
    return arguments.positional.front();
}

}  // namespace brinquell::Commands
