/*
 * Runs HandoverWriter against a fake command line program and checks which calls go out, in which
 * order, and which phases, texts and outcome come back. The fixture puts a wrapper script in a
 * temporary folder, run() collects what the callbacks report, and calls() reads back what the
 * program was given. Tests steer the fake through environment variables, which a started process
 * inherits, so they have to be set before run(). Material of up to 650000 characters goes out in
 * one final call; above that it is condensed part by part first, and an error or a cancel ends the
 * run early.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "claude/ClaudeServiceError.h"
#include "claude/ClaudeSettings.h"
#include "claude/HandoverWriter.h"
#include "claude/Prompts.h"
#include "foundation/Text.h"

namespace brinquell {
namespace {

namespace fs = std::filesystem;

// Sets environment variables for one test and puts the old values back afterwards.
class EnvScope {
public:
    // Each old value is saved before it is overwritten. Scopes can be nested: a test's own scope
    // overrides the fixture's FAKE_CLAUDE_SCENARIO and gives "echo" back when it ends.
    EnvScope(std::vector<std::pair<std::string, std::string>> vars, std::vector<std::string> unset = {}) {
        for (auto& [name, value] : vars) {
            save(name);
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        for (auto& name : unset) {
            save(name);
            ::unsetenv(name.c_str());
        }
    }
    ~EnvScope() {
        // Going backwards matters when a name was saved twice: the oldest value is then written
        // last and wins.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else ::unsetenv(it->first.c_str());
        }
    }

private:
    void save(const std::string& name) {
        const char* old = std::getenv(name.c_str());
        // The value is copied because a later setenv may invalidate the pointer from getenv.
        // nullopt records that the variable was not set, so the destructor removes it instead of
        // leaving it set.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

using Vars = std::vector<std::pair<std::string, std::string>>;

// What one run of the program received: two values from its arguments and the text from its
// standard input. A field stays empty if its option was not passed.
struct Call {
    std::string effort;
    std::string system;
    std::string prompt;
};

// The fake `claude` behind a small wrapper that gives every call a record file of its own, so
// the test sees each call in order.
class HandoverWriterFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(records());
        const fs::path fake = fs::path(BRINQUELL_SUPPORT_BIN_DIR) / "claude";
        ASSERT_TRUE(fs::exists(fake)) << fake;
        // The number of files already in the folder names the next record: the first call writes
        // 000.json, the second 001.json. This relies on calls running one after the other, since
        // two at once could count the same number. exec keeps the process id, so a signal to the
        // started process reaches the fake itself.
        test::writeFile(wrapper(), "#!/bin/sh\n"
                                   "n=$(ls '" + records().string() + "' | wc -l)\n"
                                   "FAKE_CLAUDE_RECORD='" + records().string() + "'/$(printf %03d \"$n\").json\n"
                                   "export FAKE_CLAUDE_RECORD\n"
                                   "exec '" + fake.string() + "' \"$@\"\n");
        ::chmod(wrapper().c_str(), 0755);
        settings.backend = AIBackend::cli;
        settings.model = AIModel::sonnet;
        settings.cliPath = wrapper().string();
    }

    fs::path records() const { return dir / "records"; }
    fs::path wrapper() const { return dir / "claude-wrapper"; }

    std::vector<Call> calls() const {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(records()))
            if (e.path().extension() == ".json") files.push_back(e.path());
        // A directory is listed in no particular order. The zero-padded names sort as text into
        // call order.
        std::sort(files.begin(), files.end());
        std::vector<Call> out;
        for (const auto& f : files) {
            auto j = nlohmann::json::parse(test::readFile(f));
            Call c;
            auto args = j.at("args").get<std::vector<std::string>>();
            // Stopping one short of the end means that args[i + 1] exists; writing the bound as a
            // sum also avoids an underflow for an empty list.
            for (std::size_t i = 0; i + 1 < args.size(); ++i) {
                if (args[i] == "--effort") c.effort = args[i + 1];
                if (args[i] == "--system-prompt") c.system = args[i + 1];
            }
            c.prompt = j.at("stdin").get<std::string>();
            out.push_back(std::move(c));
        }
        return out;
    }

    // Each callback stores its event before it runs the test's hook, so the event on which a hook
    // cancels is still in phases or texts.
    HandoverWriter::Outcome run(const std::vector<std::string>& material, const std::string& goal = "") {
        HandoverWriter::Callbacks callbacks;
        callbacks.onPhase = [this](const HandoverPhase& p) {
            phases.push_back(p);
            if (onPhase) onPhase(p);
        };
        callbacks.onText = [this](const std::string& t) {
            texts.push_back(t);
            if (onText) onText(t);
        };
        return HandoverWriter::write(HandoverKind::document, goal, material, settings, callbacks, cancel);
    }

    // Has to be declared before env, whose initializer uses its path. Members are destroyed in
    // reverse, so the environment is restored before this object goes.
    test::TempDir dir;
    // German texts, and no real program or key reachable through the environment.
    EnvScope env{{{"LANG", "de_DE.UTF-8"}, {"XDG_CONFIG_HOME", (dir.path() / "config").string()},
                  {"HOME", (dir.path() / "home").string()}, {"FAKE_CLAUDE_SCENARIO", "echo"}},
                 {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "FAKE_CLAUDE_PIECES"}};
    ClaudeSettings settings;
    CancelToken cancel;
    std::vector<HandoverPhase> phases;
    std::vector<std::string> texts;
    // Optional hooks of a single test; while they are empty, run() just records.
    std::function<void(const HandoverPhase&)> onPhase;
    std::function<void(const std::string&)> onText;
};

TEST_F(HandoverWriterFixture, MaterialAtTheThresholdGoesToOneCall) {
    // Two sources that add up to exactly 650000 characters.
    const std::vector<std::string> material = {"### Eins\n" + std::string(400000 - 9, 'a'),
                                               std::string(250000, 'b')};
    auto outcome = run(material, "Weiter");
    ASSERT_TRUE(outcome.finished) << outcome.text;
    EXPECT_EQ(outcome.model, "claude-sonnet-5-5");

    auto c = calls();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].effort, "high");
    EXPECT_EQ(c[0].system, Prompts::systemPrompt(HandoverKind::document));
    EXPECT_EQ(c[0].prompt, Prompts::finalPrompt(HandoverKind::document, "Weiter", material));
    // The echoing program answers with the prompt; that text is the outcome and the last stream.
    EXPECT_EQ(outcome.text, c[0].prompt);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), outcome.text);
    // At exactly 650000 characters no condensing phase appears, so the limit itself still belongs
    // to the single call.
    EXPECT_EQ(phases, (std::vector<HandoverPhase>{HandoverPhase::writing(), HandoverPhase::finished()}));
}

TEST_F(HandoverWriterFixture, MaterialOverTheThresholdIsCondensedFirst) {
    // One source of 650001 characters without a blank line, one small source: parts of 450000
    // and 200001 characters, then the small source in one part.
    const std::string big = "### Groß\n" + std::string(650001 - 9, 'x');
    const std::string small = "\n\n### Klein\nkurz";
    auto outcome = run({big, small}, "Ziel");
    ASSERT_TRUE(outcome.finished) << outcome.text;

    // The first number counts finished parts and the second all parts over both sources, 2 + 1 =
    // 3. One report comes before the first call and one after each, which makes four reports for
    // three calls.
    EXPECT_EQ(phases, (std::vector<HandoverPhase>{
                          HandoverPhase::condensing(0, 3), HandoverPhase::condensing(1, 3),
                          HandoverPhase::condensing(2, 3), HandoverPhase::condensing(3, 3),
                          HandoverPhase::writing(), HandoverPhase::finished()}));

    auto c = calls();
    ASSERT_EQ(c.size(), 4u);
    const std::string condenseSystem = Prompts::condenseSystemPrompt();
    // The result is a byte offset for substr: 450000 characters of this text take 450001 bytes.
    const std::size_t cut = text::graphemePrefixBytes(big, 450000);  // "ß" takes two bytes
    const std::string part1 = big.substr(0, cut), part2 = big.substr(cut);
    // The part numbers in the prompt count within one source, unlike the phases, so the big source
    // says 2 and not 3. A source that fits in one part gets no such note.
    const std::vector<std::string> expectedPrompts = {
        Prompts::condensePrompt("Ziel", "Teil 1 von 2 dieses Chats.", part1),
        Prompts::condensePrompt("Ziel", "Teil 2 von 2 dieses Chats.", part2),
        Prompts::condensePrompt("Ziel", "", small),
    };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(c[i].effort, "medium") << i;
        EXPECT_EQ(c[i].system, condenseSystem) << i;
        // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would print both prompts,
        // hundreds of thousands of characters.
        EXPECT_TRUE(c[i].prompt == expectedPrompts[i]) << "condensing prompt " << i;
    }

    // The final prompt holds the notes (here: the echoed condensing prompts) under each
    // chat's first line and the notes label.
    EXPECT_EQ(c[3].effort, "high");
    // Both notes of the big source share one heading and are joined by a blank line in part order.
    // The line breaks at the start of the small source are skipped when its heading is taken.
    const std::vector<std::string> sources = {
        "### Groß\n(verdichtete Notizen)\n\n" + c[0].prompt + "\n\n" + c[1].prompt,
        "### Klein\n(verdichtete Notizen)\n\n" + c[2].prompt,
    };
    EXPECT_TRUE(c[3].prompt == Prompts::finalPrompt(HandoverKind::document, "Ziel", sources));
    EXPECT_NE(c[3].prompt.find("<chat nummer=\"1\">\n### Groß\n(verdichtete Notizen)\n\nZiel des"),
              std::string::npos);
    EXPECT_TRUE(outcome.text == c[3].prompt);
}

TEST_F(HandoverWriterFixture, NotesHeadings) {
    EXPECT_EQ(HandoverWriter::firstLine("\n\n### Titel\nText"), "### Titel");
    // Text without any line break is its own first line. Leading line breaks are passed over, and
    // text made of nothing else gets the fallback heading, which the caller may replace.
    EXPECT_EQ(HandoverWriter::firstLine("Nur eine Zeile"), "Nur eine Zeile");
    EXPECT_EQ(HandoverWriter::firstLine(""), "### Chat");
    EXPECT_EQ(HandoverWriter::firstLine("\n\n\n"), "### Chat");
    EXPECT_EQ(HandoverWriter::firstLine("\n", "### Session"), "### Session");
}

TEST_F(HandoverWriterFixture, CondensingHooksSeeEveryPartBeforeItsCall) {
    std::vector<std::string> events;
    HandoverWriter::CondenseHooks hooks;
    hooks.onPhase = [&](const HandoverPhase& p) {
        events.push_back("phase " + std::to_string(p.done) + "/" + std::to_string(p.total));
    };
    // Counting the records at this moment proves the order: before part k, exactly k - 1 calls
    // have been made.
    hooks.beforePart = [&](int k, int n) {
        events.push_back("part " + std::to_string(k) + "/" + std::to_string(n) + " after " +
                         std::to_string(calls().size()) + " calls");
    };
    hooks.fallbackHeading = "### Session";
    // Called directly, condense works on material far below the 650000 limit, so that limit is not
    // its concern. The first source holds just line breaks and still gets its own call and note,
    // under the fallback heading.
    auto notes = HandoverWriter::condense({"\n\n", "### Zwei\nText"}, "", settings, hooks, cancel);

    EXPECT_EQ(events, (std::vector<std::string>{"phase 0/2", "part 1/2 after 0 calls", "phase 1/2",
                                                "part 2/2 after 1 calls", "phase 2/2"}));
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_TRUE(text::startsWith(notes[0], "### Session\n(verdichtete Notizen)\n\n<chat_ausschnitt>")) << notes[0];
    EXPECT_TRUE(text::startsWith(notes[1], "### Zwei\n(verdichtete Notizen)\n\n<chat_ausschnitt>")) << notes[1];
}

TEST_F(HandoverWriterFixture, MissingProgramOrKeyFailsBeforeAnyCall) {
    const std::string cliMessage =
        "Die Claude-Code-CLI wurde nicht gefunden. Pfad in den Einstellungen prüfen oder auf "
        "API-Schlüssel umstellen.";
    const std::string keyMessage = "Kein API-Schlüssel hinterlegt (Einstellungen → Claude).";
    struct Case {
        AIBackend backend;
        std::optional<std::string> cliPath, apiKey;
        std::size_t characters;
        std::string message;
    };
    // Each case supplies the setting that the other backend needs, which shows that the writer
    // does not switch over to it.
    const std::vector<Case> cases = {
        {AIBackend::cli, std::nullopt, "sk-ant", 10, cliMessage},
        {AIBackend::cli, std::nullopt, "sk-ant", 650001, cliMessage},
        {AIBackend::api, wrapper().string(), std::nullopt, 10, keyMessage},
        {AIBackend::api, wrapper().string(), "", 650001, keyMessage},
    };
    for (const auto& c : cases) {
        settings.backend = c.backend;
        settings.cliPath = c.cliPath;
        settings.apiKey = c.apiKey;
        // All cases share one fixture, so the events of the previous case have to go before the
        // next run.
        phases.clear();
        texts.clear();
        auto outcome = run({std::string(c.characters, 'm')});
        EXPECT_FALSE(outcome.finished);
        EXPECT_FALSE(outcome.cancelled);
        EXPECT_EQ(outcome.text, c.message);
        std::vector<HandoverPhase> expected;
        // The opening phase is reported even though nothing can be started. 650001 characters make
        // two parts, 450000 and 200001, hence condensing(0, 2).
        expected.push_back(c.characters > 650000 ? HandoverPhase::condensing(0, 2) : HandoverPhase::writing());
        expected.push_back(HandoverPhase::failed(c.message));
        EXPECT_EQ(phases, expected) << c.characters;
        EXPECT_TRUE(texts.empty());
    }
    EXPECT_TRUE(calls().empty());
}

TEST_F(HandoverWriterFixture, ProgramErrorEndsTheRun) {
    EnvScope scenario(Vars{{"FAKE_CLAUDE_SCENARIO", "fail"}, {"FAKE_CLAUDE_STDERR", "Nicht angemeldet\n"}});
    auto outcome = run({std::string(650001, 'm')});
    EXPECT_FALSE(outcome.finished);
    EXPECT_FALSE(outcome.cancelled);
    // The program's error output is appended unchanged, including its line break.
    EXPECT_EQ(outcome.text, "Claude Code meldet einen Fehler: Nicht angemeldet\n");
    EXPECT_EQ(phases.back(), HandoverPhase::failed(outcome.text));
    EXPECT_EQ(calls().size(), 1u);  // no further part after the failure
}

TEST_F(HandoverWriterFixture, CancelBetweenCondensingCallsStartsNoFurtherCall) {
    onPhase = [this](const HandoverPhase& p) {
        // This phase is reported when the first of two parts is done, so the cancel falls into the
        // gap between two calls.
        if (p == HandoverPhase::condensing(1, 2)) cancel.cancel();
    };
    auto outcome = run({std::string(650001, 'm')});
    EXPECT_FALSE(outcome.finished);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.text, "Abgebrochen.");
    EXPECT_EQ(phases.back(), HandoverPhase::failed("Abgebrochen."));
    EXPECT_EQ(calls().size(), 1u);
}

TEST_F(HandoverWriterFixture, CancelDuringACondensingCallEndsAtOnce) {
    EnvScope scenario(Vars{{"FAKE_CLAUDE_SCENARIO", "slow"}, {"FAKE_CLAUDE_SLOW_COUNT", "100000"},
                       {"FAKE_CLAUDE_SLOW_MS", "20"}});
    // Cancel as soon as the first program has read its prompt.
    std::atomic<bool> done{false};
    // The cancel has to come from a second thread, because run() blocks this one until it is over.
    // The thread shares just done, cancel and the record files with it.
    std::thread canceller([&] {
        while (!done && calls().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        cancel.cancel();
    });
    auto outcome = run({std::string(650001, 'm')});
    // Ends the polling if run() returned without leaving a record; otherwise join would wait
    // forever.
    done = true;
    canceller.join();
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.text, "Abgebrochen.");
    // condensing(1, 2) is absent because the interrupted part does not count as done.
    EXPECT_EQ(phases, (std::vector<HandoverPhase>{HandoverPhase::condensing(0, 2),
                                                  HandoverPhase::failed("Abgebrochen.")}));
    EXPECT_EQ(calls().size(), 1u);
}

TEST_F(HandoverWriterFixture, CancelledFinalCallIsNotFinishedEvenWithText) {
    EnvScope scenario(Vars{{"FAKE_CLAUDE_SCENARIO", "slow"}, {"FAKE_CLAUDE_SLOW_COUNT", "100000"},
                       {"FAKE_CLAUDE_SLOW_MS", "5"}});
    // The program has delivered text when the run is cancelled; it hands that text back.
    onText = [this](const std::string&) { cancel.cancel(); };
    auto outcome = run({"kurz"});
    EXPECT_FALSE(outcome.finished);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.text, "Abgebrochen.");
    // After the cancel no further text reaches the callback.
    EXPECT_EQ(texts.size(), 1u);
    EXPECT_EQ(phases, (std::vector<HandoverPhase>{HandoverPhase::writing(),
                                                  HandoverPhase::failed("Abgebrochen.")}));
}

}  // namespace
}  // namespace brinquell
