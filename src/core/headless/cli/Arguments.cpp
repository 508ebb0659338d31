/*
 * Sorts the words after "--cli" in one pass from left to right, each into exactly one place,
 * without judging whether the command knows them.
 */
#include "headless/cli/Arguments.h"

namespace brinquell {

const std::set<std::string>& Arguments::valued() {
    static const std::set<std::string> options{"--ziel", "--modell", "--max", "--projekt", "--seit", "--ohne"};
    return options;
}

Arguments::Arguments(const std::vector<std::string>& args) {
    if (args.empty()) return;
    command = args.front();
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (valued().count(arg)) {
            // The ++i skips the value in the loop: after "--max --json", "--json" is the value of
            // "--max" and sets no flag.
            values[arg] = i + 1 < args.size() ? args[++i] : std::string();
        } else if (arg.rfind("--", 0) == 0) {
            flags.insert(arg);
        } else {
            positional.push_back(arg);
        }
    }
}

std::optional<std::string> Arguments::value(std::string_view option) const {
    auto it = values.find(std::string(option));
    if (it == values.end()) return std::nullopt;
    return it->second;
}

}  // namespace brinquell
