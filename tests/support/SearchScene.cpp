/*
 * Adds three live sessions to the standard scene, and an app record tied to one of them by its CLI
 * id, with a title and a working folder of its own.
 */
#include "SearchScene.h"

namespace brinquell::test {

SearchScene populateSearch(FixtureHome& home) {
    SearchScene s;
    // populateStandard() fills only the base part, hence the assignment through a base reference;
    // the ids added here are set afterwards.
    static_cast<StandardScene&>(s) = populateStandard(home);
    s.many = cliId("d1000000", 11);
    s.other = appKey("d2000000", 12);
    s.otherCli = cliId("d2100000", 13);
    s.undated = cliId("d3000000", 14);

    // Day 1 is 1 January 2026 in UTC, so at(11, 9) adds ten days and nine hours: 11 January,
    // 09:00.
    auto at = [](int day, int hour) { return Date::fromUnix(1767225600.0 + 86400.0 * (day - 1) + 3600.0 * hour); };
    home.addLive(s.alpha, s.many,
                 SessionLines()
                     .user("Wie kommt man über die Straße?", at(11, 9))
                     .assistant("Die STRASSE führt ÜBER die Brücke.", at(11, 10))
                     .user("Weckruf: Straße prüfen", at(11, 11))
                     .assistant("Noch einmal über die Straße.", at(11, 12))
                     .scheduled("Bericht", "Straße im Bericht", at(12, 8)));
    home.addLive(s.beta, s.otherCli, SessionLines().user("Die Straße nach Gamma", at(13, 9)).assistant("Ja.", at(13, 10)));
    home.addRecord(AppRecord(s.other).cli(s.otherCli).titled("Zweite Suche").workingFolder("/home/nutzer/gamma"));
    // A session needs one dated line to give a conversation; the prompt itself has no date.
    home.addLive(s.alpha, s.undated,
                 SessionLines()
                     .raw(R"({"message":{"role":"user","content":"Eine Straße ohne Datum"},"sessionId":"s","type":"user","uuid":"u-1"})")
                     .assistant("Gelesen.", at(10, 9)));
    return s;
}

}  // namespace brinquell::test
