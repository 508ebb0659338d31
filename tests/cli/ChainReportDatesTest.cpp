// App records with dates no calendar can show: the JSON reports leave them out, as the Markdown
// shows them as missing, instead of writing 1970 or a year of nine digits.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "FixtureHome.h"
#include "TestSupport.h"
#include "foundation/Text.h"

using namespace brinquell;
using namespace brinquell::test;
using nlohmann::json;

TEST(ChainReportDates, DatesOutOfRangeAreLeftOut) {
    TempDir dir;
    FixtureHome home(dir.path());
    struct Case {
        const char* name;
        double created, lastActivity;   // milliseconds since 1970
    };
    // 253402300800000 ms is 10000-01-01T00:00:00Z, the first moment whose year needs five digits,
    // and the second value lies one day (86400000 ms) later. -8.64e18 ms is 1e11 days before 1970,
    // and 1e300 does not fit into a 64-bit integer at all.
    const Case cases[] = {
        {"far future", 1e300, 1e300},
        {"far past", -8.64e18, -8.64e18},
        {"beyond the year 9999", 253402300800000.0, 253402300800000.0 + 86400000.0},
    };
    // All cases share one home and their records pile up in it, so each round needs ids of its
    // own; otherwise a later round could meet the sessions of an earlier one.
    int serial = 0;
    for (const auto& c : cases) {
        ++serial;
        // A session and its fork, so that the Markdown shows each one's period.
        const std::string key = appKey("dade0000", serial);
        const std::string cli = cliId("dade1000", serial);
        const std::string fork = appKey("dade2000", serial);
        const std::string forkCli = cliId("dade3000", serial);
        home.addLive("-p", cli, SessionLines().user("Datum " + std::string(c.name)).assistant("Ja."));
        home.addLive("-p", forkCli, SessionLines().user("Abzweig " + std::string(c.name)).assistant("Ja."));
        home.addRecord(AppRecord(key).cli(cli).titled(c.name).created(c.created).lastActivity(c.lastActivity));
        home.addRecord(AppRecord(fork).cli(forkCli).titled("Abzweig").forkOf(key).created(c.created).lastActivity(c.lastActivity));

        auto r = runProcess({brinquellExe().string(), "--cli", "kette", key, "--json"}, home.env());
        ASSERT_EQ(r.status, 0) << c.name << r.err;
        const json report = json::parse(r.out);
        // Two nodes are required first, because the loop below would pass without checking
        // anything on an empty list.
        ASSERT_EQ(report["sessions"].size(), 2u) << r.out;
        for (const auto& node : report["sessions"]) {
            EXPECT_FALSE(node.contains("erstellt")) << c.name << " " << node.dump();
            EXPECT_FALSE(node.contains("zuletzt")) << c.name << " " << node.dump();
        }

        auto markdown = runProcess({brinquellExe().string(), "--cli", "kette", key}, home.env());
        ASSERT_EQ(markdown.status, 0) << c.name << markdown.err;
        // The outer dashes stand for the missing start and end, the middle one is the range sign
        // between them.
        const std::string period = "Zeitraum \u2013 \u2013 \u2013 \u00B7";
        const auto first = markdown.out.find(period);
        EXPECT_NE(first, std::string::npos) << c.name << "\n" << markdown.out;
        // Searching on from first + 1 finds a second period, so both the session and its fork must
        // show one.
        EXPECT_NE(markdown.out.find(period, first + 1), std::string::npos) << c.name << "\n" << markdown.out;
    }
}
