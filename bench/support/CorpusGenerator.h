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

// One session file of about `targetBytes` (it ends after the turn that reaches the size).
GeneratedSession writeSession(const std::filesystem::path& path, std::uint64_t targetBytes, std::uint64_t seed);

// `sessions` files of about `bytesEach` bytes below `root`, as <root>/<project>/<session id>.jsonl
// spread over a few project folders.
std::vector<GeneratedSession> writeProjects(const std::filesystem::path& root, std::size_t sessions,
                                            std::uint64_t bytesEach, std::uint64_t seed);

}  // namespace brinquell::bench
