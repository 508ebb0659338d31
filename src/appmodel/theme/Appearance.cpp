/*
 * Feeds three sources into one decision. start tries the environment first; without a valid
 * override it decides from the palette, installs the event filter and asks the portal. Portal
 * answers, portal signals and palette changes then all lead back to decide, which prefers portal_
 * to the palette and emits only when scheme_ changes.
 */
#include "theme/Appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>

namespace brinquell {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// The portal wraps the value in one or two variants depending on its version.
uint unwrap(QVariant v) {
    // Peels one variant per pass. A value that is not a number ends as 0, which fromPortal reads
    // as no preference.
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    return v.toUInt();
}

}  // namespace

Appearance::Appearance(QObject* parent) : QObject(parent) {}

std::optional<ColorScheme> Appearance::fromOverride(const QByteArray& value) {
    if (value == "light") return ColorScheme::light;
    if (value == "dark") return ColorScheme::dark;
    return std::nullopt;
}

std::optional<ColorScheme> Appearance::fromPortal(uint value) {
    if (value == 1) return ColorScheme::dark;
    if (value == 2) return ColorScheme::light;
    return std::nullopt;
}

ColorScheme Appearance::fromPalette(const QPalette& palette) {
    // Lightness runs from 0 to 255: 127 is still dark, 128 is light.
    return palette.color(QPalette::Window).lightness() < 128 ? ColorScheme::dark : ColorScheme::light;
}

void Appearance::start() {
    if (auto forced = fromOverride(qgetenv("BRINQUELL_APPEARANCE"))) {
        overridden_ = true;
        scheme_ = *forced;
        // Emitted even for light, the starting value, unlike in decide. Returning here leaves
        // portal and palette unwatched, so the override holds.
        emit schemeChanged(scheme_);
        return;
    }
    // portal_ is still empty here, so the palette gives a first answer that the portal may later
    // replace.
    decide();
    if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
    readPortal();
}

void Appearance::readPortal() {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // Subscribed before the value is asked for, so a change in between is not missed. The slot is
    // found by its text at run time: its types must match portalSettingChanged.
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << kGroup << kKey;
    // Asked without waiting: the window must not hold its first frame for a portal that is slow
    // or missing.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        // Scheduled before the error check so that both ways out free the watcher; it is deleted
        // from the event loop later, so w stays valid below.
        w->deleteLater();
        QDBusPendingReply<QVariant> reply = *w;
        // After an error or the timeout of 2000 ms portal_ keeps its value.
        if (reply.isError()) return;
        portal_ = fromPortal(unwrap(reply.value()));
        decide();
    });
}

void Appearance::portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    if (group != kGroup || key != kKey) return;
    // A change to "no preference" empties portal_, and the palette decides again.
    portal_ = fromPortal(unwrap(value.variant()));
    decide();
}

bool Appearance::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance()) decide();
    return QObject::eventFilter(watched, event);
}

void Appearance::decide() {
    if (overridden_) return;
    ColorScheme next = portal_ ? *portal_ : fromPalette(QGuiApplication::palette());
    if (next == scheme_) return;
    scheme_ = next;
    emit schemeChanged(scheme_);
}

}  // namespace brinquell
