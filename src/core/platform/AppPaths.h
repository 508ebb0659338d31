#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brinquell::AppPaths {

// The data directory, where all of the program's own files live. Decided once per process at
// the first use (from any thread): BRINQUELL_DATA_DIR (tilde expanded) when set and not empty,
// else ${XDG_DATA_HOME:-~/.local/share}/Brinquell, into which a former "Talkarchivist" folder
// is moved when only that one exists. A folder that is created gets mode 0700: it holds private
// conversations. Never fails; a folder that cannot be created is returned all the same.
const std::filesystem::path& support();

// The folder `name` inside the data directory, created (with its parents) at every call.
std::filesystem::path subdir(std::string_view name);

// The folder inside the data directory that holds the Claude Code archive: its manifest, raw
// copies, images, the session cache and the locks between the window and the archiving pass.
inline constexpr std::string_view kCodeArchive = "code-archive";

// The Claude Code projects folder, computed anew at every call: the setting "codeProjectsPath"
// (tilde expanded) when present and not empty, else ~/.claude/projects. Always in the form of
// normalizedRoot(), so that archive manifest keys formed from it are byte-identical whoever
// forms them.
std::filesystem::path codeRoot();

// The default projects folder, ~/.claude/projects, in the form of normalizedRoot().
std::filesystem::path defaultCodeRoot();

// The one form of a projects folder: absolute (a relative path is taken from the current
// folder), lexically normal, no "." or ".." parts, no doubled and no trailing separator.
// Symbolic links are not resolved. Every path listed below it then has exactly one spelling.
std::filesystem::path normalizedRoot(const std::filesystem::path& root);

// The user's name for greetings: BRINQUELL_USER_NAME when set and not empty, else the
// account's full name from the password database (the login name when it has none).
std::string userName();

// The computation behind support(), without the once-only cache (for tests): `dataDirEnv` is
// the value of BRINQUELL_DATA_DIR (nothing when unset), `applicationSupport` the folder in
// which "Brinquell" and the former "Talkarchivist" lie.
std::filesystem::path locateSupport(const std::optional<std::string>& dataDirEnv,
                                    const std::filesystem::path& applicationSupport);

// ${XDG_DATA_HOME:-~/.local/share} (a relative XDG_DATA_HOME is ignored, as the XDG rules say).
std::filesystem::path applicationSupport();

// The account's full name as the password database gives it (the first field of the GECOS
// entry, with "&" standing for the capitalised login name), else the login name.
std::string accountFullName();

}  // namespace brinquell::AppPaths
