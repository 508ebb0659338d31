/*
 * Keeps the sidebar's rows in step with the library, the active collection and the selection. Most
 * store signals meet in scheduleRefresh(), which queues one refresh(); that takes the ready ranked
 * listing or builds one through apply(), and both end in show(). Small library changes take the
 * shorter way through patch(), which edits single rows and gives way to a refresh that is already
 * pending. The selection runs in a circle: select() writes to the interface state, whose signals
 * bring it back through takeSelection(). Marked snippets are made when first read and cached until
 * the terms, the snippet or the style change.
 */
#include "models/SidebarModel.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>

#include "base/QtValues.h"
#include "foundation/DateDisplay.h"
#include "foundation/Text.h"
#include "listings/DateGrouping.h"
#include "markdown/MarkdownParser.h"
#include "model/Library.h"
#include "model/SearchQuery.h"
#include "stores/AppState.h"
#include "stores/CollectionStore.h"
#include "stores/LibraryStore.h"
#include "texts/SessionText.h"

namespace brinquell {

namespace {

// A snippet is one line in a narrow row: runs of spaces, tabs and line breaks show as one space.
std::string collapseWhitespace(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    // A gap is written only once a further character follows and something stands before it, so
    // the ends are trimmed too: "  a \n b " gives "a b". Going byte by byte is fine in UTF-8,
    // where these bytes never occur inside a longer character.
    bool gap = false;
    for (char c : in) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            gap = true;
            continue;
        }
        if (gap && !out.empty()) out += ' ';
        gap = false;
        out += c;
    }
    return out;
}

// The row shows two lines of the snippet. The hit's excerpt keeps up to 70 characters before
// the term, which in a narrow sidebar fill both lines and push the term out of sight; the row
// keeps a short lead-in, starting at a word where one begins within it.
constexpr std::size_t kRowLeadIn = 24;

std::string rowExcerpt(std::string snippet, const SearchQuery& query) {
    const auto ranges = query.ranges(snippet);
    if (ranges.empty()) return snippet;
    // The ranges need not come in order of position, so the smallest start is looked for.
    std::size_t first = ranges.front().start;
    for (const auto& r : ranges) first = std::min(first, r.start);
    // The lead-in is counted in grapheme clusters, not bytes, so the cut never splits a character.
    // With 40 clusters before the term the cut falls at bounds[16], which leaves 24; with 25 or
    // fewer the snippet stays whole.
    const auto bounds = text::graphemeBoundaries(std::string_view(snippet).substr(0, first));
    const std::size_t clusters = bounds.size() - 1;
    if (clusters <= kRowLeadIn + 1) return snippet;  // the one more is a leading "…"
    std::size_t cut = bounds[clusters - kRowLeadIn];
    const auto space = snippet.find(' ', cut);
    // Moves the cut to the next word, but only if that word starts before the term. When the one
    // space left stands directly before the term, the cut stays inside the word, as otherwise no
    // lead-in would remain.
    if (space != std::string::npos && space + 1 < first) cut = space + 1;
    return "\u2026" + snippet.substr(cut);
}

}  // namespace

SidebarModel::SidebarModel(QObject* parent) : ListModelBase(parent) {}

SidebarModel::SidebarModel(const LibraryStore& library, CollectionStore& collections, QObject* parent)
    : ListModelBase(parent), library_(&library), collections_(&collections) {
    // The one library signal that carries the changed summaries; it is handled at once, while
    // those below ask for a whole new listing.
    connect(&library, &LibraryStore::summariesPatched, this, &SidebarModel::patchFromLibrary);
    for (auto signal : {&LibraryStore::summariesChanged, &LibraryStore::visibleSummariesChanged,
                        &LibraryStore::hitsChanged, &LibraryStore::queryChanged,
                        &LibraryStore::isSearchingChanged, &LibraryStore::isLoadingChanged,
                        &LibraryStore::showAutomatedChanged})
        connect(&library, signal, this, &SidebarModel::scheduleRefresh);
    connect(&collections, &CollectionStore::activeChanged, this, &SidebarModel::scheduleRefresh);
    connect(&collections, &CollectionStore::collectionsChanged, this, &SidebarModel::scheduleRefresh);
    // Fills the list before the constructor returns, without waiting for the event loop.
    refresh();
}

