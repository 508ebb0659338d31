#pragma once

#include <QByteArray>
#include <QDBusVariant>
#include <QObject>
#include <QPalette>

#include <optional>

#include "theme/Palette.h"

namespace brinquell {

// Decides light or dark: the override BRINQUELL_APPEARANCE ("light" or "dark", exactly), else
// the desktop portal's colour scheme (followed while the program runs), else the lightness of
// the application palette's window colour. A missing portal is normal and silent.
class Appearance : public QObject {
    Q_OBJECT

public:
    explicit Appearance(QObject* parent = nullptr);

    // Reads the override and, without one, asks the portal and starts following it and the
    // palette. Emits schemeChanged whenever the decision changes.
    void start();

    ColorScheme scheme() const { return scheme_; }

    // The steps of the chain, for tests.
    static std::optional<ColorScheme> fromOverride(const QByteArray& value);
    // The portal's "color-scheme": 1 prefers dark, 2 prefers light, 0 (or anything else) has no
    // preference.
    static std::optional<ColorScheme> fromPortal(uint value);
    static ColorScheme fromPalette(const QPalette& palette);

signals:
    void schemeChanged(ColorScheme scheme);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void readPortal();
    void decide();

    bool overridden_ = false;
    std::optional<ColorScheme> portal_;
    ColorScheme scheme_ = ColorScheme::light;
};

}  // namespace brinquell
