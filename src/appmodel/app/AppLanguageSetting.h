#pragma once

#include <QStringList>

namespace brinquell {

class Settings;

// The interface language the window starts in, kept as the list of preferred languages under
// "AppleLanguages" (a list of texts; ["de"], ["en"] or absent). The running window keeps its
// language; a change takes effect at the next start.
namespace AppLanguageSetting {

enum class Language { system, german, english };

// By the first element of the list: "de…" German, "en…" English (case-sensitive); anything
// else, an empty list or a stored value that is not a list of texts: the system's language.
Language fromList(const QStringList& languages);
Language current(const Settings& settings);

// Writes ["de"] or ["en"], or removes the key for the system's language.
void apply(Settings& settings, Language language);

// The window speaks English when the setting says so, or when it follows the system and the
// system's first German or English interface language is English.
bool windowInEnglish(Language language, const QStringList& systemLanguages);
bool windowInEnglish(const Settings& settings);

// Installs the window's texts for the language: the built-in English catalogue, or German with
// Qt's own German texts for its dialogs; the core's texts and dates follow through its hooks,
// the window's dates through DateFormat. Replaces what an earlier call installed.
void installCatalogues(bool english);

}  // namespace AppLanguageSetting
}  // namespace brinquell
