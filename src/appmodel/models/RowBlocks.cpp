#include "models/RowBlocks.h"

#include <QVariantMap>

namespace brinquell {

namespace {

// An absent value (an attachment without content, a call without output or image list) is
// told apart from an empty one.
bool present(const QVariant& v) { return v.isValid() && !v.isNull(); }

}  // namespace

void RowBlocks::setBlocks(const QVariantList& blocks) {
    if (blocks == source_) return;
    beginResetModel();
    source_ = blocks;
    rows_.clear();
    images_.clear();
    for (const QVariant& v : blocks) {
        const QVariantMap m = v.toMap();
        Block b;
        b.kind = m.value(QStringLiteral("kind")).toString();
        b.text = m.value(QStringLiteral("text")).toString();
        b.name = m.value(QStringLiteral("name")).toString();
        b.summary = m.value(QStringLiteral("summary")).toString();
        b.hasContent = present(m.value(QStringLiteral("content")));
        b.content = m.value(QStringLiteral("content")).toString();
        b.hasOutput = present(m.value(QStringLiteral("output")));
        b.output = m.value(QStringLiteral("output")).toString();
        b.isError = m.value(QStringLiteral("isError")).toBool();
        b.hasImages = present(m.value(QStringLiteral("images")));
        b.images = m.value(QStringLiteral("images")).toStringList();
        if (b.kind == QLatin1String("image")) images_ << b.name;
        if (b.kind == QLatin1String("tool")) images_ << b.images;
        rows_.push_back(std::move(b));
    }
    endResetModel();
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
