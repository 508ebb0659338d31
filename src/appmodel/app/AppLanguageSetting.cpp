#include "app/AppLanguageSetting.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <vector>

#include "foundation/Localization.h"
#include "stores/Settings.h"
#include "theme/DateFormat.h"
#include "theme/NumberFormat.h"

namespace brinquell::AppLanguageSetting {

Language fromList(const QStringList& languages) {
    if (languages.isEmpty()) return Language::system;
    const QString& first = languages.first();
    if (first.startsWith(QLatin1String("de"))) return Language::german;
    if (first.startsWith(QLatin1String("en"))) return Language::english;
    return Language::system;
}

Language current(const Settings& settings) { return fromList(settings.appleLanguages()); }

void apply(Settings& settings, Language language) {
    switch (language) {
    case Language::german: settings.setAppleLanguages({QStringLiteral("de")}); break;
    case Language::english: settings.setAppleLanguages({QStringLiteral("en")}); break;
    case Language::system: settings.setAppleLanguages({}); break;
    }
}

bool windowInEnglish(Language language, const QStringList& systemLanguages) {
    if (language != Language::system) return language == Language::english;
    for (const QString& entry : systemLanguages) {
        // "en", "en-GB", "en_US"; the system's lists are not case-sensitive.
        const QString code = entry.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        if (code == QLatin1String("en")) return true;
        if (code == QLatin1String("de")) return false;
    }
    return false;
}

bool windowInEnglish(const Settings& settings) {
    return windowInEnglish(current(settings), QLocale::system().uiLanguages());
}

void installCatalogues(bool english) {
    static std::vector<std::unique_ptr<QTranslator>> installed;
    for (auto& translator : installed) QCoreApplication::removeTranslator(translator.get());
    installed.clear();

    auto add = [](std::unique_ptr<QTranslator> translator) {
        QCoreApplication::installTranslator(translator.get());
        installed.push_back(std::move(translator));
    };
    // The QML engine loads Qt's own texts by the default locale, so it speaks the window's
    // language, and writes numbers as that language does (a German region would give English
    // numbers a decimal comma). Dates follow the language in the user's region (DateFormat).
    static const QLocale original;
    QLocale::setDefault(NumberFormat::localeFor(english, original));
    DateFormat::setInterfaceLanguage(english);
    NumberFormat::setInterfaceLanguage(english);
    DateFormat::installAsCoreFormatter();
    // The core's texts (activity summaries, errors, names it gives) come through the same
    // catalogue, each under the context its call names.
    l10n::setTranslator([](const char* context, const std::string& german) {
        return QCoreApplication::translate(context, german.c_str()).toStdString();
    });
    if (english) {
        auto own = std::make_unique<QTranslator>();
        if (own->load(QStringLiteral(":/i18n/brinquell_en.qm"))) add(std::move(own));
        return;
    }
    // Qt's own German texts for what its dialogs and menus say themselves ("Abbrechen", "Strg");
    // a machine without them keeps Qt's English.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalogue : {"qtbase", "qtdeclarative"}) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QLocale(QLocale::German, QLocale::Germany), QLatin1String(catalogue),
                             QStringLiteral("_"), folder))
            add(std::move(translator));
    }
}

}  // namespace brinquell::AppLanguageSetting
