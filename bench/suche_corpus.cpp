// Writes the corpus of the search benchmark: a throw-away home whose ~/.claude/projects holds
// generated Claude Code sessions, with a rare word planted in a few of them. Two shapes:
//   mixed      many small sessions, some large, one very large (1/16 of the corpus); the
//              common word "parser" is one of the generator's words, so nearly every message
//              holds it; the rare word in every 400th session
//   lognormal  a few sessions of 10 to 50 MB, the rest of log-normal sizes, mostly small, with
//              long tool results and pictures in base64; "parser" in one message of five, the
//              rare word in 7 messages
//
//   suche_corpus <home> [megabytes=1024] [mixed|lognormal]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "CorpusGenerator.h"

namespace fs = std::filesystem;
using namespace brinquell::bench;

namespace {

void plantRareWord(const fs::path& session, std::size_t n) {
    std::ofstream out(session, std::ios::app | std::ios::binary);
    out << R"({"parentUuid":null,"isSidechain":false,"userType":"external","type":"user","message":{"role":"user","content":"Bitte prüfe den Zephyrquarz-Fall noch einmal."},"uuid":"rare-)"
        << n << R"(","timestamp":"2026-02-01T10:00:00.000Z"})" << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <home> [megabytes] [mixed|lognormal]\n", argv[0]);
        return 2;
    }
    fs::path projects = fs::path(argv[1]) / ".claude" / "projects";
    const std::uint64_t total = (argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1024) << 20;
    const std::string_view shape = argc > 3 ? argv[3] : "mixed";
    if (shape != "mixed" && shape != "lognormal") {
        std::fprintf(stderr, "unknown shape %s\n", argv[3]);
        return 2;
    }
    const bool lognormal = shape == "lognormal";
    std::uint64_t written = 0;
    std::size_t n = 0;
    auto add = [&](std::uint64_t bytes) {
        std::string project = "-home-dev-projects-app" + std::to_string(n % 97);
        char name[64];
        std::snprintf(name, sizeof name, "%08zx-1111-4222-8333-%012zx.jsonl", n * 2654435761u % 0xFFFFFFFFu, n);
        auto session = writeSession(projects / project / name, bytes, 1000 + n,
                                    lognormal ? SessionShape::longOutputs : SessionShape::heavy);
        // The rare word: in every 400th session one prompt mentions it (7 of the first 2,800
        // for the log-normal shape).
        if (n % 400 == 7 && (!lognormal || n < 2800)) plantRareWord(session.path, n);
        written += session.bytes;
        ++n;
    };
    if (lognormal) {
        // Five large sessions (10 to 50 MB in a corpus of 1 GB), then log-normal sizes around
        // 70 KB, each at least one turn: about 2,900 sessions, half of them below 100 KB, a
        // tenth above 1 MB.
        for (double mb : {12.0, 18.0, 26.0, 35.0, 48.0}) add(static_cast<std::uint64_t>(mb * total / 1024));
        std::mt19937_64 random(2884);
        std::lognormal_distribution<double> size(std::log(70.0 * 1024), 1.5);
        while (written < total) add(std::min<std::uint64_t>(static_cast<std::uint64_t>(size(random)), 8u << 20));
    } else {
        // One session of 1/16 of the corpus, 20 of 1/256 each, the rest in small sessions (a few hundred KB).
        add(total / 16);
        for (int i = 0; i < 20; ++i) add(total / 256);
        while (written < total) add(16u << 10);
    }
    std::printf("%zu sessions, %.1f MB in %s\n", n, static_cast<double>(written) / (1 << 20), projects.c_str());
    return 0;
}
