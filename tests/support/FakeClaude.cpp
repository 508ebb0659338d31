/*
 * Locates the fake claude program in a folder set at build time, and changes environment variables
 * for a test until the destructor restores them.
 */
#include "FakeClaude.h"

#include <cstdlib>

namespace brinquell::test {

std::filesystem::path fakeClaudePath() { return std::filesystem::path(BRINQUELL_SUPPORT_BIN_DIR) / "claude"; }

ScopedEnv::ScopedEnv(const std::map<std::string, std::optional<std::string>>& values) {
    for (const auto& [name, value] : values) set(name, value);
}

void ScopedEnv::set(const std::string& name, const std::optional<std::string>& value) {
    // Only the first change of a name saves the old value, so setting it twice still restores the
    // value from before this object.
    if (!saved_.count(name)) {
        const char* old = std::getenv(name.c_str());
        saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
}

ScopedEnv::~ScopedEnv() {
    for (const auto& [name, value] : saved_) {
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
}

}  // namespace brinquell::test
