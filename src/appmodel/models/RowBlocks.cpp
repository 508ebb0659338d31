#include "models/RowBlocks.h"

#include <QVariantMap>

#include <algorithm>

namespace brinquell {

namespace {

// An absent value (an attachment without content, a call without output or image list) is
// told apart from an empty one.
bool present(const QVariant& v) { return v.isValid() && !v.isNull(); }

}  // namespace

void RowBlocks::setBlocks(const QVariantList& blocks) {
    if (blocks == source_) return;
    std::vector<Block> fresh;
    QStringList images;
    fresh.reserve(static_cast<std::size_t>(blocks.size()));
    for (const QVariant& v : blocks) {
        const QVariantMap m = v.toMap();
        Block b;
        b.kind = m.value(QStringLiteral("kind")).toString();
        b.text = m.value(QStringLiteral("text")).toString();
        b.name = m.value(QStringLiteral("name")).toString();
        b.summary = m.value(QStringLiteral("summary")).toString();
        b.hasContent = present(m.value(QStringLiteral("content")));
        b.content = m.value(QStringLiteral("content")).toString();
        // A transcript's blocks say whether a call has output and leave the output itself out.
        const auto hasOutput = m.constFind(QStringLiteral("hasOutput"));
        b.hasOutput = hasOutput != m.constEnd() ? hasOutput->toBool() : present(m.value(QStringLiteral("output")));
        b.output = m.value(QStringLiteral("output")).toString();
        b.isError = m.value(QStringLiteral("isError")).toBool();
        b.hasImages = present(m.value(QStringLiteral("images")));
        b.images = m.value(QStringLiteral("images")).toStringList();
        if (b.kind == QLatin1String("image")) images << b.name;
        if (b.kind == QLatin1String("tool")) images << b.images;
        fresh.push_back(std::move(b));
    }
    source_ = blocks;
    images_ = std::move(images);
    // The rows both lists have, up to the first whose kind differs, change in place, so that a
    // reused row view rebinds its block views instead of making them again; from there on rows
    // are removed and added. (A view chooses a block's delegate by its kind once, when it makes
    // it: a block whose kind changed in place would stay shown as what it was.)
    std::size_t kept = std::min(rows_.size(), fresh.size());
    for (std::size_t i = 0; i < kept; ++i)
        if (rows_[i].kind != fresh[i].kind) {
            kept = i;
            break;
        }
    if (kept < rows_.size()) {
        beginRemoveRows({}, static_cast<int>(kept), static_cast<int>(rows_.size()) - 1);
        rows_.resize(kept);
        endRemoveRows();
    }
    for (std::size_t i = 0; i < kept; ++i) rows_[i] = std::move(fresh[i]);
    if (kept > 0) emit dataChanged(index(0), index(static_cast<int>(kept) - 1));
    if (fresh.size() > kept) {
        beginInsertRows({}, static_cast<int>(kept), static_cast<int>(fresh.size()) - 1);
        for (std::size_t i = kept; i < fresh.size(); ++i) rows_.push_back(std::move(fresh[i]));
        endInsertRows();
    }
    emit blocksChanged();
}

int RowBlocks::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant RowBlocks::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Block& b = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case KindRole: return b.kind;
        case TextRole: return b.text;
        case NameRole: return b.name;
        case ContentRole: return b.content;
        case HasContentRole: return b.hasContent;
        case SummaryRole: return b.summary;
        case OutputRole: return b.output;
        case HasOutputRole: return b.hasOutput;
        case IsErrorRole: return b.isError;
        case ImagesRole: return b.images;
        case HasImagesRole: return b.hasImages;
        case ImageCountRole: return static_cast<int>(b.images.size());
        default: return {};
    }
}

QHash<int, QByteArray> RowBlocks::roleNames() const {
    return {
        {KindRole, "kind"},         {TextRole, "text"},       {NameRole, "name"},
        {ContentRole, "content"},   {HasContentRole, "hasContent"},
        {SummaryRole, "summary"},   {OutputRole, "output"},   {HasOutputRole, "hasOutput"},
        {IsErrorRole, "isError"},   {ImagesRole, "images"},   {HasImagesRole, "hasImages"}, {ImageCountRole, "imageCount"},
    };
}

}  // namespace brinquell
