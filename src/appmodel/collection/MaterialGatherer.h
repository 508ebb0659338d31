#pragma once

#include <QObject>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/CollectionRecords.h"
#include "stores/WorkQueue.h"

namespace brinquell {

class LibraryStore;

// The material of a collection: one transcript text per item whose conversation is loaded, in
// the order of the items, and its size in user-perceived characters.
struct Material {
    std::vector<std::string> texts;
    std::size_t characters = 0;
};

// Builds a collection's material without stalling the main thread. The library's conversations
// live on the main thread and may be replaced there at any time, so the conversations the items
// need are copied there in short slices between events (a single session can be hundreds of
// megabytes); formatting and counting then run on the thread pool. A newer gather() replaces
// an older one: only the newest result is delivered, always on the main thread.
class MaterialGatherer : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(Material)>;

    explicit MaterialGatherer(const LibraryStore& library, QObject* parent = nullptr);
    ~MaterialGatherer() override;

    void gather(std::vector<CollectionItem> items, Done done);
    // Drops the gather in progress: its result is never delivered.
    void cancel();
    bool isBusy() const { return copy_ != nullptr || formatting_; }

    // Tests only: blocks until formatting jobs posted so far have ended.
    void waitForFormattingForTesting() { work_.waitForDone(); }

private:
    struct Copy;
    void copySlice(quint64 generation);
    void format(std::shared_ptr<Copy> copy, quint64 generation);

    const LibraryStore& library_;
    quint64 generation_ = 0;
    std::shared_ptr<Copy> copy_;   // the copy under way on the main thread
    bool formatting_ = false;
    WorkQueue work_;
};

}  // namespace brinquell
