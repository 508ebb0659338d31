#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <string_view>
#include <optional>
#include <vector>

#include "model/CollectionEditing.h"
#include "model/OwnListFile.h"
#include "platform/SettingsKeys.h"

namespace brinquell {

class ErrorQueue;
class Settings;

// The user's collections in "collections.json" and the active one, remembered in the setting
// "activeCollection" through Settings. Every change is saved at once, off the main thread
// through the own-file writer; a save that fails keeps the change in memory, sets lastError and
// reports to the error queue, as does a damaged file moved aside at start. The work is CollectionEditing's; this
// object holds the state, notifies and saves. It assumes it is the only writer of the file
// (one window process). Views list the collections, the active one's items and its results
// through CollectionsModel, CollectionItemsModel and GeneratedResultsModel.
class CollectionStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString activeId READ activeIdText WRITE setActiveIdText NOTIFY activeIdChanged)
    Q_PROPERTY(QString activeName READ activeName NOTIFY activeChanged)
    Q_PROPERTY(QString activeGoal READ activeGoal NOTIFY activeChanged)
    Q_PROPERTY(int activeItemCount READ activeItemCount NOTIFY activeChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)

public:
    static constexpr std::string_view kSettingKey = settings::activeCollection;

    // Reads `file` (usually "collections.json" in the data directory) and the setting.
    CollectionStore(std::filesystem::path file, Settings& settings, ErrorQueue& errors, QObject* parent = nullptr);
    // Waits for this store's saves still queued.
    ~CollectionStore() override;

    const std::vector<ChatCollection>& collections() const { return state_.collections; }
    const std::optional<std::string>& activeId() const { return state_.activeId; }
    const ChatCollection* active() const { return CollectionEditing::active(state_); }
    // Every assignment writes the setting; observers hear of it only when the id changed.
    void setActiveId(std::optional<std::string> id);

    // The list as a whole (as the load at start does); observers hear of it only when it differs.
    void setCollections(std::vector<ChatCollection> collections);

    Q_INVOKABLE QString create(const QString& name);
    Q_INVOKABLE void rename(const QString& id, const QString& name);
    Q_INVOKABLE void deleteCollection(const QString& id);
    Q_INVOKABLE bool contains(const QString& conversationId) const;
    Q_INVOKABLE bool containsMessage(const QString& messageId, const QString& conversationId) const;
    Q_INVOKABLE void add(const QString& conversationId);
    Q_INVOKABLE void remove(const QString& conversationId);
    // Removes the conversation when the active collection holds it whole, else adds it whole.
    Q_INVOKABLE void toggleWhole(const QString& conversationId);
    Q_INVOKABLE void toggle(const QString& messageId, const QString& conversationId);
    Q_INVOKABLE void moveItems(const QList<int>& offsets, int destination);
    Q_INVOKABLE void removeItem(const QString& itemId);
    Q_INVOKABLE void setGoal(const QString& goal);
    void addResult(const GeneratedResult& result, const QString& collectionId);
    Q_INVOKABLE void deleteResult(const QString& resultId);

    // Where a damaged "collections.json" was moved at start, when it was.
    std::optional<std::filesystem::path> movedAside() const { return movedAside_; }
    // Why the last save of the file failed; empty once a save has worked again.
    QString lastError() const { return lastError_; }

    QString activeIdText() const;
    void setActiveIdText(const QString& id);
    // Empty texts when no collection is active.
    QString activeName() const;
    QString activeGoal() const;
    // The active collection's items, whole and partial; 0 without an active collection.
    int activeItemCount() const;

signals:
    void collectionsChanged();
    void activeIdChanged();
    void activeChanged();
    void lastErrorChanged();

private:
    // Runs an operation; when it reached a change: notifies (when something differs), writes
    // the setting when the active id moved, and saves.
    template <typename Op>
    void change(Op op);
    void save();
    void saved(bool ok);
    void setLastError(const QString& error);

    std::shared_ptr<OwnListFile> file_;  // touched by the writer only, once loaded
    std::optional<std::filesystem::path> movedAside_;
    Settings& settings_;
    ErrorQueue& errors_;
    CollectionEditing::State state_;
    QString lastError_;
};

}  // namespace brinquell
