#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// What a start that opens no window says on standard error. Said before any window or catalogue
// exists, so the texts are here in both languages; the language is the interface's: the one
// chosen in the settings, else the system's (AppLanguage).
namespace brinquell::StartMessages {

// No display can be reached; names the command line as the user can run it.
std::string noDisplay();
// A window already runs on `dataFolder`, and this start brought it to the front.
std::string handedOver(const std::filesystem::path& dataFolder);
// A program holds `dataFolder` but does not answer.
std::string notAnswering(const std::filesystem::path& dataFolder);

// The message on standard error, as a note of the command line is written.
void print(std::string_view message);

// How the user calls the program at `self` from a shell: by its name "brinquell" where the
// first program of that name on `path` (a PATH value) is this one, else by its full path,
// quoted for the shell where it needs it.
std::string commandName(const std::filesystem::path& self, std::string_view path);

}  // namespace brinquell::StartMessages
