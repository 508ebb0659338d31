/*
 * Builds viewer items, each with a new random id.
 */
#include "images/ImageViewerItem.h"

#include <algorithm>

namespace brinquell {

ImageViewerItem ImageViewerItem::make(QStringList names, int index) {
    ImageViewerItem item;
    item.id = QUuid::createUuid();
    // The size is read before names is moved from; an empty list would give clamp an upper bound
    // of -1, below its lower one.
    item.index = names.isEmpty() ? 0 : std::clamp(index, 0, int(names.size()) - 1);
    item.names = std::move(names);
    return item;
}

}  // namespace brinquell
