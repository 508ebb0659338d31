/*
 * Turns the stored favourites into the grouped, filtered rows of a list view and carries the
 * cards' actions back to the stores. Store signals arrive through the connections made in follow
 * and end in one of the setters; a change of favourites, filter, grouping or locale runs rebuild,
 * which filters, groups and hands the new rows to the diff. What a row does not hold, such as card
 * state, collection membership and whether the chat can be opened, is looked up in data() and
 * announced with dataChanged instead. Search texts are folded on a worker, but the model's own
 * state is changed only on its own thread.
 */
#include "screens/FavoritesScreenModel.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>

#include <functional>

#include "base/QtValues.h"
#include "stores/AppState.h"
#include "stores/CollectionStore.h"
#include "stores/FavoritesStore.h"
#include "stores/LibraryStore.h"
#include "texts/SessionText.h"
#include "theme/DateFormat.h"

namespace brinquell {

namespace {

// Tells whether a stored fold still fits its favourite. Each field is mixed into the running seed,
// so the same strings in other fields give another hash. A field that joins the search text has to
// join here too, or its changes would keep the old fold.
std::size_t sourceHash(const Favorite& f) {
    const std::hash<std::string> h;
    std::size_t seed = h(f.text);
    seed ^= h(f.note) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    seed ^= h(f.conversationTitle) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

// Knows two names only: whatever is not claudeAI reads as Claude Code, so callers rule out
// SourceFilter::all first.
QString sourceName(SourceFilter filter) {
    return filter == SourceFilter::claudeAI ? QStringLiteral("claude.ai") : QStringLiteral("Claude Code");
}

}  // namespace

// Leaves the store pointers null: the setters feed the list, and actions that need a store do
// nothing until follow is called.
FavoritesScreenModel::FavoritesScreenModel(QObject* parent) : ListModelBase(parent) {}

FavoritesScreenModel::FavoritesScreenModel(FavoritesStore& favorites, LibraryStore& library,
                                           CollectionStore& collections, AppState& appState, QObject* parent)
    : ListModelBase(parent) {
    follow(favorites, library, collections, appState);
}

void FavoritesScreenModel::follow(FavoritesStore& favorites, LibraryStore& library, CollectionStore& collections,
                                  AppState& appState) {
    // The favourites pointer marks the model as wired; a second call would connect every signal
    // twice.
    if (favoritesStore_) return;
    favoritesStore_ = &favorites;
    library_ = &library;
    collections_ = &collections;
    appState_ = &appState;
    // Set directly rather than through setFilter, so the setFavorites call below builds the list
    // once, with the filter already in force.
    filter_ = {library.query(), library.sourceFilter()};
    query_ = SearchQuery(qtv::str(filter_.query));
    auto known = [this, &library] {
        std::unordered_set<std::string> ids;
        ids.reserve(library.conversations().size());
        for (const auto& [id, conversation] : library.conversations()) ids.insert(id);
        setKnownConversations(std::move(ids), library.isLoading());
    };
    // Before the favourites, so the first rows already know which chats can be opened. With no
    // rows yet, this emits nothing.
    known();
    setFavorites(favorites.favorites());
    connect(&favorites, &FavoritesStore::favoritesChanged, this, [this, &favorites] { setFavorites(favorites.favorites()); });
    // Both signals read both values; setFilter drops the call when neither differs from what it
    // has.
    auto filter = [this, &library] { setFilter({library.query(), library.sourceFilter()}); };
    connect(&library, &LibraryStore::queryChanged, this, filter);
    connect(&library, &LibraryStore::sourceFilterChanged, this, filter);
    connect(&library, &LibraryStore::conversationsChanged, this, known);
    connect(&library, &LibraryStore::isLoadingChanged, this, known);
    // Membership is asked from the store in data() and is not part of a row, so the diff would not
    // see it change. The row check keeps index(-1) out of the signal when the list is empty.
    auto collected = [this] {
        if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {CollectedRole});
    };
    connect(&collections, &CollectionStore::collectionsChanged, this, collected);
    connect(&collections, &CollectionStore::activeIdChanged, this, collected);
}

void FavoritesScreenModel::setFavorites(const std::vector<Favorite>& favorites) {
    favorites_ = favorites;
    // Built afresh, so entries of favourites that are gone fall away with the old map.
    std::unordered_map<std::string, Folded> next;
    next.reserve(favorites_.size());
    // Folding thousands of texts would hold up the screen as it opens: new texts are folded on
    // a worker, and a query that comes before they are back folds what it needs itself.
    std::vector<Favorite> toFold;
    for (const auto& f : favorites_) {
        const std::size_t hash = sourceHash(f);
        auto old = folded_.find(f.id);
        if (old != folded_.end() && old->second.sourceHash == hash) {
            // A fold still under way moves over as not ready and is not posted again; its result
            // is matched by hash when it arrives.
            next.emplace(f.id, std::move(old->second));
        } else {
            // The month is worked out at once, as rebuild groups by it whether or not the text is
            // folded.
            next.emplace(f.id, Folded{hash, false, {}, FavoritesListing::monthOf(f, zone_)});
            toFold.push_back(f);
        }
    }
    folded_ = std::move(next);
    if (!toFold.empty()) {
        // The job owns copies of the favourites, so the model may replace its list meanwhile. A
        // cancelled job delivers nothing; its entries stay unready and rebuild folds them when a
        // query needs them.
        folding_.post([this, toFold = std::move(toFold), stop = folding_.stopToken()] {
            std::vector<FoldResult> results;
            results.reserve(toFold.size());
            for (const auto& f : toFold) {
                if (stop.isCancelled()) return;
                results.push_back({f.id, sourceHash(f), FavoritesListing::foldedSearchText(f)});
            }
            // Queued to the model's thread, so folded_ needs no lock.
            QMetaObject::invokeMethod(
                this, [this, results = std::move(results)] { adoptFolds(results); }, Qt::QueuedConnection);
        });
    }
    // A favourite that left the store takes its card's state with it.
    for (auto it = cards_.begin(); it != cards_.end();) {
        // folded_ now holds exactly the ids in the store. Testing against it, not against the
        // shown rows, lets a card hidden by the filter keep its unsaved note.
        if (folded_.count(qtv::str(it.key()))) ++it;
        else it = cards_.erase(it);
    }
    rebuild();
}

void FavoritesScreenModel::waitForFoldsForTesting() {
    folding_.waitForDone();
    // The worker's results wait as a queued call; this delivers it without an event loop running.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

// Needs no rebuild: with search terms set, rebuild has already folded every unready text itself,
// and without terms the folded text is not needed. If text A is posted and becomes B before A's
// fold returns, the hashes differ and A's result is dropped.
void FavoritesScreenModel::adoptFolds(const std::vector<FoldResult>& results) {
    // Texts changed meanwhile keep waiting for their own fold.
    for (const auto& r : results) {
        auto it = folded_.find(r.id);
        if (it == folded_.end() || it->second.ready || it->second.sourceHash != r.sourceHash) continue;
        it->second.text = r.text;
        it->second.ready = true;
    }
}

void FavoritesScreenModel::setFilter(const Filter& filter) {
    if (filter.query == filter_.query && filter.source == filter_.source) return;
    filter_ = filter;
    query_ = SearchQuery(qtv::str(filter_.query));
    rebuild();
}

void FavoritesScreenModel::setKnownConversations(std::unordered_set<std::string> ids, bool libraryLoading) {
    known_ = std::move(ids);
    libraryLoading_ = libraryLoading;
    // The rows themselves stay as they are; only the two roles that read known_ are announced.
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {CanOpenRole, OpenHelpRole});
}

void FavoritesScreenModel::setLocale(const QLocale& locale, const QTimeZone& zone) {
    locale_ = locale;
    zone_ = zone;
    folded_.clear();  // the months depend on the zone
    setFavorites(std::vector<Favorite>(favorites_));
    // Date texts are made in data() from the locale and zone, so a row kept by the diff would go
    // on showing its old one.
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {DateTextRole});
}

