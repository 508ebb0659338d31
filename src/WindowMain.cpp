// The window program's entry, in the module that the executable loads only when no headless
// mode ran: the Qt libraries are mapped and initialised only here.
#include <QGuiApplication>
#include <QThread>
#include <QThreadPool>
#include <QtQml/qqmlextensionplugin.h>

#include <unistd.h>

#include <algorithm>
#include <exception>

#include "DesktopChooser.h"
#include "WindowProgram.h"
#include "app/SingleInstance.h"
#include "headless/StartMessages.h"
#include "platform/AppPaths.h"
#include "platform/BackgroundService.h"
#include "platform/SettingsMigration.h"
#include "stores/ArchiveServices.h"
#include "stores/OwnFileWriter.h"
#include "theme/BrandFonts.h"

Q_IMPORT_QML_PLUGIN(BrinquellPlugin)

namespace {

// Where no session bus is named, the bus libraries try the standard socket and, on an X
// display, start a bus of their own ("dbus-launch --autolaunch" and its dbus-daemon), which
// live on after the window until the display goes. The window names the standard socket
// itself, so that a missing bus stays missing and nothing is started.
void keepFromStartingASessionBus() {
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) return;
    QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.startsWith('/')) runtime = "/run/user/" + QByteArray::number(::getuid());
    const QByteArray socket = runtime + "/bus";
    // A D-Bus address escapes every byte outside its small set of plain characters.
    QByteArray address = "unix:path=";
    for (char c : socket) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '/' || c == '.' || c == '*';
        if (plain) address += c;
        else address += '%' + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int brinquell_window_main(int argc, char* argv[]) {
    const bool portalTheme = brinquell::DesktopChooser::prefer();
    keepFromStartingASessionBus();
    QGuiApplication app(argc, argv);
    brinquell::DesktopChooser::forgetRequest();
    QGuiApplication::setOrganizationName(QStringLiteral("Brinquell"));
    QGuiApplication::setApplicationName(QStringLiteral("Brinquell"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.brinquell.Brinquell"));
    // The one pool of the window's background work: a reload may sit in the archive lock's wait,
    // which must not hold up searches and saves on a machine with two processors.
    QThreadPool::globalInstance()->setMaxThreadCount(std::max(4, QThread::idealThreadCount()));

    // One window program per data folder: a second start brings the running window forward.
    brinquell::SingleInstance guard;
    switch (guard.start()) {
    case brinquell::SingleInstance::Role::handedOver:
        brinquell::StartMessages::print(brinquell::StartMessages::handedOver(brinquell::AppPaths::support()));
        return 0;
    case brinquell::SingleInstance::Role::unreachable:
        brinquell::StartMessages::print(brinquell::StartMessages::notAnswering(brinquell::AppPaths::support()));
        return 1;
    case brinquell::SingleInstance::Role::primary:
    case brinquell::SingleInstance::Role::unguarded:
        break;
    }

    brinquell::BrandFonts::registerFonts();
    brinquell::SettingsMigration::run();

    // What lives as long as the process: the archive lock and the raw-backup loop. Made before
    // the stores that use it, stopped first when the window closes.
    brinquell::ArchiveServices archive;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [&archive] { archive.stop(); });

    // The login agent follows the setting; systemctl may be slow, so it runs off the main
    // thread, and its error text is dropped (the settings window shows the agent's state).
    QThreadPool::globalInstance()->start([] {
        try {
            brinquell::BackgroundService::apply(brinquell::BackgroundService::isWanted());
        } catch (const std::exception&) {
            // Nothing may leave the pool's thread; the next start tries again.
        }
    });

    int status = 0;
    {
        brinquell::WindowProgram program(true, &archive, brinquell::DesktopChooser::available(portalTheme), &guard);
        QObject::connect(&guard, &brinquell::SingleInstance::activationRequested, &program,
                         &brinquell::WindowProgram::activate);
        if (!program.load()) return 1;
        status = app.exec();
    }
    // Every change made before closing reaches its file, and every job the window left on its
    // pool (values let go of, memory handed back, a search's last answer) ends before the program.
    brinquell::ownFileWriter().waitForDone();
    QThreadPool::globalInstance()->waitForDone();
    return status;
}
