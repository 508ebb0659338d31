#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace brinquell::test {

// The fake `claude` program (tests/support/programs/fake_claude.cpp; its header comment lists
// the scenarios and the record it writes).
std::filesystem::path fakeClaudePath();

// Sets and removes environment variables for the lifetime of the object and puts the old values
// back afterwards. A value of std::nullopt removes the variable.
class ScopedEnv {
public:
    ScopedEnv() = default;
    explicit ScopedEnv(const std::map<std::string, std::optional<std::string>>& values);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    void set(const std::string& name, const std::optional<std::string>& value);

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace brinquell::test
