#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QObject>
#include <QString>

#include "theme/Palette.h"
#include "theme/TranscriptInsets.h"

namespace brinquell {

// The look every screen shares: the palette in the current scheme, the text styles, spacing and
// radii, the states of controls and short dates. Colours are properties that change together when
// the scheme flips, so every binding follows a change of appearance by itself. QML takes every
// size, font and colour from here by name.
class Theme : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark NOTIFY schemeChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY schemeChanged)
    Q_PROPERTY(QColor accentDark READ accentDark NOTIFY schemeChanged)
    Q_PROPERTY(QColor prominent READ prominent NOTIFY schemeChanged)
    Q_PROPERTY(QColor background READ background NOTIFY schemeChanged)
    Q_PROPERTY(QColor sidebar READ sidebar NOTIFY schemeChanged)
    Q_PROPERTY(QColor userBubble READ userBubble NOTIFY schemeChanged)
    Q_PROPERTY(QColor card READ card NOTIFY schemeChanged)
    Q_PROPERTY(QColor border READ border NOTIFY schemeChanged)
    Q_PROPERTY(QColor primaryText READ primaryText NOTIFY schemeChanged)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY schemeChanged)
    Q_PROPERTY(QColor codeBackground READ codeBackground NOTIFY schemeChanged)
    Q_PROPERTY(QColor highlight READ highlight NOTIFY schemeChanged)
    Q_PROPERTY(QColor selection READ selection NOTIFY schemeChanged)
    Q_PROPERTY(QColor lime READ lime CONSTANT)
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    // What a modal dialog shades the window behind it with (at half strength), in either scheme.
    Q_PROPERTY(QColor shade READ shade CONSTANT)
    Q_PROPERTY(QColor onAccent READ onAccent NOTIFY schemeChanged)
    Q_PROPERTY(QColor onProminent READ onProminent NOTIFY schemeChanged)
    Q_PROPERTY(QColor live READ live NOTIFY schemeChanged)
    Q_PROPERTY(QColor failure READ failure NOTIFY schemeChanged)
    Q_PROPERTY(QColor warning READ warning NOTIFY schemeChanged)
    Q_PROPERTY(QColor restingSymbol READ restingSymbol NOTIFY schemeChanged)
    Q_PROPERTY(QColor controlPart READ controlPart NOTIFY schemeChanged)
    Q_PROPERTY(QColor placeholderText READ placeholderText NOTIFY schemeChanged)

    // The states of controls: a control's fill is pressedFill while pressed, else hoverFill under
    // the pointer, else its own fill at rest (ButtonBase.qml's `stateFill`). Being properties,
    // they bring every fill that reads them up to date when the scheme flips.
    Q_PROPERTY(QColor hoverFill READ hoverFill NOTIFY schemeChanged)
    Q_PROPERTY(QColor pressedFill READ pressedFill NOTIFY schemeChanged)
    Q_PROPERTY(QColor focusRing READ focusRing NOTIFY schemeChanged)
    // The parts of a switch: the outline of its track and its knob while off, the track and the
    // knob while on. Each stands 3:1 from what lies around it, in both schemes.
    Q_PROPERTY(QColor switchOffPart READ switchOffPart NOTIFY schemeChanged)
    Q_PROPERTY(QColor switchOnTrack READ switchOnTrack NOTIFY schemeChanged)
    Q_PROPERTY(QColor switchOnKnob READ switchOnKnob NOTIFY schemeChanged)
    // A faint wash of the brand colour behind a banner.
    Q_PROPERTY(QColor accentWash READ accentWash NOTIFY schemeChanged)

    // Text styles in the system family.
    Q_PROPERTY(QFont body READ body CONSTANT)
    Q_PROPERTY(QFont bodyStrong READ bodyStrong CONSTANT)
    Q_PROPERTY(QFont callout READ callout CONSTANT)
    Q_PROPERTY(QFont subheadline READ subheadline CONSTANT)
    Q_PROPERTY(QFont subheadlineStrong READ subheadlineStrong CONSTANT)
    Q_PROPERTY(QFont footnote READ footnote CONSTANT)
    Q_PROPERTY(QFont caption READ caption CONSTANT)
    Q_PROPERTY(QFont badge READ badge CONSTANT)
    Q_PROPERTY(QFont headline READ headline CONSTANT)
    Q_PROPERTY(QFont title READ title CONSTANT)
    // The code font at the callout size.
    Q_PROPERTY(QFont code READ code CONSTANT)
    // The transcript's own text styles: a prompt's text, the origin line of an automated prompt,
    // an activity group's summary, a thinking text, an attachment chip's name, the code font of
    // attachment contents and tool outputs, and of fenced code blocks.
    Q_PROPERTY(QFont prompt READ prompt CONSTANT)
    Q_PROPERTY(QFont promptOrigin READ promptOrigin CONSTANT)
    Q_PROPERTY(QFont activitySummary READ activitySummary CONSTANT)
    Q_PROPERTY(QFont thinking READ thinking CONSTANT)
    Q_PROPERTY(QFont chipName READ chipName CONSTANT)
    Q_PROPERTY(QFont outputCode READ outputCode CONSTANT)
    Q_PROPERTY(QFont blockCode READ blockCode CONSTANT)
    // A prompt on a favourite card: regular like the transcript's, a little smaller.
    Q_PROPERTY(QFont cardPrompt READ cardPrompt CONSTANT)
    // Brand styles: the product's own family where it is bundled, else the system font.
    Q_PROPERTY(QFont brandTitle READ brandTitle CONSTANT)
    Q_PROPERTY(QFont brandHeadline READ brandHeadline CONSTANT)
    Q_PROPERTY(QFont brandName READ brandName CONSTANT)
    Q_PROPERTY(QFont brandSubheadline READ brandSubheadline CONSTANT)
    // Reading styles of transcripts and documents: they follow the reading settings.
    Q_PROPERTY(QFont reading READ reading NOTIFY readingChanged)
    Q_PROPERTY(QFont readingCode READ readingCode NOTIFY readingChanged)

    // Spacing and corner radii in logical pixels.
    Q_PROPERTY(qreal spacingXS MEMBER kSpacingXS CONSTANT)
    Q_PROPERTY(qreal spacingS MEMBER kSpacingS CONSTANT)
    Q_PROPERTY(qreal spacingM MEMBER kSpacingM CONSTANT)
    Q_PROPERTY(qreal spacingL MEMBER kSpacingL CONSTANT)
    Q_PROPERTY(qreal spacingXL MEMBER kSpacingXL CONSTANT)
    Q_PROPERTY(qreal radiusS MEMBER kRadiusS CONSTANT)
    Q_PROPERTY(qreal radiusM MEMBER kRadiusM CONSTANT)
    Q_PROPERTY(qreal radiusL MEMBER kRadiusL CONSTANT)
    // Thin bars (a quote's stripe, a drop line), sidebar entries, chips and fields, the flash
    // around a shown message, cards and message bubbles.
    Q_PROPERTY(qreal radiusLine MEMBER kRadiusLine CONSTANT)
    Q_PROPERTY(qreal radiusRow MEMBER kRadiusRow CONSTANT)
    Q_PROPERTY(qreal radiusChip MEMBER kRadiusChip CONSTANT)
    Q_PROPERTY(qreal radiusFrame MEMBER kRadiusFrame CONSTANT)
    Q_PROPERTY(qreal radiusCard MEMBER kRadiusCard CONSTANT)
    // The sizes of symbols beside text and of the focus ring's stroke.
    Q_PROPERTY(qreal iconS MEMBER kIconS CONSTANT)
    Q_PROPERTY(qreal iconM MEMBER kIconM CONSTANT)
    Q_PROPERTY(qreal iconL MEMBER kIconL CONSTANT)
    Q_PROPERTY(qreal focusWidth MEMBER kFocusWidth CONSTANT)
    // The gap between a control and its focus ring: the ring meets the surface on both sides,
    // never the control's own fill, so it shows on a filled button in the ring's own colour.
    Q_PROPERTY(qreal focusGap MEMBER kFocusGap CONSTANT)
    // How a control looks disabled, and how a filled button answers the pointer: the opacity of
    // the whole control. Text stays 3:1 when disabled and 4.5:1 under the pointer.
    Q_PROPERTY(qreal disabledOpacity MEMBER kDisabledOpacity CONSTANT)
    Q_PROPERTY(qreal filledHoverOpacity MEMBER kFilledHoverOpacity CONSTANT)
    Q_PROPERTY(qreal filledPressedOpacity MEMBER kFilledPressedOpacity CONSTANT)
    // Symbols of the transcript: a row's action bar, a tool call's status, an activity group's
    // chevron.
    Q_PROPERTY(qreal iconRowAction MEMBER kIconRowAction CONSTANT)
    Q_PROPERTY(qreal iconToolStatus MEMBER kIconToolStatus CONSTANT)
    Q_PROPERTY(qreal iconChevron MEMBER kIconChevron CONSTANT)
    // The height of the main window's toolbar above the detail area.
    Q_PROPERTY(qreal toolbarHeight MEMBER kToolbarHeight CONSTANT)
    // Fixed text sizes in logical pixels of a generated document and of a favourite's answer.
    Q_PROPERTY(qreal documentTextSize MEMBER kDocumentTextSize CONSTANT)
    Q_PROPERTY(qreal cardTextSize MEMBER kCardTextSize CONSTANT)
    // Animation durations in milliseconds: a switch or a disclosure, a scroll to a place, a
    // highlight fading out, one breath of a waiting mark.
    Q_PROPERTY(int durationShort MEMBER kDurationShort CONSTANT)
    Q_PROPERTY(int durationScroll MEMBER kDurationScroll CONSTANT)
    Q_PROPERTY(int durationFade MEMBER kDurationFade CONSTANT)
    Q_PROPERTY(int durationPulse MEMBER kDurationPulse CONSTANT)
    // Where the transcript's texts stand in the reading column (TranscriptInsets): an answer's
    // blocks from either side, a prompt's bubble padding, avatar and text, a quote's bar and text.
    Q_PROPERTY(qreal answerInset MEMBER kAnswerInset CONSTANT)
    Q_PROPERTY(qreal bubblePadding MEMBER kBubblePadding CONSTANT)
    Q_PROPERTY(qreal avatarSize MEMBER kAvatarSize CONSTANT)
    Q_PROPERTY(qreal promptTextX MEMBER kPromptTextX CONSTANT)
    Q_PROPERTY(qreal quoteBarWidth MEMBER kQuoteBarWidth CONSTANT)
    Q_PROPERTY(qreal quoteTextX MEMBER kQuoteTextX CONSTANT)
    Q_PROPERTY(qreal listMarkerGap MEMBER kListMarkerGap CONSTANT)
    Q_PROPERTY(qreal stepInset MEMBER kStepInset CONSTANT)
    Q_PROPERTY(qreal thinkingBarWidth MEMBER kThinkingBarWidth CONSTANT)
    Q_PROPERTY(qreal thinkingTextX MEMBER kThinkingTextX CONSTANT)

