/*
 * Writes a chosen language to the settings, remembers it for the tab and offers a restart.
 */
#include "stores/GeneralSettingsStore.h"

#include "app/Relauncher.h"
#include "stores/Settings.h"

namespace brinquell {

GeneralSettingsStore::GeneralSettingsStore(Settings& settings, Relauncher& relauncher, QObject* parent)
    : QObject(parent),
      settings_(settings),
      relauncher_(relauncher),
      language_(Language(int(AppLanguageSetting::current(settings)))) {}

void GeneralSettingsStore::setLanguage(Language language) {
    AppLanguageSetting::apply(settings_, AppLanguageSetting::Language(int(language)));
    if (language_ != language) {
        language_ = language;
        emit languageChanged();
    }
    // Outside the comparison above, so choosing the same language again also brings the offer. It
    // is not withdrawn when the first language is chosen again.
    if (!restartOffered_) {
        restartOffered_ = true;
        emit restartOfferedChanged();
    }
}

bool GeneralSettingsStore::relaunch() { return relauncher_.relaunch(); }

}  // namespace brinquell
