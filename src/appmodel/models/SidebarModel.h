#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "listings/SidebarListing.h"
#include "markdown/StyledText.h"
#include "model/ChatRecords.h"
#include "model/SearchHit.h"
#include "model/SearchQuery.h"
#include "model/SourceFilter.h"
#include "models/RecordListModel.h"
#include "theme/DateFormat.h"

namespace brinquell {

class AppState;
class CollectionStore;
class LibraryStore;

// One row of the sidebar's list: a row of a listing, shared with the listing it came from and
// never changed, so that the diff's moves over a long list swap pointers instead of strings.
struct SidebarRow {
    std::shared_ptr<const SidebarListing::Row> row;
    bool inCollection = false;  // the active collection holds an item of this conversation

    const SidebarListing::Row& listing() const { return *row; }
    bool operator==(const SidebarRow& other) const {
        return inCollection == other.inCollection && (row == other.row || *row == *other.row);
    }
};

// The sidebar's conversation list: date sections, or one section of hits ranked by their count
// while the search text has terms. Follows the library through the id-keyed diff, so a growing
// live session moves its row instead of resetting the list, and the view keeps its place.
// A live change to a few conversations moves, inserts or removes just their rows. The view tells
// it which conversation is selected.
class SidebarModel : public brinquell::ListModelBase {
    Q_OBJECT
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY selectedIdChanged)
    Q_PROPERTY(bool ranked READ ranked NOTIFY listingChanged)
    Q_PROPERTY(QString emptySectionTitle READ emptySectionTitle NOTIFY listingChanged)
    Q_PROPERTY(bool overlayVisible READ overlayVisible NOTIFY listingChanged)
    Q_PROPERTY(bool overlayBusy READ overlayBusy NOTIFY listingChanged)
    Q_PROPERTY(QString overlayText READ overlayText NOTIFY listingChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,        // the texts from the session (title, project, snippet) each isolated (SessionText)
        SourceRole,       // "claudeCode" or "claudeAI"
        ProjectRole,      // empty when none
        ProjectLineRole,  // the project under the title: Claude Code rows without a hit
        IsAutomatedRole,
        IsArchivedRole,
        InCollectionRole,
        HasHitRole,
        SnippetRole,  // rich text with the terms marked (bold on the selected row)
        HitLineRole,  // "3 Treffer · 14:02 · project"
        SectionRole,
        IsSelectedRole,
        UpdatedAtRole,
    };
    Q_ENUM(Role)

    // Everything the list is worked out from.
    struct Input {
        std::vector<ConversationSummary> visible;  // newest first
        SearchHits hits;
        std::string query;
        bool isSearching = false;
        bool isLoading = false;
        std::set<std::string> collected;  // conversation ids in the active collection
    };

    explicit SidebarModel(QObject* parent = nullptr);
    // Follows the stores while they exist.
    SidebarModel(const LibraryStore& library, CollectionStore& collections, QObject* parent = nullptr);

    // Applies a new state at once. `now` decides the date sections.
    void apply(const Input& input, const QDateTime& now, const QLocale& locale = DateFormat::locale());
    // Works the stores' state in now, instead of on the next turn of the event loop.
    void refresh();
    // Live changes to a few conversations (their summaries as they are now), applied row by row
    // while the list shows dates; `now` decides their sections.
    void patch(const std::vector<ConversationSummary>& changed, const QDateTime& now, SourceFilter filter,
               bool showAutomated, const std::set<std::string>& collected,
               const QLocale& locale = DateFormat::locale());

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

    // The row of a conversation, or -1.
    Q_INVOKABLE int rowOf(const QString& id) const;
    // The conversation id and the title of a row as the session has it (for the clipboard); empty
    // outside the list.
    Q_INVOKABLE QString idAt(int row) const;
    Q_INVOKABLE QString titleAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return rows_.rowCount(parent); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void selectedIdChanged();
    void listingChanged();

private:
    void scheduleRefresh();
    void patchFromLibrary(const std::vector<ConversationSummary>& changed);
    std::set<std::string> collectedIds() const;
    QString markedSnippet(const SidebarListing::Row& row, bool selected) const;
    // Shows `listing`'s rows (shared, not copied) with `query` marking the snippets.
    void show(std::shared_ptr<const SidebarListing::Listing> listing, std::shared_ptr<const SearchQuery> query,
              const std::set<std::string>& collected, std::optional<SidebarListing::Overlay> overlay,
              const QDateTime& now);
    void setListing(SidebarListing::Listing listing, std::optional<SidebarListing::Overlay> overlay);
    std::vector<QString> sectionsOfRows() const;
    void notifySelection(const QString& id);
    void takeSelection();

    const LibraryStore* library_ = nullptr;
    CollectionStore* collections_ = nullptr;
    AppState* appState_ = nullptr;
    bool refreshPending_ = false;

    RecordRows<SidebarRow> rows_{*this, [](const SidebarRow& row) { return row.listing().summary.id; }};
    SidebarListing::Listing listing_;  // sections only; the rows live in rows_
    std::optional<SidebarListing::Overlay> overlay_;
    QDate listedOn_;  // the day the date sections were worked out for
    QString selectedId_;
    RichTextStyle style_;
    // The marked snippets by conversation id (plain, then bold), for markQuery_ and style_; each
    // with the snippet it was made from.
    struct Marked {
        std::string snippet;
        std::array<QString, 2> text;
    };
    std::shared_ptr<const SearchQuery> markQuery_;
    // What the rows were last made from.
    struct Shown {
        std::shared_ptr<const SidebarListing::Listing> listing;
        std::set<std::string> collected;
    } shown_;
    mutable std::unordered_map<std::string, Marked> marked_;
};

}  // namespace brinquell
