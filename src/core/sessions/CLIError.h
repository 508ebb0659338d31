#pragma once

#include <exception>
#include <string>

namespace brinquell {

// The one error of the command-line commands, the session index and the MCP tools. Its
// description is the whole message shown to the user, line breaks included.
class CLIError : public std::exception {
public:
    explicit CLIError(std::string errorDescription) : message_(std::move(errorDescription)) {}

    const std::string& errorDescription() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

}  // namespace brinquell