void SidebarModel::followSelection(AppState& state) {
    // Only one state is followed at a time; without this a former one would go on setting the
    // selection.
    if (appState_) disconnect(appState_, nullptr, this, nullptr);
    appState_ = &state;
    connect(&state, &AppState::modeChanged, this, &SidebarModel::takeSelection);
    connect(&state, &AppState::selectedConversationIdChanged, this, &SidebarModel::takeSelection);
    // select() and takeSelection() test this pointer, so it must not outlive the state. Afterwards
    // select() changes the list's own selection only.
    connect(&state, &QObject::destroyed, this, [this] { appState_ = nullptr; });
    takeSelection();
}

void SidebarModel::takeSelection() {
    if (!appState_) return;
    // The state's conversation id is left as it is, so the selection comes back when the mode
    // leaves the favourites.
    if (appState_->mode() == AppState::Mode::Favorites) return setSelectedId(QString());
    setSelectedId(appState_->selectedConversationId().value_or(QString()));
}

// With a state, the list's own selection is not set here: it follows from the state's signals, so
// both cannot drift apart.
void SidebarModel::select(const QString& id) {
    if (!appState_) return setSelectedId(id);
    if (id.isEmpty()) return;  // a list that clears its selection leaves the state alone
    appState_->setMode(AppState::Mode::Chats);
    appState_->setSelectedConversationId(id);
    appState_->setScrollTarget(std::nullopt);
}

bool SidebarModel::isWholeInCollection(const QString& id) const {
    return collections_ && collections_->contains(id);
}

void SidebarModel::toggleCollection(const QString& id) {
    if (collections_) collections_->toggleWhole(id);
}

void SidebarModel::copyTitle(const QString& title) const {
    if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(title);
}

void SidebarModel::scheduleRefresh() {
    // Several of the library's signals arrive for one change; the list is worked out once.
    if (refreshPending_) return;
    refreshPending_ = true;
    // The flag is tested again because a direct refresh() may have done the work in the meantime;
    // the queued call then does nothing. With `this` as context, the call is dropped if the model
    // is destroyed first.
    QMetaObject::invokeMethod(this, [this] {
        if (refreshPending_) refresh();
    }, Qt::QueuedConnection);
}

// One collected item is enough for its conversation to count, and several items of one
// conversation give one id. Without an active collection the set is empty.
std::set<std::string> SidebarModel::collectedIds() const {
    std::set<std::string> ids;
    if (const ChatCollection* active = collections_ ? collections_->active() : nullptr)
        for (const auto& item : active->items) ids.insert(item.conversationId);
    return ids;
}

void SidebarModel::refresh() {
    // Cleared before the work, so a signal that arrives during it can queue another refresh.
    refreshPending_ = false;
    if (!library_ || !collections_) return;
    // Ranked hits come ready from the search job; the main thread only shows them.
    if (auto ranked = library_->rankedListing()) {
        const bool searching = library_->isSearching();
        // Points at the listing inside `ranked` and shares its ownership, so nothing is copied.
        // The same ranked result also gives the same address each time, by which show() knows that
        // the rows can stay.
        std::shared_ptr<const SidebarListing::Listing> listing(ranked, &ranked->listing);
        // While the next search runs, an empty listing shows no "0 Treffer" yet.
        if (searching && listing->rows.empty()) listing = std::make_shared<const SidebarListing::Listing>(
            SidebarListing::Listing{{}, {}, true});
        auto overlay = SidebarListing::overlay(listing->rows.empty(), true, searching, library_->isLoading());
        return show(std::move(listing), ranked->query, collectedIds(), std::move(overlay),
                    QDateTime::currentDateTime());
    }
    // No ranked listing: the inputs are copied from the library and the listing is made here.
    Input in;
    in.visible = library_->visibleSummaries();
    in.hits = library_->hits();
    in.query = library_->query().toStdString();
    in.isSearching = library_->isSearching();
    in.isLoading = library_->isLoading();
    in.collected = collectedIds();
    apply(in, QDateTime::currentDateTime());
}

