#pragma once

#include <string_view>

// Every key of the settings file, in one place.
namespace brinquell::SettingsKeys {

inline constexpr std::string_view serifFont = "serifFont";
inline constexpr std::string_view fontSize = "fontSize";
inline constexpr std::string_view showActivity = "showActivity";
inline constexpr std::string_view showThinking = "showThinking";
inline constexpr std::string_view codeProjectsPath = "codeProjectsPath";
inline constexpr std::string_view showAutomated = "showAutomated";
inline constexpr std::string_view activeCollection = "activeCollection";
inline constexpr std::string_view backgroundArchive = "backgroundArchive";
inline constexpr std::string_view rawBackupMode = "rawBackupMode";
inline constexpr std::string_view backgroundArchiveLastRun = "backgroundArchiveLastRun";
inline constexpr std::string_view backgroundArchiveLastResult = "backgroundArchiveLastResult";
inline constexpr std::string_view aiBackend = "aiBackend";
inline constexpr std::string_view aiModel = "aiModel";
inline constexpr std::string_view cliPath = "cliPath";
inline constexpr std::string_view whatsNew20Shown = "whatsNew20Shown";
inline constexpr std::string_view migratedFromTalkarchivist = "migratedFromTalkarchivist";
inline constexpr std::string_view appleLanguages = "AppleLanguages";

}  // namespace brinquell::SettingsKeys
