#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRawFont>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include "theme/Appearance.h"
#include "theme/BrandFonts.h"
#include "theme/Palette.h"
#include "theme/ShortDate.h"
#include "theme/Theme.h"

using namespace brinquell;

class ThemeTest : public QObject {
    Q_OBJECT

private slots:
    void paletteInBothSchemes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("light");
        QTest::addColumn<QString>("dark");
        QTest::addColumn<double>("alpha");
        const struct {
            const char* name;
            const char* light;
            const char* dark;
            double alpha;
        } rows[] = {
            {"accent", "#0b4f6c", "#5db3d5", 1},         {"accentDark", "#072f42", "#0e5e80", 1},
            {"prominent", "#0b4f6c", "#11638a", 1},      {"background", "#f7fafb", "#0a1a22", 1},
            {"sidebar", "#eaf3f6", "#0e222b", 1},        {"userBubble", "#e4eff3", "#13303c", 1},
            {"card", "#ffffff", "#10262f", 1},           {"border", "#d3e3e9", "#1c3a47", 1},
            {"primaryText", "#0d1b22", "#e3eef2", 1},    {"secondaryText", "#4a616d", "#9fb6c0", 1},
            {"codeBackground", "#eef4f6", "#081419", 1}, {"highlight", "#c8f169", "#5e7a1f", 0.75},
            {"selection", "#d3e6ee", "#11465e", 1},      {"lime", "#c8f169", "#c8f169", 1},
            {"ink", "#0d1b22", "#0d1b22", 1},
        };
        for (const auto& r : rows)
            QTest::newRow(r.name) << QString(r.name) << QString(r.light) << QString(r.dark) << r.alpha;
    }

    void paletteInBothSchemes() {
        QFETCH(QString, name);
        QFETCH(QString, light);
        QFETCH(QString, dark);
        QFETCH(double, alpha);
        Theme theme;
        const QByteArray property = name.toLatin1();
        auto read = [&] { return theme.property(property.constData()).value<QColor>(); };

        QCOMPARE(read().name(), light);
        QCOMPARE(read().alphaF(), float(alpha));
        QSignalSpy spy(&theme, &Theme::schemeChanged);
        theme.setScheme(ColorScheme::dark);
        QCOMPARE(read().name(), dark);
        QCOMPARE(read().alphaF(), float(alpha));
        theme.setScheme(ColorScheme::dark);
        QCOMPARE(spy.count(), 1);
    }

    void everyPaletteEntryIsAProperty() {
        Theme theme;
        QCOMPARE(Palette::entries().size(), std::size_t(15));
        for (const auto& e : Palette::entries()) QVERIFY2(theme.property(e.name).isValid(), e.name);
        QVERIFY(!Palette::color(QStringLiteral("nope"), ColorScheme::light));
    }

    void appearanceChain() {
        // The override is exact and case-sensitive.
        QCOMPARE(Appearance::fromOverride("dark"), std::optional(ColorScheme::dark));
        QCOMPARE(Appearance::fromOverride("light"), std::optional(ColorScheme::light));
        QVERIFY(!Appearance::fromOverride("Dark"));
        QVERIFY(!Appearance::fromOverride(""));
        // The portal: 1 dark, 2 light, 0 no preference.
        QCOMPARE(Appearance::fromPortal(1), std::optional(ColorScheme::dark));
        QCOMPARE(Appearance::fromPortal(2), std::optional(ColorScheme::light));
        QVERIFY(!Appearance::fromPortal(0));
        // The palette's lightness decides last.
        QPalette darkPalette(QColor("#202020"));
        QPalette lightPalette(QColor("#f0f0f0"));
        QCOMPARE(Appearance::fromPalette(darkPalette), ColorScheme::dark);
        QCOMPARE(Appearance::fromPalette(lightPalette), ColorScheme::light);
    }

    void overrideWinsAtStart() {
        qputenv("BRINQUELL_APPEARANCE", "dark");
        Appearance a;
        QSignalSpy spy(&a, &Appearance::schemeChanged);
        a.start();
        qunsetenv("BRINQUELL_APPEARANCE");
        QCOMPARE(a.scheme(), ColorScheme::dark);
        QCOMPARE(spy.count(), 1);
    }

    void shortDisplay_data() {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("expected");
        const QDate today(2026, 6, 15);
        QTest::newRow("earlier today") << QDateTime(today, QTime(8, 5)) << "08:05";
        QTest::newRow("later today") << QDateTime(today, QTime(23, 59)) << "23:59";
        QTest::newRow("yesterday") << QDateTime(today.addDays(-1), QTime(9, 7)) << "14. Juni, 09:07";
        QTest::newRow("first of the year") << QDateTime(QDate(2026, 1, 1), QTime(0, 0)) << "1. Jan., 00:00";
        QTest::newRow("last year") << QDateTime(QDate(2025, 12, 31), QTime(18, 0)) << "31. Dez. 2025";
        QTest::newRow("next year") << QDateTime(QDate(2027, 3, 2), QTime(7, 0)) << "2. März 2027";
    }

    void shortDisplay() {
        QFETCH(QDateTime, date);
        QFETCH(QString, expected);
        const QDateTime now(QDate(2026, 6, 15), QTime(14, 30));
        QCOMPARE(ShortDate::display(date, now, QLocale(QLocale::German, QLocale::Germany)), expected);
    }

    void shortDisplayFollowsTheLocale() {
        const QDateTime now(QDate(2026, 6, 15), QTime(14, 30));
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QString yesterday = ShortDate::display(QDateTime(QDate(2026, 6, 14), QTime(21, 7)), now, us);
        QVERIFY2(yesterday.startsWith(QLatin1String("Jun 14, 9:07")), qPrintable(yesterday));
        QVERIFY2(yesterday.endsWith(QLatin1String("PM")), qPrintable(yesterday));
        QCOMPARE(ShortDate::display(QDateTime(QDate(2025, 2, 3), QTime(1, 0)), now, us), QStringLiteral("Feb 3, 2025"));
        QVERIFY(ShortDate::display(QDateTime(), now, us).isEmpty());
    }

    void brandFontsResolveToTheBundledFiles_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QString>("style");
        QTest::newRow("Sora regular") << "Sora" << int(QFont::Normal) << "Regular";
        QTest::newRow("Sora semibold") << "Sora" << int(QFont::DemiBold) << "SemiBold";
        QTest::newRow("Sora bold") << "Sora" << int(QFont::Bold) << "Bold";
        QTest::newRow("JetBrains Mono") << "JetBrains Mono" << int(QFont::Normal) << "Regular";
    }

    void brandFontsResolveToTheBundledFiles() {
        QFETCH(QString, family);
        QFETCH(int, weight);
        QFETCH(QString, style);
        BrandFonts::resetForTests();
        BrandFonts::registerFonts();
        QVERIFY(BrandFonts::registered().count(family));

        const QFont font = BrandFonts::font(family, 22, QFont::Weight(weight));
        const QRawFont raw = QRawFont::fromFont(font);
        QVERIFY(raw.isValid());
        QVERIFY2(raw.familyName().startsWith(family), qPrintable(raw.familyName()));
        // The face itself carries the weight (no synthesised bold): its own style and weight class.
        const QString rawStyle = raw.styleName();
        QVERIFY2(rawStyle == style || raw.familyName().endsWith(style), qPrintable(raw.familyName() + "/" + rawStyle));
        QCOMPARE(QFontInfo(font).pointSizeF(), 22 * 0.75);
        if (family == BrandFonts::kJetBrainsMono) QVERIFY(QFontInfo(font).fixedPitch());
    }

    void withoutBrandFontsTheSystemFontStandsIn() {
        BrandFonts::resetForTests();
        const QFont mono = BrandFonts::font(BrandFonts::kJetBrainsMono, 11.5, QFont::Normal);
        QVERIFY(QFontInfo(mono).fixedPitch());
        QCOMPARE(mono.pointSizeF(), 11.5 * 0.75);
        const QFont sora = BrandFonts::font(BrandFonts::kSora, 22, QFont::DemiBold);
        QVERIFY(!sora.family().startsWith(QLatin1String("Sora")));
        QCOMPARE(sora.weight(), QFont::DemiBold);
        BrandFonts::registerFonts(QStringLiteral("/nonexistent-folder"));
        QVERIFY(BrandFonts::registered().empty());
        BrandFonts::registerFonts();
    }
};

QTEST_MAIN(ThemeTest)
#include "ThemeTest.moc"
