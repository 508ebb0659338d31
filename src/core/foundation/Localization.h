#pragma once

#include <functional>
#include <string>
#include <string_view>

// The core's user-facing texts are German source strings; the window installs a translator,
// the headless modes keep German.
//
// Every text is named with its catalogue context as a string literal at the call, so that the
// catalogue tool finds it: `l10n::translate("brinquell::Transcript", "Nachgedacht")`. A text kept
// in a table for later is marked with `l10n::noop` (read by the tool as QT_TRANSLATE_NOOP) and
// translated with `translate` and the same context where it is used.
namespace brinquell::l10n {

using Translator = std::function<std::string(const char* context, const std::string& german)>;

void setTranslator(Translator translator);
std::string translate(const char* context, std::string_view german);

constexpr std::string_view noop(const char* /*context*/, std::string_view german) { return german; }

}  // namespace brinquell::l10n
