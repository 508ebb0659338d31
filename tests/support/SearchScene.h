#pragma once

// The standard scene of the fixture home with sessions for the search added: one word in
// several spellings ("Straße", "STRASSE", "über", "ÜBER"), several hits in one session, a
// wake-up ping, a prompt of a scheduled routine, an undated message and a session with its own
// working folder.

#include <string>

#include "FixtureHome.h"

namespace brinquell::test {

struct SearchScene : StandardScene {
    std::string many;      // CLI only, project alpha: 4 real hits for "strasse" (Jan 11-12), a "Weckruf"
    std::string other;     // app session "Zweite Suche", project beta, cwd /home/nutzer/gamma: 1 hit (Jan 13)
    std::string otherCli;
    std::string undated;   // CLI only, project alpha: 1 hit without a date
};

// Adds the search sessions to the standard scene: "strasse" then gives 6 hits in 3 sessions.
SearchScene populateSearch(FixtureHome& home);

}  // namespace brinquell::test