void FavoritesScreenModel::setGrouping(Grouping grouping) {
    if (grouping == grouping_) return;
    grouping_ = grouping;
    // The rows first: a view that rebuilds its sections on the signal finds them regrouped.
    rebuild();
    emit groupingChanged();
}

// Filters, groups, then builds the rows. shown and months run in parallel, and a group's members
// are indexes into them: if the first and third of three favourites pass, member 1 is the third
// favourite.
void FavoritesScreenModel::rebuild() {
    std::vector<const Favorite*> shown;
    std::vector<int> months;
    for (const auto& f : favorites_) {
        // setFavorites has made an entry for each favourite; at() would throw for one without.
        Folded& folded = folded_.at(f.id);
        if (query_.hasTerms() && !folded.ready) {
            folded.text = FavoritesListing::foldedSearchText(f);
            folded.ready = true;
        }
        if (!FavoritesListing::passes(f, folded.text, filter_.source, query_)) continue;
        shown.push_back(&f);
        months.push_back(folded.month);
    }
    const auto groups = FavoritesListing::group(
        shown, months, grouping_ == Grouping::Chat ? FavoritesListing::Grouping::chat : FavoritesListing::Grouping::date,
        locale_);

    // Rows whose favourite and group are unchanged keep their shared data, so the diff compares
    // pointers for them.
    std::unordered_map<std::string, std::shared_ptr<const FavoriteCardRow::Data>> previous;
    previous.reserve(records().size());
    for (const auto& row : records()) previous.emplace(row.data->favorite.id, row.data);

    std::vector<FavoriteCardRow> rows;
    rows.reserve(shown.size());
    sectionLabels_.clear();
    for (const auto& g : groups) {
        sectionLabels_.emplace(g.key, g.label);
        for (std::size_t member : g.members) {
            const Favorite& f = *shown[member];
            // Part of the comparison below: when a group's first card leaves, the second turns
            // from false to true and gets new data, so the view learns that it now carries the
            // title.
            const bool starts = member == g.members.front();
            auto old = previous.find(f.id);
            if (old != previous.end() && old->second->section == g.key && old->second->sectionLabel == g.label &&
                old->second->startsSection == starts && old->second->favorite == f) {
                rows.push_back({old->second});
            } else {
                rows.push_back({std::make_shared<const FavoriteCardRow::Data>(
                    FavoriteCardRow::Data{f, g.key, g.label, starts})});
            }
        }
    }
    // The section labels are complete by now, so a view that asks for one while rows change finds
    // it. listingChanged follows, as the count and banner texts read the new rows.
    rows_.set(std::move(rows));
    emit listingChanged();
}

