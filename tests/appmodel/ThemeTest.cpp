#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRawFont>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <utility>

#include "theme/Appearance.h"
#include "theme/BrandFonts.h"
#include "theme/Palette.h"
#include "theme/DateFormat.h"
#include "theme/Theme.h"

using namespace brinquell;

class ThemeTest : public QObject {
    Q_OBJECT

private slots:
    // Text stays readable on every surface it is drawn on, in both schemes: at least 4.5:1, the
    // contrast body text needs. A translucent surface is judged over what lies beneath it, and
    // a translucent text over its surface.
    void textContrastOnItsBackgrounds_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("surface");
        QTest::addColumn<QString>("beneath");
        const char* surfaces[] = {"background", "sidebar", "card", "userBubble", "codeBackground", "selection"};
        for (const char* text : {"primaryText", "secondaryText"})
            for (const char* surface : surfaces)
                QTest::addRow("%s on %s", text, surface) << QString(text) << QString(surface) << QString();
        // Labels and symbols in the brand colour sit on the plain surfaces.
        for (const char* surface : {"background", "sidebar", "card", "codeBackground"})
            QTest::addRow("accent on %s", surface) << "accent" << QString(surface) << QString();
        // Marked search terms: the highlight over the surfaces that show snippets and transcripts.
        for (const char* surface : {"sidebar", "background", "card", "selection"})
            QTest::addRow("primaryText on highlight over %s", surface) << "primaryText" << "highlight" << QString(surface);
        // The placeholder of an empty field is text too, on the grounds of every kind of field:
        // the card of the text fields and editors, the window's ground of the dialogs' fields.
        for (const char* surface : {"card", "background"})
            QTest::addRow("placeholderText on %s", surface) << "placeholderText" << QString(surface) << QString();
        QTest::newRow("ink on lime") << "ink" << "lime" << QString();
        QTest::newRow("onProminent on prominent") << "onProminent" << "prominent" << QString();
        QTest::newRow("onProminent on accentDark") << "onProminent" << "accentDark" << QString();
        QTest::newRow("onAccent on accent") << "onAccent" << "accent" << QString();
    }

    void textContrastOnItsBackgrounds() {
        QFETCH(QString, text);
        QFETCH(QString, surface);
        QFETCH(QString, beneath);
        Theme theme;
        for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            theme.setScheme(scheme);
            auto colour = [&](const QString& name) { return theme.property(name.toLatin1().constData()).value<QColor>(); };
            QColor back = colour(surface);
            if (!beneath.isEmpty()) back = over(back, colour(beneath));
            QCOMPARE(back.alphaF(), 1.0f);
            const double ratio = contrast(over(colour(text), back), back);
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 in %2: %3:1")
                                                  .arg(QTest::currentDataTag(), theme.dark() ? "dark" : "light")
                                                  .arg(ratio, 0, 'f', 2)));
        }
    }

    // Every part of a control that shows what it is or which state it is in stands 3:1 from what
    // lies around it, its text 4.5:1, in every state and both schemes; a disabled control's text
    // stays readable at 3:1. Each control is judged on every surface it may sit on, with its
    // translucent fills and opacities laid over that surface as the window draws them.
    void controlsStandOutInEveryState() {
        Theme theme;
        QStringList failures;
        for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            theme.setScheme(scheme);
            const char* schemeName = theme.dark() ? "dark" : "light";
            auto expect = [&](const QString& what, const QColor& front, const QColor& back, double least) {
                const double ratio = contrast(front, back);
                if (ratio < least)
                    failures << QStringLiteral("%1 (%2): %3:1").arg(what, schemeName).arg(ratio, 0, 'f', 2);
            };
            auto faded = [](QColor c, qreal opacity) {
                c.setAlphaF(float(c.alphaF() * opacity));
                return c;
            };
            const qreal disabled = Theme::kDisabledOpacity;
            for (const char* surfaceName : {"background", "sidebar", "card", "userBubble"}) {
                const QColor surface = theme.property(surfaceName).value<QColor>();
                const QString on = QStringLiteral(" on ") + surfaceName;
                const QColor hovered = over(theme.hoverFill(), surface), pressed = theme.pressedFill();

                // A bordered text button rests on the window's ground.
                expect("text button at rest" + on, theme.primaryText(), theme.background(), 4.5);
                expect("text button hovered" + on, theme.primaryText(), hovered, 4.5);
                expect("text button pressed" + on, theme.primaryText(), pressed, 4.5);
                expect("text button disabled" + on, over(faded(theme.primaryText(), disabled), theme.background()),
                       theme.background(), 3);
                // The filled one: lighter under the pointer, the deeper tone while pressed.
                const QColor primaryHover = over(faded(theme.prominent(), Theme::kFilledHoverOpacity), surface);
                const QColor primaryOff = over(faded(theme.prominent(), disabled), surface);
                expect("primary button at rest" + on, theme.onProminent(), theme.prominent(), 4.5);
                expect("primary button hovered" + on, theme.onProminent(), primaryHover, 4.5);
                expect("primary button pressed" + on, theme.onProminent(), theme.accentDark(), 4.5);
                expect("primary button disabled" + on, over(faded(theme.onProminent(), disabled), primaryOff),
                       primaryOff, 3);
                // A prominent button in either of its tints, its text and symbol unfaded.
                for (const char* tintName : {"prominent", "accentDark"}) {
                    const QColor tint = theme.property(tintName).value<QColor>();
                    const QString what = QStringLiteral("prominent button (%1) ").arg(tintName);
                    expect(what + "at rest" + on, theme.onProminent(), tint, 4.5);
                    expect(what + "hovered" + on, theme.onProminent(),
                           over(faded(tint, Theme::kFilledHoverOpacity), surface), 4.5);
                    expect(what + "pressed" + on, theme.onProminent(),
                           over(faded(tint, Theme::kFilledPressedOpacity), surface), 4.5);
                    expect(what + "disabled" + on, theme.onProminent(), over(faded(tint, disabled), surface), 3);
                }
                // Symbol buttons and plain buttons in their tints: a symbol needs 3:1, a text 4.5:1.
                for (const char* tintName : {"accent", "secondaryText"}) {
                    const QColor tint = theme.property(tintName).value<QColor>();
                    for (auto [kind, least] : {std::pair{"symbol", 3.0}, std::pair{"plain button text", 4.5}}) {
                        const QString what = QStringLiteral("%1 in %2 ").arg(kind, tintName);
                        expect(what + "at rest" + on, tint, surface, least);
                        expect(what + "hovered" + on, tint, hovered, least);
                        expect(what + "pressed" + on, tint, pressed, least);
                        expect(what + "disabled" + on, over(faded(tint, disabled), surface), surface, 3);
                    }
                }
                // A switch. Off: the track's outline against the ground, the knob against the
                // track's fill (the hover fill under the pointer); on: the filled track against
                // the ground, the knob against the track. Its label is text.
                expect("switch off, track's outline" + on, theme.switchOffPart(), surface, 3);
                expect("switch off, knob on the track" + on, theme.switchOffPart(), theme.codeBackground(), 3);
                expect("switch off and hovered, knob on the track" + on, theme.switchOffPart(), hovered, 3);
                expect("switch on, track" + on, theme.switchOnTrack(), surface, 3);
                expect("switch on, knob on the track" + on, theme.switchOnKnob(), theme.switchOnTrack(), 3);
                expect("switch's label" + on, theme.primaryText(), surface, 4.5);
                expect("disabled switch's label" + on, over(faded(theme.primaryText(), disabled), surface), surface, 3);
                // The focus ring stands a gap away from the control: it meets the surface on
                // both sides, whatever the control's fill.
                expect("focus ring" + on, theme.focusRing(), surface, 3);
                // What shows a control by nothing else: the edge of a text field or a choice box
                // (the fills differ little from the ground), a slider's empty track and its
                // handle's edge, a scroll bar's thumb at rest, the edge of the collection's
                // button while its pane is open. Their other parts take the colours of the
                // buttons above: a slider's filled track the brand colour, a pressed thumb and a
                // choice box's arrows the secondary one.
                expect("control's part" + on, theme.controlPart(), surface, 3);
            }
            // The segmented picker: its chosen segment differs little in fill from the track,
            // so its edge stands out from the track and from a neighbour under the pointer.
            // The others' text reads on the track in every state; disabled, all text keeps 3:1.
            const QColor track = theme.codeBackground();
            expect("picker's chosen segment on the track", theme.controlPart(), track, 3);
            expect("picker's chosen segment beside a hovered one", theme.controlPart(), over(theme.hoverFill(), track),
                   3);
            expect("picker's chosen text", theme.primaryText(), theme.card(), 4.5);
            expect("picker's other text", theme.secondaryText(), track, 4.5);
            expect("picker's other text hovered", theme.secondaryText(), over(theme.hoverFill(), track), 4.5);
            expect("picker's other text pressed", theme.secondaryText(), theme.pressedFill(), 4.5);
            expect("disabled picker's chosen text", over(faded(theme.primaryText(), disabled), theme.card()),
                   theme.card(), 3);
            expect("disabled picker's other text", over(faded(theme.secondaryText(), disabled), track), track, 3);
            // Kept apart from the control by a gap, the ring needs no contrast with its fill.
            QVERIFY(Theme::kFocusGap >= 1);
            // Where the ring is a row's own border: on the selected row and on a hovered one.
            expect("focus ring on the selected row", theme.focusRing(), theme.selection(), 3);
            expect("focus ring on a hovered row", theme.focusRing(), over(theme.hoverFill(), theme.sidebar()), 3);
            // A message's action bar at rest, under a prompt's bubble or an answer: its symbols
            // quiet but 3:1; under the pointer the secondary colour; the date always readable.
            for (const char* surfaceName : {"background", "userBubble"}) {
                const QColor surface = theme.property(surfaceName).value<QColor>();
                const QString on = QStringLiteral(" on ") + surfaceName;
                expect("action bar's symbol at rest" + on, theme.restingSymbol(), surface, 3);
                expect("action bar's symbol hovered" + on, theme.secondaryText(), over(theme.hoverFill(), surface), 3);
                expect("action bar's date" + on, theme.secondaryText(), surface, 4.5);
                // Quiet, yet visibly quieter than the secondary colour under the pointer.
                QVERIFY(contrast(theme.restingSymbol(), surface) < contrast(theme.secondaryText(), surface));
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("\n"))));
    }

    // A change of scheme changes the scheme-dependent colours at once, with one signal.
    void theSchemeFlipsTheColoursTogether() {
        Theme theme;
        QSignalSpy spy(&theme, &Theme::schemeChanged);
        const QColor lightText = theme.primaryText(), lightBack = theme.background(), lime = theme.lime();
        theme.setScheme(ColorScheme::dark);
        theme.setScheme(ColorScheme::dark);
        QCOMPARE(spy.count(), 1);
        QVERIFY(theme.dark());
        QVERIFY(theme.primaryText() != lightText);
        QVERIFY(theme.background() != lightBack);
        QCOMPARE(theme.lime(), lime);  // fixed in both schemes
        // Dark text on light ground turns into light text on dark ground.
        QVERIFY(lightText.lightnessF() < lightBack.lightnessF());
        QVERIFY(theme.primaryText().lightnessF() > theme.background().lightnessF());
        // Hover and press are visible on the sidebar, and the press is the stronger of the two.
        for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            theme.setScheme(scheme);
            const QColor ground = theme.sidebar();
            const double hover = contrast(over(theme.hoverFill(), ground), ground);
            const double pressed = contrast(over(theme.pressedFill(), ground), ground);
            QVERIFY2(hover > 1.05 && pressed > hover, qPrintable(QString::number(hover) + " " + QString::number(pressed)));
        }
    }

    // The reading styles follow the reading settings; the interface's styles do not.
    void readingStylesFollowTheReadingSettings() {
        Theme theme;
        QSignalSpy spy(&theme, &Theme::readingChanged);
        const QFont body = theme.body();
        QCOMPARE(theme.reading().pointSizeF(), Theme::kReadingSize * 0.75);
        theme.setReading(18, true);
        theme.setReading(18, true);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(theme.reading().pointSizeF(), 18 * 0.75);
        QCOMPARE(theme.readingCode().pointSizeF(), 18 * 0.75);
        QCOMPARE(theme.reading().styleHint(), QFont::Serif);
        QCOMPARE(theme.body(), body);
        theme.setReading(12, false);
        QCOMPARE(spy.count(), 2);
        QVERIFY(theme.reading().styleHint() != QFont::Serif);
        QCOMPARE(theme.reading().family(), body.family());
    }

    void everyPaletteEntryIsAProperty() {
        Theme theme;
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
        QCOMPARE(DateFormat::shortDisplay(date, now, QLocale(QLocale::German, QLocale::Germany)), expected);
    }

    void shortDisplayFollowsTheLocale() {
        const QDateTime now(QDate(2026, 6, 15), QTime(14, 30));
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QString yesterday = DateFormat::shortDisplay(QDateTime(QDate(2026, 6, 14), QTime(21, 7)), now, us);
        QVERIFY2(yesterday.startsWith(QLatin1String("Jun 14, 9:07")), qPrintable(yesterday));
        QVERIFY2(yesterday.endsWith(QLatin1String("PM")), qPrintable(yesterday));
        QCOMPARE(DateFormat::shortDisplay(QDateTime(QDate(2025, 2, 3), QTime(1, 0)), now, us), QStringLiteral("Feb 3, 2025"));
        QVERIFY(DateFormat::shortDisplay(QDateTime(), now, us).isEmpty());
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

    // The code font is monospaced whatever fonts the machine has: without the bundled family the
    // system's fixed face stands in, even where the platform names no fixed font of its own.
    void withoutBrandFontsTheSystemFontStandsIn() {
        BrandFonts::resetForTests();
        const QFont mono = BrandFonts::font(BrandFonts::kJetBrainsMono, 11.5, QFont::Normal);
        QCOMPARE(mono.pointSizeF(), 11.5 * 0.75);
        const QStringList families = QFontDatabase::families();
        const bool anyMonospaced = std::any_of(families.begin(), families.end(), [](const QString& f) {
            return monospaced(QFont(f)) && !QFontDatabase::isPrivateFamily(f);
        });
        if (anyMonospaced) QVERIFY2(monospaced(mono), qPrintable(QFontInfo(mono).family()));
        else QCOMPARE(mono.family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        QVERIFY(monospaced(Theme().code()));

        const QFont sora = BrandFonts::font(BrandFonts::kSora, 22, QFont::DemiBold);
        QVERIFY(!sora.family().startsWith(QLatin1String("Sora")));
        QCOMPARE(sora.weight(), QFont::DemiBold);
        BrandFonts::registerFonts(QStringLiteral("/nonexistent-folder"));
        QVERIFY(BrandFonts::registered().empty());
        BrandFonts::registerFonts();
    }

    // Figures that change in place keep their width: whatever face a style resolves to, the font
    // handed out for them draws every digit on one advance, at the style's size; a face whose
    // digits already are equal is kept.
    void equalDigitsKeepEveryDigitOnOneAdvance() {
        BrandFonts::registerFonts();
        const Theme theme;
        QFont proportional = Theme::system(Theme::kCalloutSize);
        proportional.setFamilies({QStringLiteral("Sora")});
        for (const QFont& font : {theme.caption(), theme.body(), theme.brandHeadline(), proportional}) {
            const QFont digits = theme.equalDigits(font);
            QVERIFY2(equalDigits(digits), qPrintable(QFontInfo(digits).family()));
            QCOMPARE(QFontInfo(digits).pixelSize(), QFontInfo(font).pixelSize());
            if (equalDigits(font)) QCOMPARE(digits, font);
        }
    }

private:
    static bool equalDigits(const QFont& font) {
        const QFontMetricsF m(font);
        for (char d = '1'; d <= '9'; ++d)
            if (!qFuzzyCompare(m.horizontalAdvance(QLatin1Char(d)), m.horizontalAdvance(QLatin1Char('0')))) return false;
        return true;
    }

    // Narrow and wide letters on the same advance, as the face is actually drawn.
    static bool monospaced(const QFont& font) {
        const QFontMetricsF m(font);
        return qFuzzyCompare(m.horizontalAdvance(QStringLiteral("iiiiii")), m.horizontalAdvance(QStringLiteral("MMMMMM")));
    }

    // A translucent colour laid over an opaque one.
    static QColor over(const QColor& top, const QColor& ground) {
        const float a = top.alphaF();
        return QColor::fromRgbF(top.redF() * a + ground.redF() * (1 - a), top.greenF() * a + ground.greenF() * (1 - a),
                                top.blueF() * a + ground.blueF() * (1 - a));
    }

    // The contrast ratio of two opaque sRGB colours (relative luminance, 1:1 to 21:1).
    static double contrast(const QColor& a, const QColor& b) {
        auto luminance = [](const QColor& c) {
            auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }
};

QTEST_MAIN(ThemeTest)
#include "ThemeTest.moc"