// Makes a new listing object on every call, so show() takes its row-building branch even for equal
// input.
void SidebarModel::apply(const Input& input, const QDateTime& now, const QLocale& locale) {
    auto query = std::make_shared<const SearchQuery>(input.query);
    auto listing = std::make_shared<SidebarListing::Listing>(
        SidebarListing::make(input.visible, *query, input.hits, input.isSearching, now, locale));
    auto overlay = SidebarListing::overlay(input.visible.empty(), query->hasTerms(), input.isSearching,
                                           input.isLoading);
    show(std::move(listing), std::move(query), input.collected, std::move(overlay), now);
}

void SidebarModel::show(std::shared_ptr<const SidebarListing::Listing> listing, std::shared_ptr<const SearchQuery> query,
                        const std::set<std::string>& collected, std::optional<SidebarListing::Overlay> overlay,
                        const QDateTime& now) {
    // Each keystroke shows the last search's listing again until the next one lands: then the
    // rows stand as they are.
    if (listing != shown_.listing || collected != shown_.collected) {
        // Each row points into the listing and shares its ownership: the listing lives as long as
        // one of its rows is held somewhere.
        std::vector<SidebarRow> rows;
        rows.reserve(listing->rows.size());
        for (const auto& r : listing->rows)
            rows.push_back(SidebarRow{std::shared_ptr<const SidebarListing::Row>(listing, &r),
                                      collected.count(r.summary.id) > 0});
        // Compared before the next line moves `query` away. The marked snippets survive a new
        // listing for the same terms; those whose snippet changed are found out in
        // markedSnippet().
        if (!markQuery_ || !query || markQuery_->terms() != query->terms()) marked_.clear();
        markQuery_ = listing->ranked ? std::move(query) : nullptr;
        // The terms and this record are set before the rows, since a view may read data() as soon
        // as the rows report their change.
        shown_ = {listing, collected};
        rows_.set(std::move(rows));
    }
    listedOn_ = now.date();
    // Just the titles and the ranked flag go into listing_, which keeps the comparison in
    // setListing() cheap.
    SidebarListing::Listing sections;
    sections.sections = listing->sections;
    sections.ranked = listing->ranked;
    setListing(std::move(sections), std::move(overlay));
}

void SidebarModel::setListing(SidebarListing::Listing listing, std::optional<SidebarListing::Overlay> overlay) {
    // One signal serves the ranked flag, the empty section's title and the overlay, so it is sent
    // if either part differs, and not at all if both are equal.
    if (listing == listing_ && overlay == overlay_) return;
    listing_ = std::move(listing);
    overlay_ = std::move(overlay);
    emit listingChanged();
}

void SidebarModel::patchFromLibrary(const std::vector<ConversationSummary>& changed) {
    if (!library_ || refreshPending_) return;  // a whole new listing comes anyway, with these rows
    const QDateTime now = QDateTime::currentDateTime();
    // A new day moves every row's section: then the whole list is worked out again.
    if (now.date() != listedOn_) return scheduleRefresh();
    patch(changed, now, library_->sourceFilter(), library_->showAutomated(), collectedIds());
}

