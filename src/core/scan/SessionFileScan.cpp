#include "scan/SessionFileScan.h"

#include <algorithm>
#include <cstring>

#include "foundation/Files.h"
#include "model/ClaudeCodeImporter.h"

namespace brinquell::SessionFileScan {

void Buffer::allocate(std::size_t size) {
    bytes = std::make_unique_for_overwrite<char[]>(size + ClaudeCodeImporter::kContentPadding);
    capacity = size;
}

Result scan(const std::filesystem::path& file, const NeedleScan::Needles& needles, Buffer& buffer,
            const std::function<void()>& afterBlock) {
    buffer.wholeFile = {};
    auto in = files::InputFile::open(file);
    if (!in) return Result::unreadable;
    if (needles.empty()) return Result::allFound;
    if (!buffer.bytes) buffer.allocate(Buffer::kBlockSize);
    NeedleScan scan(needles, buffer.view);
    const std::int64_t end = in->size();
    std::int64_t offset = 0;
    std::size_t carried = 0;  // bytes of a cut-off character or escape at the buffer's front
    while (offset < end) {
        const auto want = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(buffer.capacity - carried), end - offset));
        const std::int64_t n = in->readAt(offset, buffer.bytes.get() + carried, want);
        // A read error or a file cut shorter meanwhile ends the file here.
        if (n <= 0) break;
        offset += n;
        const std::size_t have = carried + static_cast<std::size_t>(n);
        const bool final = offset >= end;
        const std::size_t used = scan.feed(std::string_view(buffer.bytes.get(), have), final);
        if (scan.allFound()) {
            if (offset == n && final) buffer.wholeFile = std::string_view(buffer.bytes.get(), have);
            return Result::allFound;
        }
        carried = have - used;
        std::memmove(buffer.bytes.get(), buffer.bytes.get() + used, carried);
        if (afterBlock) afterBlock();
    }
    // What was cut off at an early end still counts as read.
    if (carried) scan.feed(std::string_view(buffer.bytes.get(), carried), true);
    return scan.allFound() ? Result::allFound : Result::notAll;
}

}  // namespace brinquell::SessionFileScan
