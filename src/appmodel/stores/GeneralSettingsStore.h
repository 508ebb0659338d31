#pragma once

#include <QObject>

#include "app/AppLanguageSetting.h"

namespace brinquell {

class Relauncher;
class Settings;

// The language part of the general settings tab: the language chosen when the tab was made,
// and whether it was changed since (then a restart is offered until the tab goes away).
class GeneralSettingsStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(Language language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(bool restartOffered READ restartOffered NOTIFY restartOfferedChanged)

public:
    enum class Language {
        System = int(AppLanguageSetting::Language::system),
        German = int(AppLanguageSetting::Language::german),
        English = int(AppLanguageSetting::Language::english),
    };
    Q_ENUM(Language)

    GeneralSettingsStore(Settings& settings, Relauncher& relauncher, QObject* parent = nullptr);

    Language language() const { return language_; }
    // Stores the choice at once, also when it equals the language in effect.
    void setLanguage(Language language);
    bool restartOffered() const { return restartOffered_; }

    // False when the new program could not be started (the error queue says why).
    Q_INVOKABLE bool relaunch();

signals:
    void languageChanged();
    void restartOfferedChanged();

private:
    Settings& settings_;
    Relauncher& relauncher_;
    Language language_;
    bool restartOffered_ = false;
};

}  // namespace brinquell
