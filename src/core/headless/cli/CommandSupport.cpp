/*
 * Helpers shared by the commands: one fetches the session id or throws, the other turns each
 * archive file the index passed over into a German sentence on the error stream. Such a sentence
 * has two halves, why the file was passed over and what was read instead.
 */
#include "foundation/Text.h"
#include "headless/cli/CLI.h"
#include "headless/cli/Commands.h"
#include "sessions/CLIError.h"
#include "sessions/SessionIndex.h"

namespace brinquell::Commands {

const std::string& requireSessionId(const Arguments& arguments) {
    // The returned reference points into `arguments`, so it is valid only as long as that object
    // lives and its list is unchanged.
    if (arguments.positional.empty()) throw CLI::missingSessionId();
    return arguments.positional.front();
}

namespace {

std::string passedOverText(const SessionIndex::PassedOver& passed) {
    using Why = SessionIndex::PassedOver::Why;
    using Instead = SessionIndex::PassedOver::Instead;
    auto quoted = [](const std::string& s) { return "„" + text::shownLine(s) + "“"; };
    std::string line = "Übergangen: " + quoted(passed.file.string()) + " im Archiv ";
    // Each reason is a verb phrase without a full stop, because the second switch ends the
    // sentence or continues it after a semicolon.
    switch (passed.why) {
        case Why::notAFile: line += "ist keine gewöhnliche Datei"; break;
        case Why::tooLarge: line += "ist zu groß, um echt zu sein"; break;
        case Why::undecodable: line += "lässt sich nicht lesen"; break;
        case Why::otherSession: line += "hält eine andere Session"; break;
        case Why::missing: line += "fehlt"; break;
        case Why::unreadable: line += "lässt sich nicht öffnen"; break;
    }
    switch (passed.instead) {
        case Instead::none: return line + ".";
        case Instead::liveFile:
            return line + "; gelesen wurde die Sessiondatei " + quoted(passed.readInstead.string()) + ".";
        case Instead::rawCopy:
            return line + "; gelesen wurde die Rohkopie " + quoted(passed.readInstead.string()) + ".";
        case Instead::nothing: return line + "; von der Session " + quoted(passed.session) + " ist nichts lesbar.";
    }
    // Reached only if `instead` holds none of the listed values; the sentence then ends after the
    // reason.
    return line + ".";
}

}  // namespace

void notePassedOver(SessionIndex& index, const CLI::IO& io) {
    for (const auto& passed : index.passedOver()) io.note(passedOverText(passed));
}

}  // namespace brinquell::Commands
