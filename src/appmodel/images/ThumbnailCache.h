#pragma once

#include <QFuture>
#include <QImage>
#include <QString>

#include <cstddef>
#include <filesystem>
#include <memory>

namespace brinquell {

class WorkQueue;

// The in-memory thumbnails of the stored session images, keyed "<name>@<maxPixel>". Files are
// read and decoded on a worker thread, only at the size asked for, with the orientation the
// file records applied. At most 400 entries and a byte budget are kept (the least recently
// used go first). Only stored image names (the store's digest form) are read.
class ThumbnailCache {
public:
    static constexpr std::size_t kMaxEntries = 400;
    static constexpr std::size_t kDefaultByteBudget = 128u * 1024u * 1024u;

    // The one cache over ImageStore::directory(), made on first use.
    static ThumbnailCache& shared();

    explicit ThumbnailCache(std::filesystem::path directory, std::size_t maxEntries = kMaxEntries,
                            std::size_t byteBudget = kDefaultByteBudget);
    ~ThumbnailCache();
    ThumbnailCache(const ThumbnailCache&) = delete;
    ThumbnailCache& operator=(const ThumbnailCache&) = delete;

    // Looks into the cache only; a null image when the key is not there.
    QImage cached(const QString& name, int maxPixel) const;

    // The cached image, or one newly decoded from the file and then cached; a null image when
    // the name is not a stored image name, the file is missing or holds no readable image
    // (nothing is cached then, so a later request tries again).
    QFuture<QImage> load(const QString& name, int maxPixel);

    // Decodes a file at most `maxPixel` pixels on its longer side (0: at its own size), upright.
    // Blocking.
    static QImage decode(const std::filesystem::path& file, int maxPixel);

    std::size_t count() const;
    std::size_t bytes() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;          // shared with the running decodes
    std::unique_ptr<WorkQueue> work_;     // destroyed first: waits for the running decodes
};

}  // namespace brinquell
