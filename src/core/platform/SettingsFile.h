#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brinquell {

// The user's settings: one JSON object file whose values keep their JSON type. Every write
// takes an exclusive flock on "<file>.lock", re-reads the file, changes one key and replaces the
// file atomically, so the window and the archiving pass can write at the same time without
// losing each other's keys. Reads see changes made by another process (the file is re-read
// when its identity, size or modification time changed).
class SettingsFile {
public:
    explicit SettingsFile(std::filesystem::path file);

    // Settings are a few kilobytes; a file beyond 4 MiB is damage and is not read: it is treated
    // as a file that does not decode (kept aside, defaults used).
    static constexpr std::size_t kByteLimit = std::size_t{4} << 20;

    // ${XDG_CONFIG_HOME:-~/.config}/brinquell/settings.json, resolved at each call.
    static std::filesystem::path standardPath();
    // The former application's domain: ${XDG_CONFIG_HOME:-~/.config}/org.talkarchivist.Talkarchivist.json
    static std::filesystem::path formerPath();
    static std::filesystem::path configHome();

    // The instance for standardPath() (or formerPath()); one per path per process.
    static SettingsFile& standard();
    static SettingsFile& former();

    const std::filesystem::path& path() const { return file_; }

    bool contains(std::string_view key);
    std::optional<std::string> string(std::string_view key);
    // Every Boolean setting is read by one rule: only a JSON Boolean counts; a missing key or a
    // value of any other type (a number included) gives `fallback`.
    bool boolean(std::string_view key, bool fallback) { return boolean(key).value_or(fallback); }
    // The stored JSON Boolean, or nothing for a missing key or a value of any other type.
    std::optional<bool> boolean(std::string_view key);
    std::optional<double> number(std::string_view key);
    std::optional<std::vector<std::string>> stringList(std::string_view key);
    // The value as compact JSON text, for copying a value whatever its type.
    std::optional<std::string> rawJson(std::string_view key);

    // The file exists but cannot be read (no permission, not a regular file). Such a file is
    // read as empty and never written over: every write fails until it can be read again.
    bool isUnreadable();
    // Moves a file that can be read but does not decode aside before anything is written over
    // it; the new path, or nothing when the file decodes or is absent.
    std::optional<std::filesystem::path> setAsideIfUndecodable();
    // Where the last write (of this object) had to move an undecodable file; cleared by the call.
    std::optional<std::filesystem::path> takeSetAside();

    // Each returns false when the file could not be written.
    bool setString(std::string_view key, std::string_view value);
    bool setBool(std::string_view key, bool value);
    bool setNumber(std::string_view key, double value);
    bool setStringList(std::string_view key, const std::vector<std::string>& value);
    bool setRawJson(std::string_view key, std::string_view json);
    bool remove(std::string_view key);

private:
    struct State;
    bool write(std::string_view key, const std::optional<std::string>& jsonValue);
    void refreshLocked();

    std::filesystem::path file_;
    std::mutex mutex_;
    std::shared_ptr<State> state_;
    std::optional<std::filesystem::path> setAside_;
};

}  // namespace brinquell
