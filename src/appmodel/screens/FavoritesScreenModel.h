#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "listings/FavoritesListing.h"
#include "model/Favorite.h"
#include "model/SearchQuery.h"
#include "model/SourceFilter.h"
#include "models/RecordListModel.h"
#include "stores/WorkQueue.h"
#include "theme/DateFormat.h"

namespace brinquell {

class AppState;
class CollectionStore;
class FavoritesStore;
class LibraryStore;

// One card of the favourites screen. The data is shared and never changed, so the diff's
// moves over thousands of cards swap pointers instead of texts.
struct FavoriteCardRow {
    struct Data {
        Favorite favorite;
        std::string section;  // the unique key of the card's group
        QString sectionLabel;
        bool startsSection = false;  // the group's first card, which carries its title
        bool operator==(const Data&) const = default;
    };
    std::shared_ptr<const Data> data;

    bool operator==(const FavoriteCardRow& other) const { return data == other.data || *data == *other.data; }
};

// The favourites screen: the favourites that pass the library's search text and source filter,
// grouped by month or by chat, one row per card with its group as the section; the header's
// count, the filter banner and the empty states. What a card shows open (the whole text, the
// note editor with its unsaved text) is kept here by favourite id, so a card scrolled away and
// back, or redrawn after a change of the store, finds it again.
class FavoritesScreenModel : public brinquell::ListModelBase {
    Q_OBJECT
    Q_PROPERTY(Grouping grouping READ grouping WRITE setGrouping NOTIFY groupingChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY listingChanged)
    Q_PROPERTY(bool isFiltered READ isFiltered NOTIFY listingChanged)
    Q_PROPERTY(bool showBanner READ showBanner NOTIFY listingChanged)
    Q_PROPERTY(QString filterDescription READ filterDescription NOTIFY listingChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY listingChanged)
    Q_PROPERTY(QString showAllTitle READ showAllTitle NOTIFY listingChanged)
    Q_PROPERTY(QString highlight READ highlight NOTIFY listingChanged FINAL)

public:
    enum class Grouping { Date, Chat };
    Q_ENUM(Grouping)

    enum Role {
        IdRole = Qt::UserRole + 1,
        ConversationIdRole,
        IsUserRole,
        AuthorRole,             // "Du" or "Claude"
        ConversationTitleRole,
        DateTextRole,           // the message's short date; empty without one
        TextRole,               // the whole text (what "Kopieren" copies)
        ShownTextRole,          // cut to 900 characters and " …" unless expanded
        IsLongRole,
        ExpandedRole,
        ExpandTitleRole,        // "Ganze Nachricht anzeigen" or "Weniger anzeigen"
        NoteRole,               // the stored note
        EditingNoteRole,
        NoteDraftRole,          // the editor's text while it is open
        CanOpenRole,
        OpenHelpRole,           // the help text of "Im Chat zeigen", saying why when disabled
        CollectedRole,
        SectionRole,            // unique per group
        SectionLabelRole,
        StartsSectionRole,      // the first card of its group
    };
    Q_ENUM(Role)

    // Everything the list is worked out from besides the favourites.
    struct Filter {
        QString query;  // as typed
        SourceFilter source = SourceFilter::all;
    };

    explicit FavoritesScreenModel(QObject* parent = nullptr);
    // Follows the stores while they exist; the actions write to them.
    FavoritesScreenModel(FavoritesStore& favorites, LibraryStore& library, CollectionStore& collections,
                         AppState& appState, QObject* parent = nullptr);

    // The same for a model made empty (as QML makes it); once only.
    void follow(FavoritesStore& favorites, LibraryStore& library, CollectionStore& collections, AppState& appState);

    // Inputs, for a model without stores (and for the stores' wiring).
    void setFavorites(const std::vector<Favorite>& favorites);  // newest first
    void setFilter(const Filter& filter);
    // The conversations the library holds: a card opens its chat only when it is among them.
    void setKnownConversations(std::unordered_set<std::string> ids, bool libraryLoading);
    // Month labels and the cards' dates: the interface language by default.
    void setLocale(const QLocale& locale, const QTimeZone& zone);

