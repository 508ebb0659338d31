#pragma once

#include <filesystem>

namespace brinquell::bench {

// A fresh folder for generated data, removed with the object. Benchmarks write their corpora
// here, under BRINQUELL_BENCH_DIR when set (a disk with room), else the temporary folder.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace brinquell::bench
