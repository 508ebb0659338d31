#pragma once

#include <exception>
#include <string>
#include <system_error>

// A system error as the user reads it: the common causes in our own words (through the
// localisation hook, so in the window's language), the system's own text for the rest.
namespace brinquell::SystemError {

std::string describe(int code);
std::string describe(const std::error_code& error);

// An exception's message for the user: a file-system error as its path and cause, another
// system error as its cause, anything else as its own text (already the user's message).
std::string message(const std::exception& error);

}  // namespace brinquell::SystemError
