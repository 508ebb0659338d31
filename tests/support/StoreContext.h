#pragma once

#include <QCoreApplication>

#include "platform/SettingsFile.h"
#include "stores/ErrorQueue.h"
#include "stores/OwnFileWriter.h"
#include "stores/Settings.h"

namespace brinquell::test {

// What every window-side store is built over: the error queue and the settings of the
// standard settings file (isolated by the test environment).
struct StoreContext {
    ErrorQueue errors;
    Settings settings{SettingsFile::standard(), errors};
};

// Lets every queued save and settings write land, and their reports reach the main thread.
inline void settleWrites() {
    ownFileWriter().waitForDone();
    QCoreApplication::processEvents();
}

}  // namespace brinquell::test
