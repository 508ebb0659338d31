/*
 * Prints the turns of one session, or with `--kette` those of its whole chain, by reducing both
 * cases to an index and a list of keys that share the reading and output steps.
 */
#include <nlohmann/json.hpp>

#include "headless/cli/ChainCommand.h"
#include "headless/cli/Commands.h"
#include "foundation/Format.h"
#include "foundation/Text.h"
#include "sessions/Chain.h"
#include "sessions/SessionIndex.h"
#include "sessions/SessionTurns.h"

namespace brinquell::Commands {

void verlauf(const Arguments& arguments, const CLI::IO& io) {
    std::shared_ptr<SessionIndex> index;
    std::vector<std::string> keys;
    if (arguments.flags.count("--kette")) {
        // The index is moved out of the pair because the turns are read through it after this
        // block ends.
        auto built = buildChain(arguments, io);
        index = std::move(built.first);
        keys = built.second->nodes();
    } else {
        index = std::make_shared<SessionIndex>();
        keys = {index->resolve(requireSessionId(arguments))};
    }

    auto records = SessionTurns::sessionTurns(*index, keys, arguments.flags.count("--voll") > 0);
    notePassedOver(*index, io);
    if (arguments.flags.count("--json")) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& r : records) list.push_back(toJson(r));
        Format::printJSON(list, io.out);
        return;
    }
    // `--kurz` affects the Markdown form alone; the JSON branch has already returned.
    const bool shortForm = arguments.flags.count("--kurz") > 0;
    for (const auto& r : records) io.out << text::shownText(markdown(r, shortForm));
}

}  // namespace brinquell::Commands
