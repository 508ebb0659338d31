#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "headless/cli/Arguments.h"
#include "sessions/CLIError.h"

// The frame of the command-line mode: one command per process, results on standard output,
// notes and errors on standard error, exit status 0, 1 after an error, 2 for an unknown command.
namespace brinquell::CLI {

// The streams a command works with; the real process passes its own, tests pass string streams.
struct IO {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;

    // One line on the error stream, flushed at once (progress notes, error reports).
    void note(std::string_view text) const;
};

// A command prints its result itself; a failure is thrown (CLIError for the user's mistakes).
using Command = std::function<void(const Arguments&, const IO&)>;

struct CommandEntry {
    std::vector<std::string> names;   // compared after canonical composition, case-sensitive
    Command run;
};

// The usage text: 21 lines, no line break after the last.
std::string_view usage();

// "Session-ID fehlt.", an empty line and the usage text.
CLIError missingSessionId();
// "Suchbegriff fehlt.", an empty line and the usage text.
CLIError missingSearchTerm();

// The command table: "kette", "verlauf", "uebergabe"/"übergabe", "suche" and the usage words.
const std::vector<CommandEntry>& commands();

// The entry called first by the program: nothing when no argument after the program path is
// "--cli"; otherwise the exit status of the one command that ran (standard output flushed).
std::optional<int> runIfRequested(const std::vector<std::string>& processArgs);

// Runs one command and reports a failure as "Fehler: " and its message on `err`; returns the
// exit status.
int run(const Arguments& arguments, std::istream& in, std::ostream& out, std::ostream& err);

// Runs one command from the table and returns 0, or 2 for an unknown command; what the command
// throws passes through.
int runCommand(const Arguments& arguments, const IO& io);

// One line on the process's standard error, unbuffered.
void note(std::string_view text);

}  // namespace brinquell::CLI
