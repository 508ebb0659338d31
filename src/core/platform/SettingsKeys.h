#pragma once

#include <string_view>

// Every key of the settings file, in one place: the window, the command-line tool and the
// archiving pass read and write the same file.
namespace brinquell::settings {

// Transcript appearance.
inline constexpr std::string_view serifFont = "serifFont";
inline constexpr std::string_view fontSize = "fontSize";
inline constexpr std::string_view showActivity = "showActivity";
inline constexpr std::string_view showThinking = "showThinking";
// Where the Claude Code projects are, when not in the standard place.
inline constexpr std::string_view codeProjectsPath = "codeProjectsPath";
// The raw backup's mode of the archiving pass.
inline constexpr std::string_view rawBackupMode = "rawBackupMode";
// Whether the archiving pass runs in the background (any value but false means on).
inline constexpr std::string_view backgroundArchive = "backgroundArchive";
inline constexpr std::string_view backgroundArchiveLastRun = "backgroundArchiveLastRun";
inline constexpr std::string_view backgroundArchiveLastResult = "backgroundArchiveLastResult";
// Claude: which backend, which model, which program, which server.
inline constexpr std::string_view aiBackend = "aiBackend";
inline constexpr std::string_view aiModel = "aiModel";
inline constexpr std::string_view cliPath = "cliPath";
inline constexpr std::string_view apiBaseURL = "apiBaseURL";
// The preferred languages, as the former application stored them.
inline constexpr std::string_view appleLanguages = "AppleLanguages";
// The window: automated sessions listed, the active collection, one-time flags.
inline constexpr std::string_view showAutomated = "showAutomated";
inline constexpr std::string_view activeCollection = "activeCollection";
inline constexpr std::string_view whatsNew20Shown = "whatsNew20Shown";
inline constexpr std::string_view migratedFromTalkarchivist = "migratedFromTalkarchivist";

}  // namespace brinquell::settings