QString FavoritesScreenModel::filterDescription() const {
    QStringList parts;
    if (query_.hasTerms()) parts << tr("Suche „%1“").arg(filter_.query);
    if (filter_.source != SourceFilter::all) parts << tr("nur %1").arg(sourceName(filter_.source));
    // The three strings go in with one arg call, so a "%1" typed into the search is not taken for
    // a placeholder. With 3 of 12 shown for "abc" from claudeAI: "3 von 12 Favoriten · gefiltert
    // nach Suche „abc“, nur claude.ai".
    return tr("%1 von %2 Favoriten · gefiltert nach %3")
        .arg(QString::number(rowCount()), QString::number(totalCount()), parts.join(QStringLiteral(", ")));
}

QString FavoritesScreenModel::emptyTitle() const {
    return favorites_.empty() ? tr("Noch keine Favoriten") : tr("Kein Favorit passt zum Filter");
}

QString FavoritesScreenModel::showAllTitle() const {
    return tr("Alle %1 Favoriten anzeigen").arg(QString::number(totalCount()));
}

// Knows only the groups of the latest rebuild; other keys give an empty string.
QString FavoritesScreenModel::sectionLabel(const QString& section) const {
    auto it = sectionLabels_.find(qtv::str(section));
    return it == sectionLabels_.end() ? QString() : it->second;
}

QString FavoritesScreenModel::sectionLabelAt(int row) const {
    const FavoriteCardRow* card = rows_.at(index(row));
    return card ? card->data->sectionLabel : QString();
}

void FavoritesScreenModel::clearFilter() {
    // With stores the filter belongs to the library, so it is emptied there and comes back through
    // the connections to setFilter.
    if (library_) {
        library_->setQuery(QString());
        library_->setSourceFilter(SourceFilter::all);
    } else {
        setFilter({});
    }
}

