#pragma once

#include "stores/WorkQueue.h"

namespace brinquell {

// The one serial writer of the program's own files (collections, favourites, results, settings):
// every save runs off the main thread, in the order the changes were made. The window waits for
// it before the process ends, so no change made before quitting is lost.
WorkQueue& ownFileWriter();

}  // namespace brinquell