public:
    // The text styles' sizes in logical pixels.
    static constexpr qreal kBodySize = 13.0;
    static constexpr qreal kCalloutSize = 12.0;
    static constexpr qreal kSubheadlineSize = 11.0;
    static constexpr qreal kFootnoteSize = 10.5;
    static constexpr qreal kCaptionSize = 10.0;
    static constexpr qreal kBadgeSize = 9.0;
    static constexpr qreal kHeadlineSize = 14.0;
    static constexpr qreal kTitleSize = 15.0;
    static constexpr qreal kBrandTitleSize = 34.0;
    static constexpr qreal kBrandHeadlineSize = 22.0;
    static constexpr qreal kBrandNameSize = 18.0;
    static constexpr qreal kBrandSubheadlineSize = 15.0;
    static constexpr qreal kPromptSize = 14.5;
    static constexpr qreal kPromptOriginSize = 11.5;
    static constexpr qreal kActivitySummarySize = 13.5;
    static constexpr qreal kThinkingSize = 12.5;
    static constexpr qreal kChipNameSize = 12.5;
    static constexpr qreal kOutputCodeSize = 11.5;
    static constexpr qreal kBlockCodeSize = 12.5;
    // The reading settings' defaults.
    static constexpr qreal kReadingSize = 15.5;

    static constexpr qreal kSpacingXS = 4;
    static constexpr qreal kSpacingS = 8;
    static constexpr qreal kSpacingM = 12;
    static constexpr qreal kSpacingL = 16;
    static constexpr qreal kSpacingXL = 24;
    static constexpr qreal kRadiusS = 4;
    static constexpr qreal kRadiusM = 6;
    static constexpr qreal kRadiusL = 10;
    static constexpr qreal kRadiusLine = 1;
    static constexpr qreal kRadiusRow = 7;
    static constexpr qreal kRadiusChip = 9;
    static constexpr qreal kRadiusFrame = 12;
    static constexpr qreal kRadiusCard = 14;
    static constexpr qreal kIconS = 12;
    static constexpr qreal kIconM = 14;
    static constexpr qreal kIconL = 16;
    static constexpr qreal kFocusWidth = 2;
    static constexpr qreal kFocusGap = 2;
    static constexpr qreal kDisabledOpacity = 0.75;
    static constexpr qreal kFilledHoverOpacity = 0.8;
    static constexpr qreal kFilledPressedOpacity = 0.75;
    static constexpr qreal kIconRowAction = 11.5;
    static constexpr qreal kIconToolStatus = 10.5;
    static constexpr qreal kIconChevron = 10;
    static constexpr qreal kToolbarHeight = 44;
    static constexpr qreal kDocumentTextSize = 15;
    static constexpr qreal kCardTextSize = 14.5;
    static constexpr qreal kCardPromptSize = 14;
    // A font's point size is three quarters of its size in logical pixels (96 to the inch): every
    // size here is in logical pixels, and the fonts made from them carry point sizes.
    static constexpr qreal kPointsPerPixel = 0.75;
    static constexpr int kDurationShort = 150;
    static constexpr int kDurationScroll = 250;
    static constexpr int kDurationFade = 500;
    static constexpr int kDurationPulse = 900;
    // The reading column: at most this wide, and this far in from either side.
    static constexpr qreal kReadingColumn = 780;
    static constexpr qreal kReadingInset = 32;
    static constexpr qreal kAnswerInset = TranscriptInsets::kAnswer;
    static constexpr qreal kBubblePadding = TranscriptInsets::kBubblePadding;
    static constexpr qreal kAvatarSize = TranscriptInsets::kAvatar;
    static constexpr qreal kPromptTextX = TranscriptInsets::kPromptText;
    static constexpr qreal kQuoteBarWidth = TranscriptInsets::kQuoteBar;
    static constexpr qreal kQuoteTextX = TranscriptInsets::kQuoteText;
    static constexpr qreal kListMarkerGap = TranscriptInsets::kListMarkerGap;
    static constexpr qreal kStepInset = TranscriptInsets::kStep;
    static constexpr qreal kThinkingBarWidth = TranscriptInsets::kThinkingBar;
    static constexpr qreal kThinkingTextX = TranscriptInsets::kThinkingText;

    explicit Theme(QObject* parent = nullptr);

    ColorScheme scheme() const { return scheme_; }
    void setScheme(ColorScheme scheme);
    bool dark() const { return scheme_ == ColorScheme::dark; }

    QColor accent() const { return named("accent"); }
    QColor accentDark() const { return named("accentDark"); }
    QColor prominent() const { return named("prominent"); }
    QColor background() const { return named("background"); }
    QColor sidebar() const { return named("sidebar"); }
    QColor userBubble() const { return named("userBubble"); }
    QColor card() const { return named("card"); }
    QColor border() const { return named("border"); }
    QColor primaryText() const { return named("primaryText"); }
    QColor secondaryText() const { return named("secondaryText"); }
    QColor codeBackground() const { return named("codeBackground"); }
    QColor highlight() const { return named("highlight"); }
    QColor selection() const { return named("selection"); }
    QColor lime() const { return named("lime"); }
    QColor ink() const { return named("ink"); }
    QColor shade() const { return QColor(Qt::black); }
    QColor onAccent() const { return named("onAccent"); }
    QColor onProminent() const { return named("onProminent"); }
    QColor live() const { return named("live"); }
    QColor failure() const { return named("failure"); }
    QColor warning() const { return named("warning"); }
    QColor restingSymbol() const { return named("restingSymbol"); }
    QColor controlPart() const { return named("controlPart"); }
    QColor placeholderText() const { return named("placeholderText"); }

    // Hover is a light wash of the selection colour, so a hovered row reads as "about to be
    // selected"; pressed is the selection itself; the focus ring is the brand colour.
    QColor hoverFill() const;
    QColor pressedFill() const { return selection(); }
    QColor focusRing() const { return accent(); }
    // Off: an outlined track with the knob in the secondary colour; on: the brand colour with
    // the knob in the colour of text on it.
    QColor switchOffPart() const { return secondaryText(); }
    QColor switchOnTrack() const { return accent(); }
    QColor switchOnKnob() const { return onAccent(); }
    QColor accentWash() const;

    QFont body() const { return system(kBodySize); }
    QFont bodyStrong() const { return system(kBodySize, QFont::DemiBold); }
    QFont callout() const { return system(kCalloutSize); }
    QFont subheadline() const { return system(kSubheadlineSize); }
    QFont subheadlineStrong() const { return system(kSubheadlineSize, QFont::DemiBold); }
    QFont footnote() const { return system(kFootnoteSize); }
    QFont caption() const { return system(kCaptionSize); }
    QFont badge() const { return system(kBadgeSize, QFont::Bold); }
    QFont headline() const { return system(kHeadlineSize, QFont::DemiBold); }
    QFont title() const { return system(kTitleSize, QFont::DemiBold); }
    QFont code() const { return mono(false); }
    QFont prompt() const { return system(kPromptSize); }
    QFont cardPrompt() const { return system(kCardPromptSize); }
    QFont promptOrigin() const { return system(kPromptOriginSize, QFont::DemiBold); }
    QFont activitySummary() const { return system(kActivitySummarySize); }
    QFont thinking() const;
    QFont chipName() const { return system(kChipNameSize, QFont::Medium); }
    QFont outputCode() const;
    QFont blockCode() const;
    QFont brandTitle() const;
    QFont brandHeadline() const;
    QFont brandName() const;
    QFont brandSubheadline() const;
    QFont reading() const;
    QFont readingCode() const;

    // Running text of `size` logical pixels in the default design, or with serifs: what the
    // reading settings choose for a transcript, and what a card or a document sets at its own size.
    Q_INVOKABLE QFont readingFontAt(qreal size, bool serif) const;
    // The code font at the body size (`body` true) or the callout size.
    QFont mono(bool body = false) const;
    // A plain font at a size and weight (the system family).
    static QFont system(qreal size, QFont::Weight weight = QFont::Normal);
    // `font` with digits of equal width, for figures that change in place (counters, sizes):
    // the font itself when its digits already are, else the code font at its size and weight.
    Q_INVOKABLE QFont equalDigits(const QFont& font) const;
    // The width of the reading column (transcripts, favourites) in an area `width` wide: at most
    // kReadingColumn, kReadingInset in from either side.
    Q_INVOKABLE qreal readingWidth(qreal width) const;
    // The width of an answer's block, and of a prompt's text, in a reading column `column` wide.
    Q_INVOKABLE qreal answerWidth(qreal column) const { return TranscriptInsets::answerWidth(column); }
    Q_INVOKABLE qreal promptWidth(qreal column) const { return TranscriptInsets::promptWidth(column); }
    Q_INVOKABLE qreal thinkingWidth(qreal column) const { return TranscriptInsets::thinkingWidth(column); }
    // How far a list item `width` wide stands in for an indentation of `indent`.
    Q_INVOKABLE qreal listInset(qreal indent, qreal width) const { return TranscriptInsets::listInset(indent, width); }
    // The room a list item's marker takes in `font` (BlockMetrics::markerWidth).
    Q_INVOKABLE qreal listMarkerWidth(const QString& marker, const QFont& font) const;
    // The short date of list rows and cards.
    Q_INVOKABLE QString shortDisplay(const QDateTime& date) const;

public slots:
    // The reading settings: the size of running text and whether it is set in a serif design.
    void setReading(qreal fontSize, bool serif);

signals:
    void schemeChanged();
    void readingChanged();

private:
    QColor named(const char* name) const;

    ColorScheme scheme_ = ColorScheme::light;
    qreal readingSize_ = kReadingSize;
    bool readingSerif_ = false;
};

}  // namespace brinquell
