#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace brinquell {

// The arguments that followed "--cli". The frame gives flags and positional arguments no
// meaning; each command reads its own.
struct Arguments {
    // The first argument; "hilfe" when there was none.
    std::string command = "hilfe";
    // Every later argument that is neither a flag, nor a valued option, nor the value of one.
    std::vector<std::string> positional;
    // Every later argument that begins with "--" and is not a valued option (dashes included).
    std::set<std::string> flags;
    // Valued option → its value; a repeated option keeps the last one.
    std::map<std::string, std::string> values;

    Arguments() = default;
    // A valued option takes the next argument as its value whatever it looks like; as the last
    // argument its value is empty.
    explicit Arguments(const std::vector<std::string>& args);

    // The six options that take a value: "--ziel", "--modell", "--max", "--projekt", "--seit",
    // "--ohne".
    static const std::set<std::string>& valued();

    bool has(std::string_view flag) const { return flags.count(std::string(flag)) != 0; }
    std::optional<std::string> value(std::string_view option) const;
};

}  // namespace brinquell
