#include "models/SidebarModel.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

#include "foundation/DateDisplay.h"
#include "markdown/MarkdownParser.h"
#include "model/SearchQuery.h"
#include "models/QtValues.h"
#include "stores/AppState.h"
#include "stores/CollectionStore.h"
#include "stores/LibraryStore.h"

namespace brinquell {

namespace {

// A snippet is one line in a narrow row: runs of spaces, tabs and line breaks show as one space.
std::string collapseWhitespace(std::string_view in) {
    std::string out;
    out.reserve(in.size());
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

}  // namespace

SidebarModel::SidebarModel(QObject* parent) : RecordListModel(parent) {}

SidebarModel::SidebarModel(const LibraryStore& library, CollectionStore& collections, QObject* parent)
    : RecordListModel(parent), library_(&library), collections_(&collections) {
    for (auto signal : {&LibraryStore::summariesChanged, &LibraryStore::visibleSummariesChanged,
                        &LibraryStore::hitsChanged, &LibraryStore::queryChanged,
                        &LibraryStore::isSearchingChanged, &LibraryStore::isLoadingChanged,
                        &LibraryStore::showAutomatedChanged})
        connect(&library, signal, this, &SidebarModel::scheduleRefresh);
    connect(&collections, &CollectionStore::activeChanged, this, &SidebarModel::scheduleRefresh);
    connect(&collections, &CollectionStore::collectionsChanged, this, &SidebarModel::scheduleRefresh);
    refresh();
}

void SidebarModel::followSelection(AppState& state) {
    if (appState_) disconnect(appState_, nullptr, this, nullptr);
    appState_ = &state;
    connect(&state, &AppState::modeChanged, this, &SidebarModel::takeSelection);
    connect(&state, &AppState::selectedConversationIdChanged, this, &SidebarModel::takeSelection);
    connect(&state, &QObject::destroyed, this, [this] { appState_ = nullptr; });
    takeSelection();
}

void SidebarModel::takeSelection() {
    if (!appState_) return;
    if (appState_->mode() == AppState::Mode::Favorites) return setSelectedId(QString());
    setSelectedId(appState_->selectedConversationId().value_or(QString()));
}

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
    if (!collections_) return;
    if (collections_->contains(id)) {
        collections_->remove(id);
    } else {
        collections_->add(id);
    }
}

void SidebarModel::copyTitle(const QString& title) const {
    if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(title);
}

void SidebarModel::scheduleRefresh() {
    // Several of the library's signals arrive for one change; the list is worked out once.
    if (refreshPending_) return;
    refreshPending_ = true;
    QMetaObject::invokeMethod(this, [this] {
        if (refreshPending_) refresh();
    }, Qt::QueuedConnection);
}

void SidebarModel::refresh() {
    refreshPending_ = false;
    if (!library_ || !collections_) return;
    Input in;
    in.summaries = library_->summaries();
    in.visible = library_->visibleSummaries();
    in.hits = library_->hits();
    in.query = library_->query().toStdString();
    in.isSearching = library_->isSearching();
    in.isLoading = library_->isLoading();
    in.showAutomated = library_->showAutomated();
    if (const ChatCollection* active = collections_->active())
        for (const auto& item : active->items) in.collected.insert(item.conversationId);
    apply(in, QDateTime::currentDateTime());
}

void SidebarModel::apply(const Input& input, const QDateTime& now, const QLocale& locale) {
    SearchQuery query(input.query);
    SidebarListing::Listing listing =
        SidebarListing::make(input.visible, query, input.hits, input.isSearching, now, locale);
    std::vector<SidebarRow> rows;
    rows.reserve(listing.rows.size());
    for (auto& r : listing.rows) {
        bool collected = input.collected.count(r.summary.id) > 0;
        rows.push_back(SidebarRow{std::make_shared<const SidebarRow::Data>(
            SidebarRow::Data{std::move(r), collected, listing.ranked ? input.query : std::string()})});
    }
    listing.rows.clear();
    auto overlay = SidebarListing::overlay(input.visible.empty(), query.hasTerms(), input.isSearching,
                                           input.isLoading);
    int count = static_cast<int>(SidebarListing::chatCount(input.summaries, input.showAutomated));

    setRecords(std::move(rows));
    if (!(listing == listing_) || overlay != overlay_ || count != chatCount_) {
        listing_ = std::move(listing);
        overlay_ = std::move(overlay);
        chatCount_ = count;
        emit listingChanged();
    }
}

void SidebarModel::setRichTextStyle(const RichTextStyle& style) {
    style_ = style;
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {SnippetRole});
}

