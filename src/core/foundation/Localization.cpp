/*
 * Keeps one process-wide translator behind a mutex; without one, translate returns the German
 * text.
 */
#include "foundation/Localization.h"

#include <mutex>

namespace brinquell::l10n {

namespace {
std::mutex& mutex() {
    static std::mutex m;
    return m;
}
Translator& current() {
    static Translator t;
    return t;
}
}  // namespace

void setTranslator(Translator translator) {
    std::lock_guard lock(mutex());
    current() = std::move(translator);
}

std::string translate(const char* context, std::string_view german) {
    Translator t;
    {
        std::lock_guard lock(mutex());
        // Copied so that the call below runs unlocked: a translator may itself use these functions
        // without deadlock.
        t = current();
    }
    std::string text(german);
    return t ? t(context, text) : text;
}

}  // namespace brinquell::l10n
