// Each line of the input is one record of a session file: the line test, JSON parsing with the
// fallbacks for damaged text, the session parser, prompt cleaning, and what is built from the
// result (transcript rows, search texts, the formatted transcript).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/JsonRead.h"
#include "model/ClaudeCodeImporter.h"
#include "model/ClaudeCodeText.h"
#include "model/Transcript.h"
#include "model/TranscriptFormatter.h"

using namespace brinquell;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    ClaudeCodeImporter::SessionParser parser("fuzz-session", std::nullopt);
    auto& json = json::threadParser();
    std::size_t start = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view line = input.substr(start, end - start);
        (void)ClaudeCodeText::clean(line);
        json::element record;
        if (!line.empty() && ClaudeCodeImporter::shouldParse(line) &&
            json::parseOutside(json, line, record) == simdjson::SUCCESS && record.is_object())
            parser.consume(record, start);
        start = end + 1;
    }
    if (auto c = parser.finish("fuzz-project")) {
        auto rows = Transcript::rows(*c);
        for (const auto& row : rows) (void)row.searchText();
        (void)TranscriptFormatter::format(*c);
        (void)std::move(parser).finish("fuzz-project");
    }
    return 0;
}
