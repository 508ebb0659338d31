#include "BenchSupport.h"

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
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

}  // namespace brinquell::bench
