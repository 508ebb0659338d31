#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "scan/NeedleScan.h"

// Reading a live session file for the needle scan, in blocks.
namespace brinquell::SessionFileScan {

// A worker's reading buffer, reused for every file it scans.
struct Buffer {
    static constexpr std::size_t kBlockSize = 1u << 20;
    std::unique_ptr<char[]> bytes;  // `capacity` bytes and the reader's padding
    std::size_t capacity = 0;
    ViewBuffer view;
    // After a scan that found every needle: the whole file when one block held all of it, with
    // ClaudeCodeImporter::kContentPadding readable bytes behind it (its reader may parse it
    // there), else empty.
    std::string_view wholeFile;

    // Room for blocks of `size` bytes.
    void allocate(std::size_t size);
};

enum class Result {
    allFound,   // every needle occurs
    notAll,     // the file (as far as it could be read) lacks a needle
    unreadable, // it could not be opened or is no regular file
};

// Reads the file in blocks into the worker's buffer and stops as soon as every needle was seen.
// Never maps the file and never holds more than one block of it: a file that its writer
// truncates meanwhile just ends early, and a huge session costs no more memory than a small
// one. Reads at most the size the file had when it was opened. `afterBlock`, when given, runs
// after each block (tests use it to change the file between two reads).
Result scan(const std::filesystem::path& file, const NeedleScan::Needles& needles, Buffer& buffer,
            const std::function<void()>& afterBlock = {});

}  // namespace brinquell::SessionFileScan
