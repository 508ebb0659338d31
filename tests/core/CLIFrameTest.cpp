// The command-line frame in-process: parsing, the command table, error reports, dates and JSON.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <locale>
#include <nlohmann/json.hpp>
#include <sstream>

#include "headless/cli/Arguments.h"
#include "headless/cli/CLI.h"
#include "sessions/CLIError.h"
#include "foundation/Format.h"

namespace brinquell {
namespace {

// Each row gives the arguments first, then the four fields that Arguments must split them into.
// The later rows pin the less obvious splits.
TEST(Arguments, Parsing) {
    using Values = std::map<std::string, std::string>;
    struct Case {
        std::vector<std::string> args;
        std::string command;
        std::vector<std::string> positional;
        std::set<std::string> flags;
        Values values;
    };
    // An option that takes a value swallows the next word whatever it looks like: after "--ziel",
    // "--json" becomes its value and flags stays empty. At the end of the line the value is "", a
    // repeated option keeps its last value, and "-x" with one dash counts as positional.
    const Case cases[] = {
        {{}, "hilfe", {}, {}, {}},
        {{"--help"}, "--help", {}, {}, {}},
        {{"kette", "abcd", "--json"}, "kette", {"abcd"}, {"--json"}, {}},
        {{"suche", "--max"}, "suche", {}, {}, Values{{"--max", ""}}},
        {{"uebergabe", "abcd", "--ziel", "--json"}, "uebergabe", {"abcd"}, {}, Values{{"--ziel", "--json"}}},
        {{"suche", "--ohne", "--max", "a", "b"}, "suche", {"a", "b"}, {}, Values{{"--ohne", "--max"}}},
        {{"kette", "-x", "abcd"}, "kette", {"-x", "abcd"}, {}, {}},
        {{"verlauf", "--kurz", "id", "--kurz", "--seit", "1", "--seit", "2"},
         "verlauf", {"id"}, {"--kurz"}, Values{{"--seit", "2"}}},
        {{"kette", "--cli"}, "kette", {}, {"--cli"}, {}},
    };
    for (const auto& c : cases) {
        Arguments a(c.args);
        EXPECT_EQ(a.command, c.command);
        EXPECT_EQ(a.positional, c.positional);
        EXPECT_EQ(a.flags, c.flags);
        EXPECT_EQ(a.values, c.values);
    }
    // Adding or dropping an option that takes a value must change this count too.
    EXPECT_EQ(Arguments::valued().size(), 6u);
}

struct RunResult {
    int status;
    std::string out, err;
};

// Runs a command in this process on an empty input stream, so a command that reads input meets its
// end at once.
RunResult runFrame(const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out, err;
    int status = CLI::run(Arguments(args), in, out, err);
    return {status, out.str(), err.str()};
}

TEST(CLIFrame, StatusesAndReports) {
    std::string usage = std::string(CLI::usage()) + "\n";
    EXPECT_EQ(std::count(usage.begin(), usage.end(), '\n'), 21);
    RunResult help = runFrame({});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, usage);
    // Command names are case-sensitive. An unknown one gives status 2 without the usage text,
    // while a known one lacking its argument gives 1 and appends it.
    RunResult unknown = runFrame({"KETTE"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "Unbekannter Befehl „KETTE“.\n\n");
    RunResult missing = runFrame({"kette"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "Fehler: Session-ID fehlt.\n\n" + usage);
    // What a command printed before it failed stays printed.
    std::istringstream in;
    std::ostringstream out, err;
    CLI::IO io{in, out, err};
    io.note("eine Notiz");
    EXPECT_EQ(err.str(), "eine Notiz\n");
}

// Sets TZ while the object lives; the environment belongs to the whole process, so objects must
// nest.
struct TimeZone {
    explicit TimeZone(const char* tz) {
        // The value is copied into saved because setenv may invalidate the pointer from getenv.
        if (const char* old = std::getenv("TZ")) saved = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~TimeZone() {
        // An empty optional means TZ was unset, which is not the same as set to "".
        if (saved) setenv("TZ", saved->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    std::optional<std::string> saved;
};

TEST(Format, GermanDateInLocalTime) {
    TimeZone tz("Europe/Berlin");
    // 5 March 2025 14:07 and 9 January 2026 08:05 in Berlin (UTC+1 in winter).
    EXPECT_EQ(Format::date(Date::fromUnix(1741180020)), "05.03.2025 14:07");
    EXPECT_EQ(Format::date(Date::fromUnix(1767942300)), "09.01.2026 08:05");
    // Summer time, and a date before 2001.
    EXPECT_EQ(Format::date(Date::fromUnix(1751371200)), "01.07.2025 14:00");
    // 946684800 is midnight UTC, hence 01:00 in Berlin.
    EXPECT_EQ(Format::date(Date::fromUnix(946684800)), "01.01.2000 01:00");
    EXPECT_EQ(Format::date(std::optional<Date>()), "–");
}

TEST(Format, JsonIsSortedReadableAndNeverThrows) {
    // The literal is split after \xFF because the b would otherwise be read as another hex digit.
    // That byte never occurs in valid UTF-8, and the output must show U+FFFD in its place.
    nlohmann::json value = {{"zeta", 1}, {"alpha", "a/b/c"}, {"datum", Format::isoDate(Date::fromUnix(1741079700))},
                            {"kaputt", std::string("a\xFF" "b")}, {"anteil", 0.04}};
    std::string text;
    {
        // A German process locale must not turn "0.04" into "0,04".
        std::string savedC = std::setlocale(LC_ALL, nullptr);
        std::locale savedCpp;
        std::setlocale(LC_ALL, "de_DE.UTF-8");
        // std::locale throws for a name the system does not know; the C++ locale then stays as it
        // was.
        try {
            std::locale::global(std::locale("de_DE.UTF-8"));
        } catch (const std::exception&) {
        }
        // A stream takes the global C++ locale when it is constructed, so this one must come after
        // the switch.
        std::ostringstream out;
        EXPECT_NO_THROW(Format::printJSON(value, out));
        text = out.str();
        // Setting a named C++ locale also sets the C locale, so savedC is restored last.
        std::locale::global(savedCpp);
        std::setlocale(LC_ALL, savedC.c_str());
    }
    EXPECT_EQ(text, "{\n"
                    "  \"alpha\": \"a/b/c\",\n"
                    "  \"anteil\": 0.04,\n"
                    "  \"datum\": \"2025-03-04T09:15:00Z\",\n"
                    "  \"kaputt\": \"a\xEF\xBF\xBD" "b\",\n"
                    "  \"zeta\": 1\n"
                    "}\n");
}

}  // namespace
}  // namespace brinquell
