#pragma once

#include <string>

#include "headless/cli/Arguments.h"
#include "headless/cli/CLI.h"

// The commands of the command-line tool; each prints its own result and throws its failures.
// Each lives in a source file of its own.
namespace brinquell {
class SessionIndex;
}

namespace brinquell::Commands {

void kette(const Arguments& arguments, const CLI::IO& io);
void verlauf(const Arguments& arguments, const CLI::IO& io);
void uebergabe(const Arguments& arguments, const CLI::IO& io);
void suche(const Arguments& arguments, const CLI::IO& io);

// The session id a command was given (the first positional argument); throws
// CLI::missingSessionId() when there is none.
const std::string& requireSessionId(const Arguments& arguments);

// One note on the error stream for each file of the archive that `index` passed over (no file,
// larger than it can be, not what it should hold), saying what was read in its place, or which
// session is missing from the output because nothing of it could be read. In the order of the
// files' names. The commands only read; the archiving pass sets such files aside.
void notePassedOver(SessionIndex& index, const CLI::IO& io);

}  // namespace brinquell::Commands
