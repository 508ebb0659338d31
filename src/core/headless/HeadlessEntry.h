#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brinquell::HeadlessEntry {

// Looks at the command line before any window object exists. Returns the exit status when a
// headless or diagnostic mode ran, nothing when the window program should start.
std::optional<int> run(const std::vector<std::string>& args);

}  // namespace brinquell::HeadlessEntry