    // Tests and benchmarks: waits until the texts being folded on the worker are taken in.
    void waitForFoldsForTesting();

    Grouping grouping() const { return grouping_; }
    void setGrouping(Grouping grouping);
    int totalCount() const { return static_cast<int>(favorites_.size()); }
    bool isFiltered() const { return query_.hasTerms() || filter_.source != SourceFilter::all; }
    bool showBanner() const { return isFiltered() && !favorites_.empty(); }
    QString filterDescription() const;
    QString emptyTitle() const;
    QString showAllTitle() const;
    // The search text the cards mark, empty when it has no term.
    QString highlight() const { return query_.hasTerms() ? filter_.query : QString(); }

    // The label of a section key, for the view's section header.
    Q_INVOKABLE QString sectionLabel(const QString& section) const;
    // The label of the group the card in `row` belongs to; empty outside the list.
    Q_INVOKABLE QString sectionLabelAt(int row) const;

    // "Filter aufheben" and the empty state's button: empties the search text and the source filter.
    Q_INVOKABLE void clearFilter();
    // Puts every shown favourite that is not yet in the active collection into it, then opens
    // the collection pane.
    Q_INVOKABLE void collectAll();

    Q_INVOKABLE void toggleExpanded(const QString& id);
    // Opens the note editor with the stored note (again, when it is open already).
    Q_INVOKABLE void editNote(const QString& id);
    Q_INVOKABLE void setNoteDraft(const QString& id, const QString& text);
    // Stores the draft exactly as typed and closes the editor.
    Q_INVOKABLE void finishNote(const QString& id);
    // Shows the chats with the favourite's conversation and its row brought into view.
    Q_INVOKABLE void openInChat(const QString& id);
    Q_INVOKABLE void toggleCollected(const QString& id);
    Q_INVOKABLE void copy(const QString& id) const;
    Q_INVOKABLE void remove(const QString& id);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return rows_.rowCount(parent); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void groupingChanged();
    void listingChanged();


private:
    const std::vector<FavoriteCardRow>& records() const { return rows_.all(); }
    RecordRows<FavoriteCardRow> rows_{*this, [](const FavoriteCardRow& row) { return row.data->favorite.id; }};

    struct Folded {
        std::size_t sourceHash = 0;  // of text, note and title: refolded only when they change
        bool ready = false;          // `text` holds the folded search text
        std::string text;
        int month = 0;
    };
    struct FoldResult {
        std::string id;
        std::size_t sourceHash = 0;
        std::string text;
    };
    struct CardState {
        bool expanded = false;
        bool editingNote = false;
        QString draft;
    };

    void rebuild();
    void adoptFolds(const std::vector<FoldResult>& results);
    const Favorite* favorite(const QString& id) const;
    void cardChanged(const QString& id, const QList<int>& roles);
    CardState& state(const QString& id) { return cards_[id]; }

    FavoritesStore* favoritesStore_ = nullptr;
    LibraryStore* library_ = nullptr;
    CollectionStore* collections_ = nullptr;
    AppState* appState_ = nullptr;

    std::vector<Favorite> favorites_;
    std::unordered_map<std::string, Folded> folded_;
    Filter filter_;
    SearchQuery query_;
    Grouping grouping_ = Grouping::Date;
    std::unordered_set<std::string> known_;
    bool libraryLoading_ = false;
    QLocale locale_ = DateFormat::locale();
    QTimeZone zone_ = QTimeZone::systemTimeZone();
    std::unordered_map<std::string, QString> sectionLabels_;
    QHash<QString, CardState> cards_;
    // Folds the search texts of new favourites off the main thread. Last: its jobs end before
    // the rest goes.
    WorkQueue folding_;
};

}  // namespace brinquell
