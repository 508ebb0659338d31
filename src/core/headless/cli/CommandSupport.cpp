#include "headless/cli/CLIError.h"
#include "headless/cli/Commands.h"

namespace brinquell::Commands {

const std::string& requireSessionId(const Arguments& arguments) {
    if (arguments.positional.empty()) throw CLIError::missingSessionId();
    return arguments.positional.front();
}

}  // namespace brinquell::Commands
