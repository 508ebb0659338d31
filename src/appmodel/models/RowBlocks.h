#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QVariantList>

#include <vector>

namespace brinquell {

// The blocks of one transcript row (the "blocks" role: a prompt's blocks, or an activity row's
// thinking and tool blocks) as a typed list for a row view's repeater, and the image names the
// row shows: the image blocks' names and the tool calls' images, in block order. A row view
// holds one and hands it the role's value; a new value updates the list in place.
class RowBlocks : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QVariantList blocks READ blocks WRITE setBlocks NOTIFY blocksChanged FINAL)
    Q_PROPERTY(QStringList images READ images NOTIFY blocksChanged FINAL)
    Q_PROPERTY(int imageCount READ imageCount NOTIFY blocksChanged FINAL)

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        TextRole,
        NameRole,
        ContentRole,
        HasContentRole,
        SummaryRole,
        OutputRole,
        HasOutputRole,
        IsErrorRole,
        ImagesRole,
        HasImagesRole,
        ImageCountRole,
    };

    using QAbstractListModel::QAbstractListModel;

    QVariantList blocks() const { return source_; }
    void setBlocks(const QVariantList& blocks);
    QStringList images() const { return images_; }
    int imageCount() const { return static_cast<int>(images_.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void blocksChanged();

private:
    struct Block {
        QString kind, text, name, content, summary, output;
        bool hasContent = false, hasOutput = false, isError = false, hasImages = false;
        QStringList images;
    };
    QVariantList source_;
    std::vector<Block> rows_;
    QStringList images_;
};

}  // namespace brinquell
