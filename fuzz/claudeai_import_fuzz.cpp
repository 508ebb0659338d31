// A claude.ai conversations file: the importer's reading of every conversation, and the rows and
// transcript built from each.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "model/ClaudeAIImporter.h"
#include "model/Transcript.h"
#include "model/TranscriptFormatter.h"

using namespace brinquell;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    static const std::map<std::string, std::string> projects{{"p1", "Projekt"}};
    for (const auto& c : ClaudeAIImporter::parse(input, projects)) {
        auto rows = Transcript::rows(c);
        for (const auto& row : rows) (void)row.searchText();
        (void)TranscriptFormatter::format(c);
    }
    return 0;
}
