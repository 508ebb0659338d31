/*
 * Keeps the list of collections and the active id in one state and sends each edit through
 * change(), which runs a CollectionEditing operation on it, signals what differs and queues a
 * save. The save works on its own copy of the list in the own-file writer and reports back through
 * saved(), which updates lastError and feeds the error queue. The active id takes a second path:
 * setActiveId() writes it to the settings, not to the file. At construction the list is loaded
 * first, because the start id is chosen from it.
 */
#include "stores/CollectionStore.h"

#include "stores/ErrorQueue.h"
#include "stores/OwnFileWriter.h"
#include "stores/Settings.h"

namespace brinquell {

namespace {

std::string toStd(const QString& s) { return s.toStdString(); }
QString toQ(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

CollectionStore::CollectionStore(std::filesystem::path file, Settings& settings, ErrorQueue& errors, QObject* parent)
    : QObject(parent), file_(std::make_shared<OwnListFile>(std::move(file))), settings_(settings), errors_(errors) {
    setCollections(CollectionEditing::load(*file_));
    movedAside_ = file_->movedAside();
    if (movedAside_) errors_.report(setAsideMessage(file_->path(), *movedAside_));
    std::optional<std::string> stored;
    // An empty setting counts as no stored choice, so startActiveId gets nullopt and not an empty
    // id.
    if (const QString id = settings_.activeCollection(); !id.isEmpty()) stored = id.toStdString();
    setActiveId(CollectionEditing::startActiveId(state_.collections, stored));
}

CollectionStore::~CollectionStore() {
    // A queued save reports back to this store.
    ownFileWriter().waitForDone();
}

void CollectionStore::setActiveId(std::optional<std::string> id) {
    if (id) {
        // One id can be spelled in several ways; the canonical form keeps the comparison below
        // from seeing a change where there is none. Text that yields no canonical form is kept as
        // it is.
        if (auto canonical = canonicalUUID(*id)) id = canonical;
    }
    const bool changed = id != state_.activeId;
    state_.activeId = std::move(id);
    // Written at every assignment; Settings writes through the same writer as the saves, in order.
    settings_.setActiveCollection(state_.activeId ? toQ(*state_.activeId) : QString());
    // The state is already updated here, so a slot that reads activeId() or active() gets the new
    // values.
    if (changed) {
        emit activeIdChanged();
        emit activeChanged();
    }
}

// Neither saves nor checks the active id against the new list. activeChanged is sent too, because
// active() looks up its collection in this list.
void CollectionStore::setCollections(std::vector<ChatCollection> collections) {
    if (collections == state_.collections) return;
    state_.collections = std::move(collections);
    emit collectionsChanged();
    emit activeChanged();
}

// `op` edits the state in place and returns whether there is something to save. On false nothing
// is signalled, saved or rolled back, so `op` must then have left the state as it was. On true the
// list is saved even when it equals the old one.
template <typename Op>
void CollectionStore::change(Op op) {
    const auto before = state_;
    if (!op(state_)) return;
    const bool listChanged = state_.collections != before.collections;
    if (state_.activeId != before.activeId) {
        // The operation moved the active collection: an assignment, with its setting.
        auto moved = state_.activeId;
        // The old id is put back so that setActiveId() can see the difference. If an operation
        // moved the active id from A to B, the state returns to A and setActiveId(B) then signals;
        // with B left in place it would find nothing changed. Slots of collectionsChanged
        // therefore still see A.
        state_.activeId = before.activeId;
        if (listChanged) emit collectionsChanged();
        setActiveId(std::move(moved));
        if (listChanged) emit activeChanged();
    } else if (listChanged) {
        emit collectionsChanged();
        emit activeChanged();
    }
    save();
}

void CollectionStore::save() {
    // The task takes a copy of the list, so later edits on the main thread cannot alter what is
    // being written.
    ownFileWriter().post([this, file = file_, collections = state_.collections] {
        const bool ok = CollectionEditing::save(*file, collections);
        // Queued, so that saved() runs in this object's thread and lastError and the error queue
        // are not touched from the writer.
        QMetaObject::invokeMethod(this, [this, ok] { saved(ok); }, Qt::QueuedConnection);
    });
}

void CollectionStore::saved(bool ok) {
    // Saves land in the order they were made: the last one says how the file stands.
    QString error = ok ? QString() : tr("Die Sammlungen ließen sich nicht in „%1“ speichern.")
                                         .arg(QString::fromStdString(file_->path().string()));
    setLastError(error);
    // After a successful save the text is empty: it clears lastError, and the queue ignores it. An
    // alert from an earlier failure stays until dismissed.
    errors_.report(error);
}

void CollectionStore::setLastError(const QString& error) {
    if (error == lastError_) return;
    lastError_ = error;
    emit lastErrorChanged();
}

QString CollectionStore::create(const QString& name) {
    std::string id;
    change([&](auto& s) {
        // change() runs the operation before it returns, so `id` is filled when it is converted
        // below.
        id = CollectionEditing::create(s, toStd(name)).id;
        return true;
    });
    return toQ(id);
}

void CollectionStore::rename(const QString& id, const QString& name) {
    change([&](auto& s) { return CollectionEditing::rename(s, toStd(id), toStd(name)); });
}

void CollectionStore::deleteCollection(const QString& id) {
    change([&](auto& s) {
        CollectionEditing::deleteCollection(s, toStd(id));
        return true;
    });
}

bool CollectionStore::contains(const QString& conversationId) const {
    return CollectionEditing::contains(state_, toStd(conversationId));
}

bool CollectionStore::containsMessage(const QString& messageId, const QString& conversationId) const {
    return CollectionEditing::contains(state_, toStd(messageId), toStd(conversationId));
}

void CollectionStore::add(const QString& conversationId) {
    change([&](auto& s) {
        CollectionEditing::add(s, toStd(conversationId));
        return true;
    });
}

void CollectionStore::remove(const QString& conversationId) {
    change([&](auto& s) { return CollectionEditing::remove(s, toStd(conversationId)); });
}

void CollectionStore::toggleWhole(const QString& conversationId) {
    // Both branches go through change(), so either way one edit leads to at most one save.
    if (contains(conversationId)) remove(conversationId);
    else add(conversationId);
}

int CollectionStore::activeItemCount() const {
    const auto* collection = active();
    return collection ? int(collection->items.size()) : 0;
}

void CollectionStore::toggle(const QString& messageId, const QString& conversationId) {
    change([&](auto& s) {
        CollectionEditing::toggle(s, toStd(messageId), toStd(conversationId));
        return true;
    });
}

void CollectionStore::moveItems(const QList<int>& offsets, int destination) {
    std::vector<std::size_t> list;
    for (int o : offsets) {
        // A negative number cast to size_t would become a huge offset, so such entries are
        // dropped, and a negative destination becomes 0. Offsets {-1, 2} with destination -3
        // arrive as {2} and 0. Upper bounds are not checked here.
        if (o >= 0) list.push_back(static_cast<std::size_t>(o));
    }
    change([&](auto& s) {
        return CollectionEditing::moveItems(s, list, static_cast<std::size_t>(std::max(destination, 0)));
    });
}

void CollectionStore::removeItem(const QString& itemId) {
    change([&](auto& s) { return CollectionEditing::removeItem(s, toStd(itemId)); });
}

void CollectionStore::setGoal(const QString& goal) {
    change([&](auto& s) { return CollectionEditing::setGoal(s, toStd(goal)); });
}

void CollectionStore::addResult(const GeneratedResult& result, const QString& collectionId) {
    change([&](auto& s) { return CollectionEditing::addResult(s, result, toStd(collectionId)); });
}

void CollectionStore::deleteResult(const QString& resultId) {
    change([&](auto& s) { return CollectionEditing::deleteResult(s, toStd(resultId)); });
}

QString CollectionStore::activeIdText() const { return state_.activeId ? toQ(*state_.activeId) : QString(); }

void CollectionStore::setActiveIdText(const QString& id) {
    // Empty text stands for no active collection, matching what activeIdText() returns, so the
    // property can be read and written back unchanged.
    if (id.isEmpty()) setActiveId(std::nullopt);
    else setActiveId(toStd(id));
}

QString CollectionStore::activeName() const {
    const auto* c = active();
    return c ? toQ(c->name) : QString();
}

QString CollectionStore::activeGoal() const {
    const auto* c = active();
    return c ? toQ(c->goal) : QString();
}

}  // namespace brinquell
