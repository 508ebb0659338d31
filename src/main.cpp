// The entry: the headless and diagnostic modes run before any Qt object exists, so they need
// no display; everything else starts the window program.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QThread>
#include <QThreadPool>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <string>
#include <vector>

#include "headless/HeadlessEntry.h"
#include "stores/ArchiveServices.h"
#include "stores/OwnFileWriter.h"

Q_IMPORT_QML_PLUGIN(BrinquellPlugin)

int main(int argc, char* argv[]) {
    std::vector<std::string> args(argv, argv + argc);
    if (auto status = brinquell::HeadlessEntry::run(args)) return *status;

    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Brinquell"));
    QGuiApplication::setApplicationName(QStringLiteral("Brinquell"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.brinquell.Brinquell"));
    // The one pool of the window's background work: a reload may sit in the archive lock's wait,
    // which must not hold up searches and saves on a machine with two processors.
    QThreadPool::globalInstance()->setMaxThreadCount(std::max(4, QThread::idealThreadCount()));

    // What lives as long as the process: the archive lock and the raw-backup loop. Made before
    // the stores that use it, stopped first when the window closes.
    brinquell::ArchiveServices archive;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [&archive] { archive.stop(); });

    int status = 0;
    {
        QQmlApplicationEngine engine;
        QObject::connect(
            &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
            [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
        engine.load(QUrl(QStringLiteral("qrc:/Brinquell/qml/Main.qml")));
        status = app.exec();
    }
    // Every change made before closing reaches its file.
    brinquell::ownFileWriter().waitForDone();
    return status;
}
