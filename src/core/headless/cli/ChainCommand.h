#pragma once

#include <memory>
#include <string>
#include <utility>

#include "headless/cli/Arguments.h"
#include "headless/cli/CLI.h"
#include "sessions/ChainReport.h"

namespace brinquell {

class Chain;
class SessionIndex;

namespace Commands {

// A fresh index, the first positional argument resolved, a note on the error stream, and the
// chain around that session. Throws "Session-ID fehlt." and the index's resolve errors.
std::pair<std::shared_ptr<SessionIndex>, std::unique_ptr<Chain>> buildChain(const Arguments& arguments,
                                                                            const CLI::IO& io);

// The Markdown report of `kette`.
std::string ketteMarkdown(SessionIndex& index, const ChainReport::ChainJSON& report);

}  // namespace Commands
}  // namespace brinquell
