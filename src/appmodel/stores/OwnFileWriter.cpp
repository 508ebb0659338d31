#include "stores/OwnFileWriter.h"

namespace brinquell {

WorkQueue& ownFileWriter() {
    // Never destroyed: saves may still be queued while static objects go away.
    static WorkQueue* writer = new WorkQueue(WorkQueue::Order::serial);
    return *writer;
}

}  // namespace brinquell
