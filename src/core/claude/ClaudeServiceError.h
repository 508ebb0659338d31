#pragma once

#include <exception>
#include <string>

namespace brinquell {

// A failure that a Claude call detects itself. what() is the whole German user message.
// Failures to start the `claude` program and the HTTP client's own errors are other types.
class ClaudeServiceError : public std::exception {
public:
    enum class Kind { cliFailed, api, cliNotFound, missingAPIKey, refusal, empty };

    static ClaudeServiceError cliFailed(std::string text);
    static ClaudeServiceError api(std::string text);
    static ClaudeServiceError cliNotFound();
    static ClaudeServiceError missingAPIKey();
    static ClaudeServiceError refusal();
    static ClaudeServiceError empty();

    Kind kind() const { return kind_; }
    // The text of `cliFailed` and `api`, as it came; empty for the other kinds.
    const std::string& payload() const { return payload_; }
    // The user message (localised when a translator is installed).
    const std::string& errorDescription() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    ClaudeServiceError(Kind kind, std::string payload);
    Kind kind_;
    std::string payload_;
    std::string description_;
};

}  // namespace brinquell
