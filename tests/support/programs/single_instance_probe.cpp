// single_instance_probe FOLDER
// Starts the single-application guard in FOLDER and prints its role ("primary", "handedOver",
// "unreachable", "unguarded"). A primary one then waits until another start asks for it,
// prints "activated" and ends with status 0 (status 3 when nobody asks within a minute).
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

#include "app/SingleInstance.h"

using brinquell::SingleInstance;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: single_instance_probe FOLDER\n");
        return 2;
    }
    SingleInstance guard(QString::fromLocal8Bit(argv[1]));
    const auto role = guard.start();
    const char* names[] = {"primary", "handedOver", "unreachable", "unguarded"};
    std::printf("%s\n", names[int(role)]);
    std::fflush(stdout);
    if (role != SingleInstance::Role::primary) return role == SingleInstance::Role::handedOver ? 0 : 1;
    QObject::connect(&guard, &SingleInstance::activationRequested, &app, [] {
        std::printf("activated\n");
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    QTimer::singleShot(60000, &app, [] { QCoreApplication::exit(3); });
    return app.exec();
}
