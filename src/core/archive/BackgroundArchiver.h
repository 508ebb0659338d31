#pragma once

// One background archiving pass ("brinquell --archive", started by the login agent): brings the
// conversation archive up to date and then makes the raw copies, while the window is closed.

#include <cstdint>
#include <string>

namespace brinquell::BackgroundArchiver {

// Runs one pass and prints its one line on standard output; returns 0, or 1 when the line
// counts errors (a copy, a cache file or a manifest that could not be made). When the data
// folder cannot be made, says so on standard error, naming it, and returns 1.
//
// When the window (or another pass) holds the archive lock: prints
// "Brinquell läuft; die App sichert selbst." and does nothing else. Otherwise it writes the
// settings "backgroundArchiveLastRun" (a date as a number: seconds since 2001-01-01T00:00:00Z)
// and "backgroundArchiveLastResult" (the result text), and prints
// "<result text> – <whole seconds> s".
int run();

// "<n> Sessions im Archiv, <c> Rohdateien neu gesichert, <f> Fehler" and, when a stop request
// came, " (angehalten, App gestartet)".
std::string resultText(std::size_t conversations, std::int64_t copied, std::int64_t failed, bool stopped);

}  // namespace brinquell::BackgroundArchiver
