#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brinquell::HeadlessEntry {

// Looks at the command line before any window object exists. Returns the exit status when a
// headless or diagnostic mode ran, or 1 when the window program cannot start for want of a
// display (with a note where the command line is); nothing when the window program should start.
std::optional<int> run(const std::vector<std::string>& args);

}  // namespace brinquell::HeadlessEntry