void SidebarModel::patch(const std::vector<ConversationSummary>& changed, const QDateTime& now, SourceFilter filter,
                         bool showAutomated, const std::set<std::string>& collected, const QLocale& locale) {
    // The overlay depends on whether the list has rows, so the state before the changes is kept to
    // compare with at the end.
    const bool wasEmpty = rows_.size() == 0;
    bool sectionsMayChange = false;
    for (const auto& s : changed) {
        const int at = rowOf(qtv::str(s.id));
        if (listing_.ranked) {
            // The hits keep their places until the search that the change started has run.
            if (at < 0) continue;
            // Rows are shared and constant, so a changed one is a copy with the new summary. It
            // keeps its hit, section and collection mark.
            auto row = std::make_shared<SidebarListing::Row>(rows_[std::size_t(at)].listing());
            row->summary = s;
            rows_.replace(std::size_t(at), SidebarRow{std::move(row), rows_[std::size_t(at)].inCollection});
            continue;
        }
        // The conversation no longer belongs in the list: its row goes, and if it had none there
        // is nothing to do.
        if (!admits(filter, s.source) || (!showAutomated && s.isAutomated)) {
            if (at >= 0) {
                rows_.remove(std::size_t(at));
                sectionsMayChange = true;
            }
            continue;
        }
        SidebarRow next{std::make_shared<const SidebarListing::Row>(
                            SidebarListing::Row{s, std::nullopt, DateGrouping::label(s.updatedAt, now, locale)}),
                        collected.count(s.id) > 0};
        // The rows stand in the library's order, the changed one's old row included.
        const auto& all = rows_.all();
        // Finds the number of rows listed before `s` by binary search, which needs the rows to be
        // in the library's order already.
        const auto place = std::size_t(std::partition_point(all.begin(), all.end(), [&](const SidebarRow& r) {
                                           return Library::listedBefore(r.listing().summary, s);
                                       }) - all.begin());
        if (at >= 0) {
            const std::size_t from = std::size_t(at);
            // `place` was counted with the old row still in the list. A row going from 2 to place
            // 5 lands at 4, because its leaving shifts the rows after it up; one going from 5 to
            // place 2 lands at 2.
            const std::size_t to = from < place ? place - 1 : place;
            // Compared while the old row is still at `from` and before `next` is moved away.
            sectionsMayChange |= rows_[from].listing().section != next.listing().section;
            rows_.move(from, to);
            rows_.replace(to, std::move(next));
        } else {
            rows_.insert(place, std::move(next));
            sectionsMayChange = true;
        }
    }
    auto listing = listing_;
    // A ranked listing keeps its title: the loop above neither adds nor removes rows in it.
    if (sectionsMayChange && !listing.ranked) listing.sections = sectionsOfRows();
    auto overlay = overlay_;
    // The overlay is worked out again only when the list became empty or got its first row;
    // otherwise the former one stands.
    if (wasEmpty != (rows_.size() == 0))
        overlay = SidebarListing::overlay(rows_.size() == 0, listing.ranked, false, library_ && library_->isLoading());
    setListing(std::move(listing), std::move(overlay));
}

// Compares each row with the last title only, so the rows of a section must stand together; a
// label that came back after another would be listed twice.
std::vector<QString> SidebarModel::sectionsOfRows() const {
    std::vector<QString> sections;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (sections.empty() || sections.back() != rows_[i].listing().section)
            sections.push_back(rows_[i].listing().section);
    return sections;
}

void SidebarModel::setRichTextStyle(const RichTextStyle& style) {
    style_ = style;
    // The cached texts have the old style written into them, so they go before the views are told
    // to read again.
    marked_.clear();
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {SnippetRole});
}

QString SidebarModel::emptySectionTitle() const {
    // Section titles are carried by rows, and an empty list has none. A finished search without
    // hits therefore gives its "0 Treffer" here.
    if (rowCount() == 0 && listing_.sections.size() == 1) return listing_.sections.front();
    return {};
}

void SidebarModel::setSelectedId(const QString& id) {
    if (id == selectedId_) return;
    QString previous = selectedId_;
    // Set before the two notifications, because data() compares against it. Both rows must report:
    // the one that loses the selection and the one that gets it.
    selectedId_ = id;
    notifySelection(previous);
    notifySelection(id);
    emit selectedIdChanged();
}

void SidebarModel::notifySelection(const QString& id) {
    int row = rowOf(id);
    // The snippet changes along with the selection, as its marks turn from background to bold. An
    // empty or unlisted id has row -1 and reports nothing.
    if (row >= 0) emit dataChanged(index(row), index(row), {IsSelectedRole, SnippetRole});
}

int SidebarModel::rowOf(const QString& id) const {
    if (id.isEmpty()) return -1;
    std::string key = id.toStdString();
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].listing().summary.id == key) return static_cast<int>(i);
    return -1;
}

QString SidebarModel::idAt(int row) const { return data(index(row), IdRole).toString(); }

// Reads the summary itself, because TitleRole gives the title isolated for display.
QString SidebarModel::titleAt(int row) const {
    const SidebarRow* r = rows_.at(index(row));
    return r ? qtv::str(r->listing().summary.title) : QString();
}

