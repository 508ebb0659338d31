#include "DesktopChooser.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QLibraryInfo>

namespace brinquell::DesktopChooser {

namespace {

const QByteArray kVariable = QByteArrayLiteral("QT_QPA_PLATFORMTHEME");
const QByteArray kTheme = QByteArrayLiteral("xdgdesktopportal");
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");

bool requested = false;

bool themeInstalled() {
    return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                             QStringLiteral("/platformthemes/libqxdgdesktopportal.so"));
}

}  // namespace

bool prefer() {
    if (qEnvironmentVariableIsSet(kVariable.constData()))
        return qgetenv(kVariable.constData()) == kTheme && themeInstalled();
    if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") || !themeInstalled()) return false;
    qputenv(kVariable.constData(), kTheme);
    requested = true;
    return true;
}

void forgetRequest() {
    if (requested) qunsetenv(kVariable.constData());
    requested = false;
}

bool available(bool portalTheme) {
    if (!portalTheme) return false;
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    // The portal usually starts on first use: a name the bus can start counts as well.
    if (bus.interface()->isServiceRegistered(kPortal)) return true;
    return bus.interface()->activatableServiceNames().value().contains(kPortal);
}

}  // namespace brinquell::DesktopChooser
