/*
 * Checks that ArchivedHead::firstPrompt, which reads only the beginning of an encoded
 * conversation, finds the same first prompt as decoding all of it. The tests build conversations,
 * write them with encodeConversation and pass plainPrompt as the rule for what counts as a prompt;
 * wholeFile applies the same rule to the decoded messages and serves as the reference. The outcome
 * none says that there is no prompt, while unknown says that the head could not settle it, and the
 * tests keep the two apart.
 */
#include "sessions/ArchivedHead.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "foundation/Text.h"
#include "model/ClaudeCodeImporter.h"

namespace fs = std::filesystem;
using namespace brinquell;
using Outcome = ArchivedHead::Result::Outcome;
using brinquell::test::TempDir;

namespace {

// A stand-in for the real-prompt test: user text that does not start with "<".
std::optional<std::string> plainPrompt(const ChatMessage& m) {
    // The text is returned unchanged, line breaks included, so both ways of reading can be
    // compared character by character.
    if (m.role != ChatRole::user) return std::nullopt;
    std::string t = m.text();
    if (t.empty() || t[0] == '<') return std::nullopt;
    return t;
}

ChatMessage message(const std::string& id, ChatRole role, const std::string& text) {
    ChatMessage m;
    m.id = id;
    m.role = role;
    m.date = Date{1000.0};
    m.blocks.push_back(MessageBlock::makeText(text));
    return m;
}

// The title holds quotes, braces and brackets, so a reader that took characters inside strings for
// JSON structure would lose its place.
Conversation conversation(std::vector<ChatMessage> messages) {
    Conversation c;
    c.id = "code:abc";
    c.title = "T \"quoted\" {braces} [x]";
    c.messages = std::move(messages);
    return c;
}

// What decoding the whole file and walking its messages gives.
ArchivedHead::Result wholeFile(const fs::path& file) {
    // A file that does not decode gives a default Result; only a decoded conversation without a
    // prompt gives none.
    auto c = decodeConversation(test::readFile(file));
    if (!c) return {};
    for (const auto& m : c->messages)
        if (auto p = plainPrompt(m)) return {Outcome::prompt, *p, {}};
    return {Outcome::none, {}, {}};
}

}  // namespace

TEST(ArchivedHead, FindsTheFirstRealPromptAsWholeDecodingDoes) {
    TempDir tmp;
    struct Case {
        const char* name;
        std::vector<ChatMessage> messages;
        Outcome outcome;
        std::string prompt;
    };
    // The answer "ok ] } \" \\" puts closing brackets, a quote and a backslash in front of the
    // wanted prompt, and "later" shows that the search ends at the first match.
    const std::vector<Case> cases = {
        {"empty", {}, Outcome::none, ""},
        {"only noise and answers",
         {message("1", ChatRole::assistant, "hi"), message("2", ChatRole::user, "<noise>")}, Outcome::none, ""},
        {"noise first",
         {message("1", ChatRole::user, "<system-reminder>x</system-reminder>"),
          message("2", ChatRole::assistant, "ok ] } \" \\"), message("3", ChatRole::user, "Mach \"das\" [jetzt] {bitte}\n"),
          message("4", ChatRole::user, "later")},
         Outcome::prompt, "Mach \"das\" [jetzt] {bitte}\n"},
        {"unicode", {message("1", ChatRole::user, "\u00DCbergabe \u2026 local_0123abcd")}, Outcome::prompt,
         "\u00DCbergabe \u2026 local_0123abcd"},
    };
    for (const auto& c : cases) {
        fs::path file = tmp / "code_abc.json";
        test::writeFile(file, encodeConversation(conversation(c.messages)));
        auto r = ArchivedHead::firstPrompt(file, plainPrompt);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_EQ(r.prompt, c.prompt) << c.name;
        // The conversation's id is reported even where no prompt was found.
        EXPECT_EQ(r.id, std::optional<std::string>("code:abc")) << c.name;
        auto whole = wholeFile(file);
        EXPECT_EQ(whole.outcome, r.outcome) << c.name;
        EXPECT_EQ(whole.prompt, r.prompt) << c.name;
    }
}

