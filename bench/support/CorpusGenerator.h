#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// Writes realistic Claude Code session files for benchmarks: prompts, answers split over several
// lines, thinking, tool calls with large outputs, pasted base64 images, progress, hook,
// snapshot and title lines, in the line shapes Claude Code writes. Deterministic for a seed.
namespace brinquell::bench {

struct GeneratedSession {
    std::filesystem::path path;
    std::uint64_t bytes = 0;
    std::uint64_t lines = 0;
    std::uint64_t prompts = 0;   // typed prompts (each a user message of the conversation)
};

// The distribution of line lengths.
enum class SessionShape {
    heavy,       // many very large tool outputs (up to 1.2 MB lines)
    realistic,   // as measured on long real sessions: median line about 830 bytes, 99th
                 // percentile about 33 KB, longest about 200 KB, some 12 messages per 100 lines
    longOutputs, // long tool results (some of megabytes) and pasted or read images in base64;
                 // texts without the word "parser", which is planted in one message of five
};

// One session file of about `targetBytes` (it ends after the turn that reaches the size).
GeneratedSession writeSession(const std::filesystem::path& path, std::uint64_t targetBytes, std::uint64_t seed,
                              SessionShape shape = SessionShape::heavy);

// Line statistics of a session file, for the benchmark's report.
struct LineStats {
    std::uint64_t lines = 0, median = 0, p99 = 0, longest = 0;
};
LineStats lineStats(const std::filesystem::path& path);

// `sessions` files of about `bytesEach` bytes below `root`, as <root>/<project>/<session id>.jsonl
// spread over a few project folders.
std::vector<GeneratedSession> writeProjects(const std::filesystem::path& root, std::size_t sessions,
                                            std::uint64_t bytesEach, std::uint64_t seed);

}  // namespace brinquell::bench
