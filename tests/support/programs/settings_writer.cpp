// settings_writer FILE OWN OTHER COUNT
// Writes the keys OWN0 … OWN<COUNT-1> (value = index) into the settings file FILE one by one,
// reading the other process's keys OTHER<i> between the writes, then waits (at most 30 s) until
// it sees OTHER<COUNT-1>. Prints "seen <largest OTHER index seen while writing> <final ok 0|1>".
// Exit status 0 when every write reported success.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/SettingsFile.h"

using brinquell::SettingsFile;

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: settings_writer FILE OWN OTHER COUNT\n");
        return 2;
    }
    SettingsFile settings(argv[1]);
    const std::string own = argv[2];
    const std::string other = argv[3];
    const int count = std::atoi(argv[4]);
    int failures = 0;
    long seenWhileWriting = -1;
    int probe = 0;
    for (int i = 0; i < count; ++i) {
        if (!settings.setNumber(own + std::to_string(i), i)) ++failures;
        // Follow the other writer's progress through ordinary reads.
        while (probe < count && settings.number(other + std::to_string(probe))) {
            seenWhileWriting = probe;
            ++probe;
        }
    }
    bool finalSeen = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        auto value = settings.number(other + std::to_string(count - 1));
        if (value && *value == count - 1) {
            finalSeen = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::printf("seen %ld %d\n", seenWhileWriting, finalSeen ? 1 : 0);
    return failures == 0 ? 0 : 1;
}