namespace {
// Needs r.hit to be set; data() tests this before the call.
QString hitLine(const SidebarListing::Row& r) {
    QString line = r.hit->matchCount == 1
                       ? QCoreApplication::translate("ConversationRow", "1 Treffer")
                       : QCoreApplication::translate("ConversationRow", "%1 Treffer").arg(r.hit->matchCount);
    QString dot = QCoreApplication::translate("ConversationRow", "·");
    line += QLatin1Char(' ') + dot + QLatin1Char(' ') + qtv::str(DateDisplay::shortDisplay(r.summary.updatedAt));
    if (r.summary.project && !r.summary.project->empty())
        line += QLatin1Char(' ') + dot + QLatin1Char(' ') + SessionText::isolated(*r.summary.project);
    return line;
}
}  // namespace

QString SidebarModel::markedSnippet(const SidebarListing::Row& row, bool selected) const {
    if (!row.hit) return QString();
    // Made once per row, search and style; the delegates read it at every scroll.
    Marked& marked = marked_[row.summary.id];
    // Another snippet for the same conversation drops both variants, not just the one asked for
    // now.
    if (marked.snippet != row.hit->snippet) marked = Marked{row.hit->snippet, {}};
    QString& text = marked.text[selected ? 1 : 0];
    // A null string means that this variant has not been made yet.
    if (text.isNull()) {
        static const SearchQuery none;
        const SearchQuery& query = markQuery_ ? *markQuery_ : none;
        // The order matters: whitespace is collapsed first so that the lead-in is counted on the
        // text as shown, and the terms are marked last, in the excerpt, since cutting shifts their
        // positions.
        const std::string excerpt =
            qtv::str(SessionText::isolated(rowExcerpt(collapseWhitespace(row.hit->snippet), query)));
        text = MarkdownParser::highlightedPlain(excerpt, query, style_,
                                                selected ? HighlightMark::bold : HighlightMark::background);
    }
    return text;
}

QVariant SidebarModel::data(const QModelIndex& index, int role) const {
    const SidebarRow* row = rows_.at(index);
    if (!row) return {};
    const SidebarListing::Row& r = row->listing();
    const ConversationSummary& s = r.summary;
    bool hasProject = s.project && !s.project->empty();
    switch (role) {
    case IdRole: return qtv::str(s.id);
    case TitleRole: return SessionText::isolated(s.title);
    case SourceRole: return qtv::str(rawValue(s.source));
    case ProjectRole: return hasProject ? qtv::str(*s.project) : QString();
    case ProjectLineRole:
        // Rows with a hit leave this empty because their hit line already names the project.
        return (!r.hit && hasProject && s.source == ChatSource::claudeCode) ? SessionText::isolated(*s.project)
                                                                            : QString();
    case IsAutomatedRole: return s.isAutomated;
    case IsArchivedRole: return s.isArchived;
    case InCollectionRole: return row->inCollection;
    case HasHitRole: return r.hit.has_value();
    case SnippetRole: return markedSnippet(r, qtv::str(s.id) == selectedId_);
    case HitLineRole: return r.hit ? hitLine(r) : QString();
    case SectionRole: return r.section;
    // Without the test for an empty selection, a row with an empty id would count as selected.
    case IsSelectedRole: return !selectedId_.isEmpty() && qtv::str(s.id) == selectedId_;
    case UpdatedAtRole: return qtv::dateTime(s.updatedAt);
    default: return {};
    }
}

// Delegates bind to these names, so a role added to the enum needs an entry here to be reachable
// by name.
QHash<int, QByteArray> SidebarModel::roleNames() const {
    return {{IdRole, "id"},
            {TitleRole, "title"},
            {SourceRole, "source"},
            {ProjectRole, "project"},
            {ProjectLineRole, "projectLine"},
            {IsAutomatedRole, "isAutomated"},
            {IsArchivedRole, "isArchived"},
            {InCollectionRole, "inCollection"},
            {HasHitRole, "hasHit"},
            {SnippetRole, "snippet"},
            {HitLineRole, "hitLine"},
            {SectionRole, "section"},
            {IsSelectedRole, "isSelected"},
            {UpdatedAtRole, "updatedAt"}};
}

}  // namespace brinquell
