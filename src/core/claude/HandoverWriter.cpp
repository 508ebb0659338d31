#include "claude/HandoverWriter.h"

#include "foundation/Text.h"

namespace brinquell::HandoverWriter {

std::vector<std::string> split(std::string_view text, std::size_t size) {
    if (size == 0) size = 1;
    if (text::graphemeCount(text) <= size) return {std::string(text)};

    std::vector<std::string> result;
    std::string piece;
    std::size_t pieceCount = 0;  // characters in `piece`

    auto addParagraph = [&](std::string_view paragraph) {
        const std::size_t count = text::graphemeCount(paragraph);
        if (!piece.empty() && pieceCount + count > size) {
            result.push_back(std::move(piece));
            piece.clear();
            pieceCount = 0;
        }
        if (count > size) {
            auto bounds = text::graphemeBoundaries(paragraph);
            const std::size_t clusters = bounds.size() - 1;
            for (std::size_t start = 0; start < clusters; start += size) {
                const std::size_t end = std::min(start + size, clusters);
                result.emplace_back(paragraph.substr(bounds[start], bounds[end] - bounds[start]));
            }
            return;
        }
        piece += paragraph;
        piece += "\n\n";
        pieceCount += count + 2;
    };

    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find("\n\n", from);
        if (at == std::string_view::npos) {
            addParagraph(text.substr(from));
            break;
        }
        addParagraph(text.substr(from, at - from));
        from = at + 2;
    }
    if (!piece.empty()) result.push_back(std::move(piece));
    return result;
}

}  // namespace brinquell::HandoverWriter
