/*
 * Gives benchmarks a temporary folder tied to an object's lifetime, a Markdown text of a wanted
 * size and a reading of the process's memory; the three share no state.
 */
#include "BenchSupport.h"

#include <unistd.h>

#include <fstream>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include <stdlib.h>

namespace brinquell::bench {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    const char* base = std::getenv("BRINQUELL_BENCH_DIR");
    fs::path root = base && *base ? fs::path(base) : fs::temp_directory_path();
    fs::create_directories(root);
    std::string pattern = (root / "brinquell-bench-XXXXXX").string();
    // mkdtemp writes the unique suffix into the string itself, so pattern holds the real folder
    // name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // With an error_code, a failed removal does not throw out of the destructor.
    fs::remove_all(path_, ec);
}

std::string markdownAnswer(std::size_t bytes) {
    std::string t;
    // Whole sections are added, so the text can run past bytes by up to one section; 0 gives an
    // empty string.
    for (int i = 0; t.size() < bytes; ++i) {
        t += "## Abschnitt " + std::to_string(i) + "\n\n";
        t += "Die Änderung in `SessionParser.cpp` behebt den **Fehler** beim *inkrementellen* Lesen; "
             "siehe [Doku](https://example.org/docs) und ~~alte~~ neue Größe. Über 👍 und café.\n";
        t += "Eine zweite Zeile mit Text, der nichts Besonderes enthält, aber lang genug ist.\n\n";
        t += "- erster Punkt mit `code`\n  - eingerückt\n1. nummeriert\n2) auch\n\n";
        t += "| Spalte | Wert |\n|---|---:|\n| a | 1 |\n| b | 2 |\n\n";
        t += "```cpp\nint main() {\n    return 0;\n}\n```\n\n> Ein Zitat\n> über zwei Zeilen\n\n---\n";
    }
    return t;
}

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / 1048576.0;
}

}  // namespace brinquell::bench
