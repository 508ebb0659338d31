// The needle scan against the folded view it stands for: fed the same bytes in pieces of any
// size, with whichever vector kernel, NeedleScan must find every needle exactly when it stands
// in FoldedView::of of the whole text. Any difference stops the run.
//
// Input: one byte choosing the kernel, one byte seeding the piece sizes, the needles' text up to
// the first line feed, then the bytes to scan. The needles are the runs of 3 or more ASCII
// letters and digits of the needles' text, lower-cased; one more is taken from the view itself,
// so that inputs where every needle stands are as common as those where one is missing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "scan/FoldedView.h"
#include "scan/NeedleScan.h"
#include "scan/ScanKernels.h"

using namespace brinquell;

namespace {

constexpr std::size_t kMostNeedles = 8;
constexpr std::size_t kLongestNeedle = 24;

bool isRunByte(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

void addNeedle(NeedleScan::Needles& needles, std::string run) {
    if (run.size() < 3 || needles.size() >= kMostNeedles) return;
    run.resize(std::min(run.size(), kLongestNeedle));
    if (std::find(needles.begin(), needles.end(), run) == needles.end()) needles.push_back(std::move(run));
}

NeedleScan::Needles needlesOf(std::string_view text) {
    NeedleScan::Needles needles;
    std::string run;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
        if (isRunByte(c)) {
            run += static_cast<char>(c);
            continue;
        }
        addNeedle(needles, std::move(run));
        run.clear();
    }
    addNeedle(needles, std::move(run));
    return needles;
}

// A run of the view starting near `seed`, so that a needle that does stand is tried as well.
void addNeedleFromView(NeedleScan::Needles& needles, const std::string& view, std::size_t seed) {
    if (view.empty()) return;
    std::size_t at = seed % view.size();
    while (at < view.size() && !isRunByte(static_cast<unsigned char>(view[at]))) ++at;
    std::size_t end = at;
    while (end < view.size() && isRunByte(static_cast<unsigned char>(view[end])) && end - at < kLongestNeedle) ++end;
    addNeedle(needles, view.substr(at, end - at));
}

bool inView(const std::string& view, const NeedleScan::Needles& needles) {
    for (const auto& needle : needles)
        if (view.find(needle) == std::string::npos) return false;
    return true;
}

// Feeds `bytes` in pieces whose sizes follow `seed`; what a piece cuts off comes again in front
// of the next one, as the file scan hands it in.
bool scanInPieces(std::string_view bytes, const NeedleScan::Needles& needles, std::uint32_t seed) {
    ViewBuffer view;
    NeedleScan scan(needles, view);
    std::string carried;
    std::size_t at = 0;
    while (true) {
        seed = seed * 1103515245u + 12345u;
        // Mostly small pieces, which cut characters, escapes and needles often; now and then
        // one long enough for the vector kernels' blocks.
        const std::size_t piece = 1 + (seed >> 16) % ((seed & 0x100) ? 4096 : 97);
        const std::size_t take = std::min(piece, bytes.size() - at);
        std::string input = carried + std::string(bytes.substr(at, take));
        at += take;
        const bool final = at == bytes.size();
        const std::size_t used = scan.feed(input, final);
        if (used > input.size() || (final && used != input.size())) std::abort();
        if (scan.allFound() || final) return scan.allFound();
        carried = input.substr(used);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const auto kernels = ScanKernels::available();
    ScanKernels::force(kernels[data[0] % kernels.size()]);
    const std::uint32_t seed = data[1];
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::size_t split = std::min(rest.find('\n'), rest.size());
    const std::string_view text = split < rest.size() ? rest.substr(split + 1) : std::string_view();

    const std::string view = FoldedView::of(text);
    NeedleScan::Needles needles = needlesOf(rest.substr(0, split));
    addNeedleFromView(needles, view, seed * 7919u + split);

    const bool expected = inView(view, needles);
    if (NeedleScan::containsAll(text, needles) != expected) std::abort();
    if (scanInPieces(text, needles, seed) != expected) std::abort();
    return 0;
}