TEST(ArchivedHead, ReadsOnlyTheHeadAndGivesUpPastItsLimit) {
    TempDir tmp;
    std::vector<ChatMessage> messages{message("1", ChatRole::user, "erste Frage")};
    // Fifty answers of 1000 characters follow the short question, so a cut at half the bytes falls
    // among the answers, far behind the question.
    for (int i = 0; i < 50; ++i) messages.push_back(message("a" + std::to_string(i), ChatRole::assistant, std::string(1000, 'x')));
    std::string bytes = encodeConversation(conversation(messages));

    // A file cut in the middle still gives its first prompt: only the head is read.
    test::writeFile(tmp / "cut.json", bytes.substr(0, bytes.size() / 2));
    auto cut = ArchivedHead::firstPrompt(tmp / "cut.json", plainPrompt);
    EXPECT_EQ(cut.outcome, Outcome::prompt);
    EXPECT_EQ(cut.prompt, "erste Frage");

    // Cut before any real prompt: not decidable.
    messages.front() = message("1", ChatRole::user, "<noise>");
    // The same cut, but now no prompt stands before it. One might follow in the lost half, so the
    // outcome must be unknown and not none.
    bytes = encodeConversation(conversation(messages));
    test::writeFile(tmp / "cut2.json", bytes.substr(0, bytes.size() / 2));
    EXPECT_EQ(ArchivedHead::firstPrompt(tmp / "cut2.json", plainPrompt).outcome, Outcome::unknown);

    // The first real prompt beyond the head's limit: not decidable from the head.
    std::vector<ChatMessage> long_;
    std::size_t size = 0;
    // Counts only the message texts, 64 KiB at a time, until they exceed the limit. The encoded
    // file is larger still, so the prompt added afterwards lies beyond the head.
    for (int i = 0; size <= ArchivedHead::maxHeadBytes; ++i) {
        long_.push_back(message("n" + std::to_string(i), ChatRole::assistant, std::string(64 * 1024, 'y')));
        size += 64 * 1024;
    }
    long_.push_back(message("last", ChatRole::user, "spaet"));
    test::writeFile(tmp / "long.json", encodeConversation(conversation(long_)));
    EXPECT_EQ(ArchivedHead::firstPrompt(tmp / "long.json", plainPrompt).outcome, Outcome::unknown);
    // Whole decoding does find the prompt, so the unknown above comes from the limit and not from
    // a broken file.
    EXPECT_EQ(wholeFile(tmp / "long.json").prompt, "spaet");
}

TEST(ArchivedHead, UnreadableOrUnusualFilesAreUnknown) {
    TempDir tmp;
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here: a
    // plain blocking open would hang the test.
    ASSERT_EQ(::mkfifo((tmp / "fifo.json").c_str(), 0600), 0);
    test::writeFile(tmp / "array.json", "[1,2]");
    test::writeFile(tmp / "nomessages.json", "{\"id\":\"code:x\",\"title\":\"t\"}");
    test::writeFile(tmp / "badmessage.json", "{\"messages\":[{\"id\":1}]}");
    test::writeFile(tmp / "empty.json", "");
    // None of these may be reported as none, since without readable messages nothing shows that a
    // prompt is absent.
    for (const char* name : {"missing.json", "fifo.json", "array.json", "nomessages.json", "badmessage.json", "empty.json"})
        EXPECT_EQ(ArchivedHead::firstPrompt(tmp / name, plainPrompt).outcome, Outcome::unknown) << name;
}

TEST(ArchivedHead, AgreesWithWholeDecodingOnRealSessions) {
    auto files = test::corpusSessionFiles();
    if (files.empty()) GTEST_SKIP() << "no corpus";
    TempDir tmp;
    for (const auto& f : files) {
        auto c = ClaudeCodeImporter::parse(f, std::nullopt);
        // Files from which the importer makes no conversation are passed over; the others are
        // written to the same path in turn.
        if (!c) continue;
        fs::path file = tmp / "code.json";
        test::writeFile(file, encodeConversation(*c));
        auto head = ArchivedHead::firstPrompt(file, plainPrompt);
        auto whole = wholeFile(file);
        // This holds only while each session's first prompt lies within maxHeadBytes; beyond that
        // the head gives unknown where whole decoding gives prompt.
        EXPECT_EQ(head.outcome, whole.outcome) << f;
        EXPECT_EQ(head.prompt, whole.prompt) << f;
    }
}
