#pragma once

#include "model/CollectionRecords.h"
#include "models/RecordListModel.h"

namespace brinquell {

class CollectionStore;

// The texts Claude wrote for the active collection, newest first; empty when none is active.
class GeneratedResultsModel : public brinquell::ListModelBase {
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, KindRole, LabelRole, TextRole, CreatedAtRole, ModelRole };
    Q_ENUM(Role)

    explicit GeneratedResultsModel(QObject* parent = nullptr) : ListModelBase(parent) {}
    // Shows the active collection's results and follows them (and the choice of collection).
    explicit GeneratedResultsModel(const CollectionStore& store, QObject* parent = nullptr);

    // kind: the stored raw value; label: its German name.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return rows_.rowCount(parent); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    RecordRows<GeneratedResult> rows_{*this, [](const GeneratedResult& r) { return r.id; }};
};

}  // namespace brinquell
