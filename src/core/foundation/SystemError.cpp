/*
 * Turns an error into one line of text for the user. An exception is reduced to its error_code, a
 * code of a known category to its number, and the number to one of our sentences; a step that
 * finds nothing falls back to the library's own text.
 */
#include "foundation/SystemError.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "foundation/Localization.h"

namespace brinquell::SystemError {

std::string describe(int code) {
    std::string_view ours;
    switch (code) {
        case ENOSPC:
        case EDQUOT: ours = l10n::noop("brinquell::SystemError", "Auf dem Datenträger ist kein Platz mehr frei."); break;
        case EACCES:
        case EPERM: ours = l10n::noop("brinquell::SystemError", "Dafür fehlt die Berechtigung."); break;
        case EROFS: ours = l10n::noop("brinquell::SystemError", "Der Datenträger ist schreibgeschützt."); break;
        case ENOENT: ours = l10n::noop("brinquell::SystemError", "Die Datei oder der Ordner existiert nicht."); break;
        case EEXIST: ours = l10n::noop("brinquell::SystemError", "Die Datei existiert bereits."); break;
        case EISDIR: ours = l10n::noop("brinquell::SystemError", "Das ist ein Ordner, keine Datei."); break;
        case EMFILE:
        case ENFILE: ours = l10n::noop("brinquell::SystemError", "Zu viele Dateien sind geöffnet."); break;
        default: break;
    }
    // An empty `ours` means that no case matched, so the number goes to the generic category
    // instead.
    if (!ours.empty()) return l10n::translate("brinquell::SystemError", ours);
    return std::generic_category().message(code);
}

std::string describe(const std::error_code& error) {
    // Numbers mean something only within their category: another category's 2 need not be ENOENT,
    // so its errors keep their own message.
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return describe(error.value());
    return error.message();
}

std::string message(const std::exception& error) {
    // filesystem_error derives from system_error, so it must be tested first, or the path would be
    // lost.
    if (const auto* files = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        if (files->path1().empty()) return describe(files->code());
        return files->path1().string() + ": " + describe(files->code());
    }
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) return describe(system->code());
    return error.what();
}

}  // namespace brinquell::SystemError
