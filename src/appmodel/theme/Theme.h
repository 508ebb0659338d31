#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QObject>
#include <QString>

#include "theme/Palette.h"

namespace brinquell {

// The look every screen shares: the palette in the current scheme, sizes, the brand font
// choice, the code font and short dates. Colours are properties that change together when the
// scheme flips, so every binding follows a change of appearance by itself.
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
    Q_PROPERTY(qreal bodySize READ bodySize CONSTANT)
    Q_PROPERTY(qreal calloutSize READ calloutSize CONSTANT)

public:
    // The text styles' sizes in logical pixels.
    static constexpr qreal kBodySize = 13.0;
    static constexpr qreal kCalloutSize = 12.0;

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
    qreal bodySize() const { return kBodySize; }
    qreal calloutSize() const { return kCalloutSize; }

    // The one size helper: a length of the design in logical pixels. Everything is laid out in
    // logical pixels and scaled to the screen by the device pixel ratio.
    Q_INVOKABLE static qreal px(qreal designSize) { return designSize; }

    // The brand font choice: `family` ("Sora" or "JetBrains Mono") at `size` and `weight` when
    // it is bundled, else the system font (monospaced for "JetBrains Mono").
    Q_INVOKABLE QFont brand(const QString& family, qreal size, int weight = QFont::Normal) const;
    // The code font at the body size (`body` true) or the callout size.
    Q_INVOKABLE QFont mono(bool body = false) const;
    // A plain font at a size and weight (the system family).
    Q_INVOKABLE QFont system(qreal size, int weight = QFont::Normal) const;
    // The short date of list rows and cards.
    Q_INVOKABLE QString shortDisplay(const QDateTime& date) const;

signals:
    void schemeChanged();

private:
    QColor named(const char* name) const;

    ColorScheme scheme_ = ColorScheme::light;
};

}  // namespace brinquell
