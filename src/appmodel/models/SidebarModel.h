#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "markdown/StyledText.h"
#include "model/ChatRecords.h"
#include "model/SearchHit.h"
#include "models/RecordListModel.h"
#include "models/SidebarListing.h"

namespace brinquell {

class AppState;
class CollectionStore;
class LibraryStore;

// One row of the sidebar's list. The row's data is shared and never changed, so that the diff's
// moves over a long list swap pointers instead of strings.
struct SidebarRow {
    struct Data {
        SidebarListing::Row listing;
        bool inCollection = false;  // the active collection holds an item of this conversation
        std::string query;          // the search text the snippet is marked with
        bool operator==(const Data&) const = default;
    };
    std::shared_ptr<const Data> data;

    const SidebarListing::Row& listing() const { return data->listing; }
    bool operator==(const SidebarRow& other) const { return data == other.data || *data == *other.data; }
};

// The sidebar's conversation list: date sections, or one section of hits ranked by their count
// while the search text has terms. Follows the library through the id-keyed diff, so a growing
// live session moves its row instead of resetting the list, and the view keeps its place.
// The view tells it which conversation is selected.
class SidebarModel : public RecordListModel<SidebarRow> {
    Q_OBJECT
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY selectedIdChanged)
    Q_PROPERTY(bool ranked READ ranked NOTIFY listingChanged)
    Q_PROPERTY(QString emptySectionTitle READ emptySectionTitle NOTIFY listingChanged)
    Q_PROPERTY(bool overlayVisible READ overlayVisible NOTIFY listingChanged)
    Q_PROPERTY(bool overlayBusy READ overlayBusy NOTIFY listingChanged)
    Q_PROPERTY(QString overlayText READ overlayText NOTIFY listingChanged)
    Q_PROPERTY(int chatCount READ chatCount NOTIFY listingChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        SourceRole,        // "claudeCode" or "claudeAI"
        ProjectRole,       // empty when none
        ProjectLineRole,   // the project under the title: Claude Code rows without a hit
        IsAutomatedRole,
        IsArchivedRole,
        InCollectionRole,
        HasHitRole,
        SnippetRole,       // rich text with the terms marked (bold on the selected row)
        HitLineRole,       // "3 Treffer · 14:02 · project"
        SectionRole,
        IsSelectedRole,
        UpdatedAtRole,
    };
    Q_ENUM(Role)

    // Everything the list is worked out from.
    struct Input {
        std::vector<ConversationSummary> summaries;  // all, for the footer's count
        std::vector<ConversationSummary> visible;    // newest first
        SearchHits hits;
        std::string query;
        bool isSearching = false;
        bool isLoading = false;
        bool showAutomated = true;
        std::set<std::string> collected;  // conversation ids in the active collection
    };

    explicit SidebarModel(QObject* parent = nullptr);
    // Follows the stores while they exist.
    SidebarModel(const LibraryStore& library, CollectionStore& collections, QObject* parent = nullptr);

    // Applies a new state at once. `now` decides the date sections.
    void apply(const Input& input, const QDateTime& now, const QLocale& locale = QLocale());
    // Works the stores' state in now, instead of on the next turn of the event loop.
    void refresh();

    void setRichTextStyle(const RichTextStyle& style);

    // The selected conversation as the list shows it: none while the favourites are shown.
    QString selectedId() const { return selectedId_; }
    void setSelectedId(const QString& id);

    // Takes the selection from the interface state (none while the favourites are shown), and
    // writes a row the list picks back to it.
    void followSelection(AppState& state);

    // The list picked a row: with the interface state, the chats are shown with that
    // conversation and no scroll target; without, only the list's selection changes.
    Q_INVOKABLE void select(const QString& id);
    // Whether the active collection holds the whole conversation (the context menu's question).
    Q_INVOKABLE bool isWholeInCollection(const QString& id) const;
    // Puts the whole conversation into the active collection or takes it out.
    Q_INVOKABLE void toggleCollection(const QString& id);
    Q_INVOKABLE void copyTitle(const QString& title) const;
    bool ranked() const { return listing_.ranked; }
    QString emptySectionTitle() const;
    bool overlayVisible() const { return overlay_.has_value(); }
    bool overlayBusy() const { return overlay_ && overlay_->busy; }
    QString overlayText() const { return overlay_ ? overlay_->text : QString(); }
    int chatCount() const { return chatCount_; }

    // The row of a conversation, or -1.
    Q_INVOKABLE int rowOf(const QString& id) const;
    // The conversation id and the title of a row; empty outside the list.
    Q_INVOKABLE QString idAt(int row) const;
    Q_INVOKABLE QString titleAt(int row) const;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void selectedIdChanged();
    void listingChanged();

protected:
    std::string idOf(const SidebarRow& row) const override { return row.listing().summary.id; }

private:
    void scheduleRefresh();
    void notifySelection(const QString& id);
    void takeSelection();

    const LibraryStore* library_ = nullptr;
    CollectionStore* collections_ = nullptr;
    AppState* appState_ = nullptr;
    bool refreshPending_ = false;

    SidebarListing::Listing listing_;  // sections only; the rows live in the base
    std::optional<SidebarListing::Overlay> overlay_;
    int chatCount_ = 0;
    QString selectedId_;
    RichTextStyle style_;
};

}  // namespace brinquell
