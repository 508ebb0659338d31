#include "DesktopChooser.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QLibraryInfo>

namespace brinquell::DesktopChooser {

namespace {

const QByteArray kTheme = QByteArrayLiteral("xdgdesktopportal");
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");

bool themeInstalled() {
    return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                             QStringLiteral("/platformthemes/libqxdgdesktopportal.so"));
}

}  // namespace

void prefer() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORMTHEME")) return;
    if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") || !themeInstalled()) return;
    qputenv("QT_QPA_PLATFORMTHEME", kTheme);
}

bool available() {
    if (qgetenv("QT_QPA_PLATFORMTHEME") != kTheme || !themeInstalled()) return false;
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    // The portal usually starts on first use: a name the bus can start counts as well.
    if (bus.interface()->isServiceRegistered(kPortal)) return true;
    return bus.interface()->activatableServiceNames().value().contains(kPortal);
}

}  // namespace brinquell::DesktopChooser