void FavoritesScreenModel::collectAll() {
    if (!collections_ || rowCount() == 0) return;
    // In the store's order, not the groups': that is the order the rows join their items. The
    // list is copied first, as each addition notifies.
    std::unordered_set<std::string> shownIds;
    for (const auto& row : records()) shownIds.insert(row.data->favorite.id);
    std::vector<std::pair<QString, QString>> shown;
    for (const auto& f : favorites_)
        if (shownIds.count(f.id)) shown.emplace_back(qtv::str(f.id), qtv::str(f.conversationId));
    // The check matters because toggle would take out a favourite that is already in: with 5 shown
    // and 2 collected, three are toggled.
    for (const auto& [id, conversation] : shown)
        if (!collections_->containsMessage(id, conversation)) collections_->toggle(id, conversation);
    if (appState_) appState_->setShowCollection(true);
}

// Searches all favourites, also those the filter hides. The pointer goes into favorites_ and holds
// until the next setFavorites.
const Favorite* FavoritesScreenModel::favorite(const QString& id) const {
    const std::string key = qtv::str(id);
    for (const auto& f : favorites_)
        if (f.id == key) return &f;
    return nullptr;
}

// A card the filter hides has no row, so nothing is emitted; its state is kept all the same.
void FavoritesScreenModel::cardChanged(const QString& id, const QList<int>& roles) {
    const std::string key = qtv::str(id);
    const auto& rows = records();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].data->favorite.id != key) continue;
        const QModelIndex at = index(static_cast<int>(i));
        emit dataChanged(at, at, roles);
        return;
    }
}

void FavoritesScreenModel::toggleExpanded(const QString& id) {
    // state() creates an entry for an id it does not know, so unknown ids are turned away first,
    // here and in the note methods.
    if (!favorite(id)) return;
    CardState& s = state(id);
    s.expanded = !s.expanded;
    cardChanged(id, {ExpandedRole, ShownTextRole, ExpandTitleRole});
}

void FavoritesScreenModel::editNote(const QString& id) {
    const Favorite* f = favorite(id);
    if (!f) return;
    CardState& s = state(id);
    // Overwrites a draft that was already open.
    s.draft = qtv::str(f->note);
    s.editingNote = true;
    cardChanged(id, {EditingNoteRole, NoteDraftRole});
}

void FavoritesScreenModel::setNoteDraft(const QString& id, const QString& text) {
    if (!favorite(id)) return;
    CardState& s = state(id);
    // Text that arrives after the editor has closed is dropped, and an editor writing back what it
    // was given sets off no further signal.
    if (!s.editingNote || s.draft == text) return;
    s.draft = text;
    cardChanged(id, {NoteDraftRole});
}

void FavoritesScreenModel::finishNote(const QString& id) {
    if (!favorite(id)) return;
    CardState& s = state(id);
    if (!s.editingNote) return;
    const QString note = s.draft;
    // The editor is closed before the store is written, as the store's change can lead back into
    // setFavorites, which may erase card entries. For the same reason s is not used after setNote.
    s.editingNote = false;
    s.draft.clear();
    if (favoritesStore_) favoritesStore_->setNote(note, id);
    cardChanged(id, {EditingNoteRole, NoteDraftRole});
}

void FavoritesScreenModel::openInChat(const QString& id) {
    const Favorite* f = favorite(id);
    // The same test as CanOpenRole, so a chat the library does not hold leaves the current view
    // alone.
    if (!f || !appState_ || !known_.count(f->conversationId)) return;
    if (appState_->mode() != AppState::Mode::Chats) appState_->setMode(AppState::Mode::Chats);
    appState_->setSelectedConversationId(qtv::str(f->conversationId));
    appState_->setScrollTarget(qtv::str(f->id));
}

void FavoritesScreenModel::toggleCollected(const QString& id) {
    const Favorite* f = favorite(id);
    if (!f || !collections_) return;
    collections_->toggle(id, qtv::str(f->conversationId));
    // The pane opens whether the favourite was put in or taken out.
    if (appState_) appState_->setShowCollection(true);
}

