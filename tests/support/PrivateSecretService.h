#pragma once

// A session bus of the test's own, started by dbus-daemon with no services to start on demand,
// and on it the stand-in Secret Service of support/programs/fake_secret_service, which behaves
// as the test says. While the object lives the environment names that bus. The program under
// test must not end when the bus goes away with the object (the secret store sees to that).

#include <QProcess>
#include <QString>

#include <sys/prctl.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "FakeClaude.h"

namespace brinquell::test {

class PrivateSecretService {
public:
    // Starts the bus and the service in `folder`; ready() tells whether both came up.
    explicit PrivateSecretService(const std::filesystem::path& folder)
        : behaviour_(folder / "secret-service-behaviour"), address_("unix:path=" + (folder / "bus").string()) {
        std::filesystem::create_directories(folder);
        const auto config = folder / "bus.conf";
        std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                 "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig><type>session</type><listen>"
                              << address_
                              << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                 "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                                 "<allow own=\"*\"/></policy></busconfig>\n";
        behave("error org.freedesktop.DBus.Error.Failed");
        // Both end with the test program, also when it is killed.
        for (QProcess* process : {&bus_, &service_}) {
            process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);  // their complaints in the test's log
        }
        bus_.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--config-file=") + QString::fromStdString(config.string()), QStringLiteral("--nofork"),
                     QStringLiteral("--print-address=1")});
        if (!waitForLine(bus_)) return;
        env_.set("DBUS_SESSION_BUS_ADDRESS", address_);
        service_.setProgram(QStringLiteral(BRINQUELL_SUPPORT_BIN_DIR "/fake_secret_service"));
        service_.setArguments({QString::fromStdString(behaviour_.string())});
        service_.start();
        ready_ = waitForLine(service_);
    }

    ~PrivateSecretService() {
        for (QProcess* process : {&service_, &bus_}) {
            process->kill();
            process->waitForFinished();
        }
    }

    bool ready() const { return ready_; }

    // The service's answer to every call from now on: "error <D-Bus error name>", "dismiss" (a
    // locked keyring whose prompt the user dismisses), "create-dismiss" (no keyring yet, and the
    // prompt that makes one dismissed), "create-none" (that prompt ends without a keyring) or
    // "create-hold" (that prompt stays open until the behaviour changes, then ends dismissed);
    // see fake_secret_service.cpp.
    void behave(const std::string& line) { std::ofstream(behaviour_) << line << "\n"; }

    // The prompts shown so far.
    int prompts() const {
        std::ifstream in(behaviour_.string() + ".prompts");
        int count = 0;
        for (std::string line; std::getline(in, line);) ++count;
        return count;
    }

private:
    static bool waitForLine(QProcess& process) {
        while (!process.canReadLine())
            if (!process.waitForReadyRead(30000)) return false;
        return true;
    }

    std::filesystem::path behaviour_;
    std::string address_;
    QProcess bus_;
    QProcess service_;
    ScopedEnv env_;
    bool ready_ = false;
};

}  // namespace brinquell::test
