// Writes the corpus of the search benchmark: a throw-away home whose ~/.claude/projects holds
// generated Claude Code sessions of mixed sizes (many small, some large, one very large), with a
// rare word planted in a few of them.
//
//   suche_corpus <home> [megabytes=1024]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "CorpusGenerator.h"

namespace fs = std::filesystem;
using namespace brinquell::bench;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <home> [megabytes]\n", argv[0]);
        return 2;
    }
    fs::path projects = fs::path(argv[1]) / ".claude" / "projects";
    const std::uint64_t total = (argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1024) << 20;
    // One session of 1/16 of the corpus, 20 of 1/256 each, the rest in small sessions (a few hundred KB).
    std::uint64_t written = 0;
    std::size_t n = 0;
    auto add = [&](std::uint64_t bytes) {
        std::string project = "-home-dev-projects-app" + std::to_string(n % 97);
        char name[64];
        std::snprintf(name, sizeof name, "%08zx-1111-4222-8333-%012zx.jsonl", n * 2654435761u % 0xFFFFFFFFu, n);
        auto session = writeSession(projects / project / name, bytes, 1000 + n);
        // The rare word: in every 400th session one prompt mentions it.
        if (n % 400 == 7) {
            std::ofstream out(session.path, std::ios::app | std::ios::binary);
            out << R"({"parentUuid":null,"isSidechain":false,"userType":"external","type":"user","message":{"role":"user","content":"Bitte prüfe den Zephyrquarz-Fall noch einmal."},"uuid":"rare-)"
                << n << R"(","timestamp":"2026-02-01T10:00:00.000Z"})" << '\n';
        }
        written += session.bytes;
        ++n;
    };
    add(total / 16);
    for (int i = 0; i < 20; ++i) add(total / 256);
    while (written < total) add(16u << 10);
    std::printf("%zu sessions, %.1f MB in %s\n", n, static_cast<double>(written) / (1 << 20), projects.c_str());
    return 0;
}