void FavoritesScreenModel::copy(const QString& id) const {
    const Favorite* f = favorite(id);
    if (!f) return;
    QGuiApplication::clipboard()->setText(qtv::str(f->text));
}

void FavoritesScreenModel::remove(const QString& id) {
    // The row goes when the store's favouritesChanged signal brings the new list; without a store
    // nothing happens.
    if (favoritesStore_ && favorite(id)) favoritesStore_->remove(id);
}

QVariant FavoritesScreenModel::data(const QModelIndex& index, int role) const {
    const FavoriteCardRow* row = rows_.at(index);
    if (!row) return {};
    const Favorite& f = row->data->favorite;
    const QString id = qtv::str(f.id);
    // Looked up without state(), so merely drawing a card creates no entry; a card without one
    // counts as collapsed and not being edited.
    const auto card = cards_.constFind(id);
    const bool expanded = card != cards_.cend() && card->expanded;
    switch (role) {
        case IdRole: return id;
        case ConversationIdRole: return qtv::str(f.conversationId);
        case IsUserRole: return f.role == ChatRole::user;
        case AuthorRole: return f.role == ChatRole::user ? tr("Du") : QStringLiteral("Claude");
        case ConversationTitleRole: return SessionText::isolated(f.conversationTitle);
        case DateTextRole:
            return f.messageDate ? DateFormat::shortDisplay(qtv::dateTime(*f.messageDate),
                                                      QDateTime::currentDateTime().toTimeZone(zone_), locale_)
                                 : QString();
        case TextRole: return qtv::str(f.text);
        case ShownTextRole: {
            // The message's marks cannot move the " …" we add after it.
            const FavoritesListing::Cut cut = FavoritesListing::cut(f.text, expanded);
            return SessionText::closedParagraphs(qtv::str(cut.shown)) +
                   (cut.cutShort ? QStringLiteral(" \u2026") : QString());
        }
        // Measured as if collapsed, whatever the card shows now, so the answer stays the same when
        // it is expanded.
        case IsLongRole: return FavoritesListing::cut(f.text, false).isLong;
        case ExpandedRole: return expanded;
        case ExpandTitleRole: return expanded ? tr("Weniger anzeigen") : tr("Ganze Nachricht anzeigen");
        case NoteRole: return qtv::str(f.note);
        case EditingNoteRole: return card != cards_.cend() && card->editingNote;
        case NoteDraftRole: return card != cards_.cend() ? card->draft : QString();
        case CanOpenRole: return known_.count(f.conversationId) > 0;
        case OpenHelpRole:
            if (known_.count(f.conversationId)) return tr("Im Chat zeigen");
            return libraryLoading_ ? tr("Die Bibliothek wird noch geladen.")
                                   : tr("Dieser Chat ist nicht mehr in der Bibliothek.");
        case CollectedRole:
            return collections_ && collections_->containsMessage(id, qtv::str(f.conversationId));
        case SectionRole: return qtv::str(row->data->section);
        case SectionLabelRole: return row->data->sectionLabel;
        case StartsSectionRole: return row->data->startsSection;
        default: return {};
    }
}

// The names by which QML delegates reach the roles; a new role needs an entry here as well as a
// case in data().
QHash<int, QByteArray> FavoritesScreenModel::roleNames() const {
    return {{IdRole, "id"},
            {ConversationIdRole, "conversationId"},
            {IsUserRole, "isUser"},
            {AuthorRole, "author"},
            {ConversationTitleRole, "conversationTitle"},
            {DateTextRole, "dateText"},
            {TextRole, "text"},
            {ShownTextRole, "shownText"},
            {IsLongRole, "isLong"},
            {ExpandedRole, "expanded"},
            {ExpandTitleRole, "expandTitle"},
            {NoteRole, "note"},
            {EditingNoteRole, "editingNote"},
            {NoteDraftRole, "noteDraft"},
            {CanOpenRole, "canOpen"},
            {OpenHelpRole, "openHelp"},
            {CollectedRole, "collected"},
            {SectionRole, "section"},
            {SectionLabelRole, "sectionLabel"},
            {StartsSectionRole, "startsSection"}};
}

}  // namespace brinquell
