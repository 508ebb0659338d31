#include "archive/BackgroundArchiver.h"

#include <algorithm>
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
#include "foundation/Text.h"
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
    return "„" + name + "“ ließ sich nicht lesen und wurde als „" + text::shownLine(aside.string()) +
           "“ beiseitegelegt.\n";
}

std::string quoted(const std::string& path) { return "„" + text::shownLine(path) + "“"; }

// One line for each error the two phases counted, each group in the order of its files' names,
// so that two passes over the same damage say the same.
std::vector<std::string> errorLines(CodeArchive::LoadReport& load, RawArchive::SyncResult& raw) {
    auto byFile = [](const auto& a, const auto& b) { return a.file < b.file; };
    std::vector<std::filesystem::path> aside = std::move(load.setAside);
    for (const auto& a : raw.setAside) aside.emplace_back(a);
    std::sort(aside.begin(), aside.end());
    std::sort(load.failedWrites.begin(), load.failedWrites.end(), byFile);
    std::sort(load.lostSessions.begin(), load.lostSessions.end());
    std::sort(raw.failures.begin(), raw.failures.end(), byFile);

    std::vector<std::string> lines;
    for (const auto& a : aside) lines.push_back(setAsideLine(a));
    for (const auto& f : load.failedWrites)
        lines.push_back(quoted(f.file.string()) + " ließ sich nicht schreiben: " + f.cause + "\n");
    for (const auto& path : load.lostSessions)
        lines.push_back("Von der Session " + quoted(path) +
                        " ließ sich weder die Archivkopie noch eine Rohkopie lesen; ihr Eintrag bleibt.\n");
    for (const auto& f : raw.failures)
        lines.push_back(quoted(f.file) + " ließ sich nicht roh sichern: " + f.cause + "\n");
    if (raw.manifestFailure)
        lines.push_back(quoted((RawBackup::rawDirectory() / std::string(RawArchive::manifestName)).string()) +
                        " ließ sich nicht schreiben: " + *raw.manifestFailure + "\n");
    return lines;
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
    auto loaded = CodeArchive::load(root, archiveDir, {.shouldStop = shouldStop});
    auto raw = RawBackup::sync(root, shouldStop);
    bool stopped = shouldStop();
    // Every error is counted and named on a line of its own: each own file found damaged (not
    // decoding, far larger than it can be, or no file at all) and set aside, a cache file or
    // manifest that could not be written (a full disk, a folder it may not write), an archived
    // session that neither its cache file nor any raw copy gives back, and a failed copy. The
    // pass must not report any of them as done.
    const auto lines = errorLines(loaded.report, raw);
    for (const auto& line : lines) std::fputs(line.c_str(), stderr);
    std::int64_t failed = static_cast<std::int64_t>(lines.size()) + damagedSettings;
    std::string text = resultText(loaded.conversations.size(), raw.copied, failed, stopped);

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
