// brinquell --selftest [FILE …]: reads session files one after the other and prints, per file,
// the time the reader took and what it found, then a total line. Numbers are written without
// the locale.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DateDisplay.h"
#include "foundation/Text.h"
#include "headless/DiagnosticModes.h"
#include "model/ClaudeCodeImporter.h"
#include "model/Transcript.h"
#include "model/TranscriptFormatter.h"
#include "platform/AppPaths.h"

namespace brinquell::DiagnosticModes {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kListedPrompts = 400;
constexpr std::size_t kPromptCharacters = 110;

void printLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

std::string seconds(Clock::time_point since, int decimals) {
    const double value = std::chrono::duration<double>(Clock::now() - since).count();
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return std::string(buf, result.ptr) + "s";
}

std::vector<fs::path> sessionFiles(const std::vector<std::string>& args) {
    std::vector<fs::path> files;
    if (!args.empty()) {
        for (const auto& a : args) {
            std::error_code ec;
            fs::path p = fs::absolute(fs::path(a), ec);
            files.push_back(ec ? fs::path(a) : p);
        }
        return files;
    }
    for (const auto& f : ClaudeCodeImporter::listSessionFiles(AppPaths::defaultCodeRoot())) {
        files.push_back(f.url);
    }
    return files;
}

}  // namespace

int selfTest(const std::vector<std::string>& args) {
    const auto paths = sessionFiles(args);
    const auto runStart = Clock::now();
    std::size_t totalMessages = 0;

    for (const auto& file : paths) {
        const auto fileStart = Clock::now();
        // Titles, projects and file names may hold line breaks and control characters; each file
        // keeps one output line, and the terminal shows them rather than obeys them.
        const std::string name = text::shownLine(file.filename().string());
        ClaudeCodeImporter::IncrementalSession session(file, std::nullopt);
        std::optional<Conversation> conversation;
        if (session.readNewLines()) conversation = std::move(session.parser).finish(file.parent_path().filename().string());
        if (!conversation) {
            printLine("– " + name + " (keine Nachrichten)");
            continue;
        }
        const std::size_t rows = Transcript::rows(*conversation).size();
        std::size_t userMessages = 0;
        for (const auto& m : conversation->messages) userMessages += m.role == ChatRole::user ? 1 : 0;
        totalMessages += conversation->messages.size();
        const std::string took = seconds(fileStart, 2);

        const std::size_t material = text::graphemeCount(TranscriptFormatter::format(*conversation));
        printLine(took + " | " + text::shownLine(conversation->title) + " | " +
                  text::shownLine(conversation->project.value_or("-")) +
                  " | Nachrichten: " + std::to_string(conversation->messages.size()) +
                  " Nutzer: " + std::to_string(userMessages) + " Zeilen: " + std::to_string(rows) +
                  " | Material: " + std::to_string(material) + " Zeichen");

        // Only for a path typed on the command line, not for a listing that found one file.
        if (args.size() == 1) {
            std::size_t listed = 0;
            for (const auto& m : conversation->messages) {
                if (m.role != ChatRole::user) continue;
                if (listed++ == kListedPrompts) break;
                const std::string date = m.date ? DateDisplay::shortDisplay(*m.date) : std::string();
                printLine("  > " + date + " " + text::shownLine(text::graphemePrefix(m.text(), kPromptCharacters)));
            }
        }
    }

    printLine("Gesamt: " + std::to_string(paths.size()) + " Dateien, " + std::to_string(totalMessages) +
              " Nachrichten in " + seconds(runStart, 1));
    std::fflush(stdout);
    return 0;
}

}  // namespace brinquell::DiagnosticModes
