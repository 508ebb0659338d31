#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "claude/ClaudeSettings.h"
#include "claude/HandoverWriter.h"
#include "claude/Prompts.h"
#include "foundation/Text.h"
#include "foundation/ThreadPool.h"
#include "headless/DiagnosticModes.h"
#include "model/ClaudeCodeImporter.h"
#include "model/TranscriptFormatter.h"

namespace brinquell::DiagnosticModes {

namespace {

void printLine(const std::string& text) {
    std::string line = text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
}

}  // namespace

// --handover-test FILE [doc]: has Claude write one handover (a start prompt, or a handover
// document with "doc") for one session file and prints the answer or the error.
int handoverTest(const std::vector<std::string>& args) {
    if (args.empty() || args[0].empty()) {
        std::fputs("Aufruf: brinquell --handover-test DATEI [doc]\n", stderr);
        return 2;
    }
    const HandoverKind kind =
        args.size() >= 2 && args[1] == "doc" ? HandoverKind::document : HandoverKind::prompt;

    auto conversation = ClaudeCodeImporter::parse(std::filesystem::path(args[0]), std::nullopt);
    if (!conversation) {
        printLine("Keine Daten");
        std::fflush(stdout);
        return 0;
    }
    const std::string material = TranscriptFormatter::format(*conversation);
    conversation.reset();
    const std::string system = Prompts::systemPrompt(kind);
    const std::string prompt = Prompts::finalPrompt(kind, "", {material});

    try {
        // No session bus may be around in a terminal: the secret store is opened only when the
        // API is the chosen way.
        const auto settings = ClaudeSettings::current(ClaudeSettings::KeyLookup::onlyForAPI);
        const std::string answer =
            HandoverWriter::call(settings, system, prompt, "high", [](const std::string&) {}, CancelToken());
        printLine(text::shownText(answer));
    } catch (const std::exception& error) {
        printLine(text::shownText(std::string("FEHLER: ") + error.what()));
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace brinquell::DiagnosticModes
