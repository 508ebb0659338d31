#include "archive/BackgroundArchiver.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/AppPaths.h"
#include "archive/ArchiveLock.h"
#include "archive/CodeArchive.h"
#include "archive/RawArchive.h"
#include "archive/RawBackup.h"
#include "foundation/Date.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsKeys.h"

namespace brinquell::BackgroundArchiver {

std::string resultText(std::size_t conversations, std::int64_t copied, std::int64_t failed, bool stopped) {
    std::string text = std::to_string(conversations) + " Sessions im Archiv, " + std::to_string(copied) +
                       " Rohdateien neu gesichert, " + std::to_string(failed) + " Fehler";
    if (stopped) text += " (angehalten, App gestartet)";
    return text;
}

namespace {

// Tests only: with BRINQUELL_TEST_HOLD_PASS set, the pass (lock taken, no file read yet) creates
// that file and waits until it is asked to stop, so a test can start a window during a pass.
void holdForTest(const std::function<bool()>& shouldStop) {
    const char* marker = std::getenv("BRINQUELL_TEST_HOLD_PASS");
    if (!marker || !*marker) return;
    if (std::FILE* f = std::fopen(marker, "we")) std::fclose(f);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!shouldStop() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The line that names a file of ours the pass found damaged and set aside at `aside`
// ("<name>.unreadable-<time>").
std::string setAsideLine(const std::filesystem::path& aside) {
    std::string name = aside.filename().string();
    if (auto at = name.rfind(".unreadable-"); at != std::string::npos) name.resize(at);
    return "„" + name + "“ ließ sich nicht lesen und wurde als „" + aside.string() + "“ beiseitegelegt.\n";
}

}  // namespace

int run() {
    // A data folder that cannot be made is no sign of a running window: say what is wrong.
    std::error_code ec;
    const auto archiveDir = ArchiveLock::directory();
    if (!std::filesystem::is_directory(archiveDir, ec)) {
        const auto& data = AppPaths::support();
        const auto& missing = std::filesystem::is_directory(data, ec) ? archiveDir : data;
        std::string message = "Der Datenordner lässt sich nicht anlegen: " + missing.string() + "\n";
        std::fputs(message.c_str(), stderr);
        return 1;
    }
    auto lock = ArchiveLock::acquireForAgent(archiveDir);
    if (!lock) {
        const bool otherPass = ArchiveLock::heldByAnotherPass(archiveDir);
        std::fputs(otherPass ? "Ein anderer Archivierungslauf läuft bereits.\n"
                             : "Brinquell läuft; die App sichert selbst.\n",
                   stdout);
        return 0;
    }
    auto start = std::chrono::steady_clock::now();
    // Holding the lock exclusively, nobody else writes here: what a killed run left half
    // written goes, so it neither lingers nor counts in the backup's size.
    CodeArchive::removeStaleTemporaryFiles(archiveDir);
    RawArchive::removeStaleTemporaryFiles(archiveDir / "raw");

    // Settings that do not decode, or are far too large to be real, are kept aside here, once,
    // where the pass can say so; it runs with the defaults and counts it as an error.
    std::int64_t damagedSettings = 0;
    auto& settings = SettingsFile::standard();
    if (auto aside = settings.setAsideIfUndecodable()) {
        std::fputs(setAsideLine(*aside).c_str(), stderr);
        damagedSettings = 1;
    }

    auto root = AppPaths::codeRoot();
    auto shouldStop = [archiveDir] { return ArchiveLock::stopRequested(archiveDir); };
    holdForTest(shouldStop);
    std::size_t failedWrites = 0, lostSessions = 0;
    std::vector<std::filesystem::path> setAside;
    auto conversations = CodeArchive::load(
        root, archiveDir, shouldStop, [](std::size_t, std::size_t) {}, std::nullopt, nullptr, &failedWrites,
        &lostSessions, &setAside);
    auto raw = RawBackup::sync(root, shouldStop);
    bool stopped = shouldStop();
    // Each own file found damaged (not decoding, far larger than it can be, or no file at all)
    // was set aside and is named once, as the settings are.
    for (const auto& aside : raw.setAside) setAside.emplace_back(aside);
    for (const auto& aside : setAside) std::fputs(setAsideLine(aside).c_str(), stderr);
    // A cache file or manifest that could not be written (a full disk) is an error like a failed
    // copy: the pass must not report it as done.
    // So is an archived session that neither its cache file nor any raw copy gives back, and so
    // is every damaged file set aside.
    std::int64_t failed = raw.failed + static_cast<std::int64_t>(failedWrites + lostSessions + setAside.size()) +
                          (raw.manifestWriteFailed ? 1 : 0) + damagedSettings;
    std::string text = resultText(conversations.size(), raw.copied, failed, stopped);

    auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    settings.setNumber(settings::backgroundArchiveLastRun, Date::now().seconds);
    settings.setString(settings::backgroundArchiveLastResult, text);

    std::string line = text + " – " + std::to_string(elapsed.count()) + " s\n";
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
    lock->unlock();
    return failed > 0 ? 1 : 0;
}

}  // namespace brinquell::BackgroundArchiver
