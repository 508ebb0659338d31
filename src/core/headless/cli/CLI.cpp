/*
 * Takes the process arguments to one command and turns its outcome into an exit status.
 * runIfRequested finds "--cli" and parses what follows, run catches what the command throws, and
 * runCommand looks the name up in the table. Commands see only the streams in IO, so results and
 * notes stay apart. Notes go to a stream that writes straight to the standard error descriptor,
 * while standard output is buffered and flushed at the end.
 */
#include "headless/cli/CLI.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <sstream>

#include "foundation/Files.h"
#include "foundation/Text.h"
#include "sessions/CLIError.h"
#include "headless/cli/Commands.h"

namespace brinquell::CLI {

namespace {

constexpr std::string_view kUsage = R"USAGE(Brinquell --cli <befehl> [argumente] [--json]

  kette <id>        Vorgänger, Nachfolger, Eltern, abgezweigte Sessions und Übergaben einer Session
  verlauf <id>      echte Aufträge und Antworten mit Datum, ohne Weckrufe, Systemhinweise und Werkzeuge
                    --kette   alle Sessions der Kette nacheinander
                    --voll    alle Antworttexte je Auftrag (sonst nur die letzte)
                    --kurz    Aufträge und Antworten gekürzt
  uebergabe <id>    Übergabe über die ganze Kette, geschrieben von Claude (Einstellungen der App:
                    Claude-Abo über die claude-CLI oder API-Schlüssel)
                    --ziel "…"            Ziel der nächsten Session
                    --modell opus|sonnet|haiku
                    --nur-material        nur das Material ausgeben, Claude nicht aufrufen
  suche <begriffe>  Suche über alle Verläufe einschließlich Archiv; "Phrasen" in Anführungszeichen
                    je Session der neueste Treffer mit Trefferzahl; --alle-treffer zeigt jeden Treffer
                    --max N (Standard 30, 0 = alle)  --projekt <ordner>  --seit JJJJ-MM-TT
                    --alles   auch Weckrufe und Systemhinweise durchsuchen
                    die aufrufende Session (CLAUDE_CODE_HOST_SESSION_ID) bleibt außen vor;
                    --mit-eigener nimmt sie dazu, --ohne <id> schließt eine weitere aus

  <id>: local_…-ID der Claude-App oder CLI-Sitzungs-ID, jeweils auch nur der Anfang (mind. 4 Zeichen)
  --json: Ausgabe als JSON statt Markdown)USAGE";

void printUsage(const IO& io) { io.out << usage() << '\n'; }

// A stream buffer that hands every write straight to a descriptor: notes are never held back
// behind buffered output, and they reach the terminal also when the process ends abruptly.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : fd_(fd) {}

protected:
    int_type overflow(int_type c) override {
        // Called with eof there is no character to write; not_eof returns a value that does not
        // read as a failure.
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        char ch = traits_type::to_char_type(c);
        // The class sets up no put area, so a single character put into the stream ends up here
        // and is written at once.
        return files::writeAll(fd_, &ch, 1) ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        return files::writeAll(fd_, s, static_cast<std::size_t>(n)) ? n : 0;
    }

private:
    int fd_;
};

std::ostream& standardError() {
    // The buffer is declared before the stream that points to it, so it is built first and
    // destroyed last.
    static DescriptorBuffer buffer(STDERR_FILENO);
    static std::ostream stream(&buffer);
    return stream;
}

}  // namespace

void IO::note(std::string_view text) const {
    // The text passes through shownText here, so callers hand over raw messages.
    err << text::shownText(text) << '\n';
    err.flush();
}

std::string_view usage() { return kUsage; }

CLIError missingSessionId() { return CLIError("Session-ID fehlt.\n\n" + std::string(usage())); }

CLIError missingSearchTerm() { return CLIError("Suchbegriff fehlt.\n\n" + std::string(usage())); }

const std::vector<CommandEntry>& commands() {
    static const std::vector<CommandEntry> table{
        {{"kette"}, Commands::kette},
        {{"verlauf"}, Commands::verlauf},
        {{"uebergabe", "übergabe"}, Commands::uebergabe},
        {{"suche"}, Commands::suche},
        {{"hilfe", "help", "--help", "-h"}, [](const Arguments&, const IO& io) { printUsage(io); }},
    };
    return table;
}

int runCommand(const Arguments& arguments, const IO& io) {
    // "übergabe" typed as "u" + combining diaeresis is the same command as the precomposed one.
    std::string name = text::composed(arguments.command);
    for (const auto& entry : commands()) {
        for (const auto& candidate : entry.names) {
            if (candidate == name) {
                entry.run(arguments, io);
                return 0;
            }
        }
    }
    // The note goes to the error stream but the usage text to standard output, and the status 2
    // sets this case apart from a command that failed.
    io.note("Unbekannter Befehl „" + arguments.command + "“.\n");
    printUsage(io);
    return 2;
}

int run(const Arguments& arguments, std::istream& in, std::ostream& out, std::ostream& err) {
    IO io{in, out, err};
    // Stays 1 when an exception leaves runCommand before the assignment, which is how a failed
    // command gets its exit status.
    int status = 1;
    try {
        status = runCommand(arguments, io);
    } catch (const CLIError& e) {
        io.note("Fehler: " + e.errorDescription());
    } catch (const std::exception& e) {
        io.note(std::string("Fehler: ") + e.what());
    }
    // Runs after a failure too, so output the command wrote before it threw is not held back.
    out.flush();
    return status;
}

std::optional<int> runIfRequested(const std::vector<std::string>& processArgs) {
    for (std::size_t i = 1; i < processArgs.size(); ++i) {
        // The first "--cli" decides. Arguments before it are skipped, and a later "--cli" is
        // handed to the command like any other argument.
        if (processArgs[i] != "--cli") continue;
        // With "--cli" as the last argument the range is empty, and Arguments falls back to
        // "hilfe".
        Arguments arguments(std::vector<std::string>(processArgs.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                                     processArgs.end()));
        int status = run(arguments, std::cin, std::cout, standardError());
        std::cout.flush();
        // std::cout and C stdio can buffer separately, so both are flushed before the status is
        // returned.
        std::fflush(stdout);
        return status;
    }
    return std::nullopt;
}

void note(std::string_view text) {
    IO io{std::cin, std::cout, standardError()};
    io.note(text);
}

}  // namespace brinquell::CLI
