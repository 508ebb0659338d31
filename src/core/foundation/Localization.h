#pragma once

#include <functional>
#include <string>
#include <string_view>

// The core's user-facing texts are German source strings; the window installs a translator,
// the headless modes keep German.
namespace brinquell::l10n {

using Translator = std::function<std::string(std::string_view)>;

void setTranslator(Translator translator);
std::string tr(std::string_view german);

}  // namespace brinquell::l10n
