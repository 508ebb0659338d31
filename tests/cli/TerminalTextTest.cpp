// What the command line prints from sessions reaches a terminal: titles, prompts and snippets
// that hold escape sequences, carriage returns, other line breaks and other control characters
// neither steer the terminal nor begin lines of their own, in every Markdown output; the JSON
// output keeps the text as it is.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "FixtureHome.h"
#include "TestSupport.h"
#include "foundation/Text.h"

using namespace brinquell;
using test::AppRecord;
using test::SessionLines;
using nlohmann::json;

namespace {

// A title that sets the terminal's title and colours, forges a heading of its own and turns the
// rest of its line around.
const std::string kTitle = "Titel\x1b]0;gekapert\x07 mit \x1b[31mFarbe\x1b[0m\r\n# Gef\u00E4lscht\u2028zwei\u0085drei"
                           "\u009B2J\x7f" "Ende\u202Etxt.exe";
const std::string kPrompt = "Zugangsdaten \x1b[2J pr\u00FCfen\rvorne\n## Gef\u00E4lscht\x1b]8;;http://x\x07Link\u2029weiter"
                            "\u2067\u200F\u061C\u202A\u202B\u202C\u202D\u200E\u2066\u2068\u2069";

std::string repeated(const std::string& s, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += s;
    return out;
}

// The code points no terminal may get raw: C0 controls other than line feed and tab, DEL, C1
// controls, the Unicode line and paragraph separators and the bidi controls.
std::vector<std::string> controlsIn(const std::string& out) {
    std::vector<std::string> found;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t start = at;
        const char32_t c = text::decodeUtf8(out, at);
        const bool control = (c < 0x20 && c != '\n' && c != '\t') || c == 0x7F || (c >= 0x80 && c < 0xA0) ||
                             c == 0x2028 || c == 0x2029 || c == 0x061C || c == 0x200E || c == 0x200F ||
                             (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
        if (control) found.push_back("U+" + std::to_string(static_cast<unsigned>(c)) + " at " + std::to_string(start));
    }
    return found;
}

class TerminalText : public ::testing::Test {
protected:
    void SetUp() override {
        oldCli = test::cliId("c0000001", 1);
        newCli = test::cliId("c0000002", 2);
        oldKey = test::appKey("c0000001", 1);
        newKey = test::appKey("c0000002", 2);
        const Date start = Date::fromUnix(1767225600.0 + 86400.0 * 3);
        home.addLive(project, oldCli, SessionLines(start).user(kPrompt).assistant("Antwort\x1b[1m fett"));
        home.addLive(project, newCli,
                     SessionLines(Date::fromUnix(start.unixTime() + 86400.0)).user("Weiter mit dem Alten").assistant("Ja."));
        home.addRecord(AppRecord(oldKey).cli(oldCli).titled(kTitle + " alt").workingFolder((home.home / "web").string()));
        home.addRecord(AppRecord(newKey).cli(newCli).prior({oldCli}).titled(kTitle).workingFolder((home.home / "web").string()));
    }

    test::ProcessResult cli(std::vector<std::string> args) const {
        args.insert(args.begin(), {test::brinquellExe().string(), "--cli"});
        return test::runProcess(args, home.env());
    }

    test::TempDir tmp;
    test::FixtureHome home{tmp.path()};
    std::string project = "-home-nutzer-web";
    std::string oldCli, newCli, oldKey, newKey;
};

}  // namespace

TEST_F(TerminalText, MarkdownOutputsShowNoControlCharacterAndForgeNoLine) {
    // ESC, BEL and DEL as their symbols, the line breaks as blanks, the C1 and bidi controls as
    // U+FFFD.
    const std::string flatTitle =
        "Titel\u241B]0;gekapert\u2407 mit \u241B[31mFarbe\u241B[0m # Gef\u00E4lscht zwei drei\uFFFD2J\u2421Ende"
        "\uFFFDtxt.exe";
    const std::string bidiAsShown = repeated("\uFFFD", 11);
    struct Case {
        std::vector<std::string> args;
        std::string shows;   // a flattened field that the output holds
    };
    const Case cases[] = {
        {{"suche", "Zugangsdaten"}, "**" + flatTitle + "** \u00B7 `"},
        {{"suche", "Zugangsdaten", "--alle-treffer"}, "Zugangsdaten \u241B[2J pr\u00FCfen vorne ## Gef\u00E4lscht"},
        {{"verlauf", oldKey}, "# " + flatTitle + " alt\n"},
        {{"verlauf", newKey, "--kette", "--kurz"}, "# " + flatTitle + "\n"},
        {{"verlauf", oldKey, "--voll"},
         "Zugangsdaten \u241B[2J pr\u00FCfen\nvorne\n## Gef\u00E4lscht\u241B]8;;http://x\u2407Link\nweiter" + bidiAsShown},
        {{"uebergabe", oldKey, "--nur-material"}, "Link\nweiter" + bidiAsShown},
        {{"kette", newKey}, "**" + flatTitle + "**"},
        {{"uebergabe", newKey, "--nur-material"}, "### Session \u201E" + flatTitle + "\u201C"},
    };
    for (const auto& c : cases) {
        const std::string name = text::join(c.args, " ");
        auto r = cli(c.args);
        ASSERT_EQ(r.status, 0) << name << "\n" << r.err;
        EXPECT_EQ(controlsIn(r.out), std::vector<std::string>()) << name << "\n" << r.out;
        EXPECT_EQ(controlsIn(r.err), std::vector<std::string>()) << name << "\n" << r.err;
        EXPECT_NE(r.out.find(c.shows), std::string::npos) << name << "\n" << r.out;
        // The title's forged heading never begins a line.
        for (auto line : text::split(r.out, '\n'))
            EXPECT_FALSE(text::startsWith(line, "# Gef\u00E4lscht")) << name << "\n" << r.out;
    }
}

TEST_F(TerminalText, JsonKeepsTheTextAsItIs) {
    auto r = cli({"verlauf", oldKey, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json list = json::parse(r.out);
    EXPECT_EQ(list.at(0).at("titel"), kTitle + " alt");
    EXPECT_EQ(list.at(0).at("auftraege").at(0).at("auftrag"), kPrompt);

    r = cli({"kette", newKey, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> titles;
    const json report = json::parse(r.out);
    for (const auto& session : report.at("sessions")) titles.push_back(session.at("titel"));
    EXPECT_EQ(titles, std::vector<std::string>{kTitle});
}
