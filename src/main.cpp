// The entry: the headless and diagnostic modes run before any Qt object exists, so they need
// no display; everything else starts the window program.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <string>
#include <vector>

#include "headless/HeadlessEntry.h"

Q_IMPORT_QML_PLUGIN(BrinquellPlugin)

int main(int argc, char* argv[]) {
    std::vector<std::string> args(argv, argv + argc);
    if (auto status = brinquell::HeadlessEntry::run(args)) return *status;

    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Brinquell"));
    QGuiApplication::setApplicationName(QStringLiteral("Brinquell"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.brinquell.Brinquell"));

    QQmlApplicationEngine engine;
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Brinquell/qml/Main.qml")));
    return app.exec();
}