QString SidebarModel::emptySectionTitle() const {
    if (rowCount() == 0 && listing_.sections.size() == 1) return listing_.sections.front();
    return {};
}

void SidebarModel::setSelectedId(const QString& id) {
    if (id == selectedId_) return;
    QString previous = selectedId_;
    selectedId_ = id;
    notifySelection(previous);
    notifySelection(id);
    emit selectedIdChanged();
}

void SidebarModel::notifySelection(const QString& id) {
    int row = rowOf(id);
    if (row >= 0) emit dataChanged(index(row), index(row), {IsSelectedRole, SnippetRole});
}

int SidebarModel::rowOf(const QString& id) const {
    if (id.isEmpty()) return -1;
    std::string key = id.toStdString();
    const auto& rows = records();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].listing().summary.id == key) return static_cast<int>(i);
    return -1;
}

QString SidebarModel::idAt(int row) const { return data(index(row), IdRole).toString(); }

QString SidebarModel::titleAt(int row) const { return data(index(row), TitleRole).toString(); }

namespace {
QString hitLine(const SidebarListing::Row& r) {
    QString line = QCoreApplication::translate("ConversationRow", "%1 Treffer").arg(r.hit->matchCount);
    QString dot = QCoreApplication::translate("ConversationRow", "·");
    line += QLatin1Char(' ') + dot + QLatin1Char(' ') + qtv::str(DateDisplay::shortDisplay(r.summary.updatedAt));
    if (r.summary.project && !r.summary.project->empty())
        line += QLatin1Char(' ') + dot + QLatin1Char(' ') + qtv::str(*r.summary.project);
    return line;
}
}  // namespace

QVariant SidebarModel::data(const QModelIndex& index, int role) const {
    const SidebarRow* row = recordAt(index);
    if (!row) return {};
    const SidebarListing::Row& r = row->listing();
    const ConversationSummary& s = r.summary;
    bool hasProject = s.project && !s.project->empty();
    switch (role) {
    case IdRole: return qtv::str(s.id);
    case TitleRole: return qtv::str(s.title);
    case SourceRole: return qtv::str(rawValue(s.source));
    case ProjectRole: return hasProject ? qtv::str(*s.project) : QString();
    case ProjectLineRole:
        return (!r.hit && hasProject && s.source == ChatSource::claudeCode) ? qtv::str(*s.project) : QString();
    case IsAutomatedRole: return s.isAutomated;
    case IsArchivedRole: return s.isArchived;
    case InCollectionRole: return row->data->inCollection;
    case HasHitRole: return r.hit.has_value();
    case SnippetRole: {
        if (!r.hit) return QString();
        bool selected = qtv::str(s.id) == selectedId_;
        return MarkdownParser::highlightedPlain(collapseWhitespace(r.hit->snippet), SearchQuery(row->data->query), style_,
                                                selected ? HighlightMark::bold : HighlightMark::background);
    }
    case HitLineRole: return r.hit ? hitLine(r) : QString();
    case SectionRole: return r.section;
    case IsSelectedRole: return !selectedId_.isEmpty() && qtv::str(s.id) == selectedId_;
    case UpdatedAtRole: return qtv::dateTime(s.updatedAt);
    default: return {};
    }
}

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
