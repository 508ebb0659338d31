/*
 * Connects the collection panel to the stores. Commands pass through to CollectionStore or
 * AppState, and what the panel shows follows from the stores' signals, which re-read the active
 * collection. Two values are kept here instead of being read on demand: the goal text, reloaded
 * when the active id changes, and the size in characters, which the gatherer delivers through a
 * callback. Store, library and active-collection changes all end in one refresh that compares a
 * key first, so overlapping signals do not start the same estimate twice.
 */
#include "screens/CollectionPanelModel.h"

#include <QPointer>

#include <algorithm>

#include "claude/HandoverWriter.h"
#include "flows/Dialogs.h"
#include "stores/AppState.h"
#include "stores/CollectionStore.h"
#include "stores/LibraryStore.h"
#include "texts/SessionText.h"
#include "theme/NumberFormat.h"

namespace brinquell {

namespace {

// Accepts a null collection, so callers can pass collections_.active() unchecked. The result
// points into the collection's own items and must not be kept across a change to them.
const CollectionItem* findItem(const ChatCollection* collection, const QString& itemId) {
    if (!collection) return nullptr;
    const std::string id = itemId.toStdString();
    for (const auto& item : collection->items)
        if (item.id == id) return &item;
    return nullptr;
}

}  // namespace

CollectionPanelModel::CollectionPanelModel(CollectionStore& collections, const LibraryStore& library, AppState& appState,
                                           Dialogs& dialogs, QObject* parent)
    : QObject(parent), collections_(collections), library_(library), appState_(appState), dialogs_(dialogs),
      gatherer_(library) {
    connect(&collections_, &CollectionStore::activeChanged, this, [this] {
        emit activeChanged();
        refreshEstimate();
    });
    connect(&collections_, &CollectionStore::collectionsChanged, this, &CollectionPanelModel::refreshEstimate);
    // Bound to the id alone: a change that keeps the same collection active does not reload the
    // goal over the text being typed.
    connect(&collections_, &CollectionStore::activeIdChanged, this, &CollectionPanelModel::loadGoal);
    connect(&library_, &LibraryStore::conversationsChanged, this, &CollectionPanelModel::refreshEstimate);
    connect(&library_, &LibraryStore::conversationsChanged, this, [this] {
        // Raised before the signal, so a row that reads the revision in response already gets the
        // new number.
        ++libraryRevision_;
        emit libraryChanged();
    });
    // The connections above report only later changes, so the state that exists at construction is
    // read here once.
    loadGoal();
    refreshEstimate();
}

bool CollectionPanelModel::hasActive() const { return collections_.active() != nullptr; }

QString CollectionPanelModel::menuTitle() const {
    const ChatCollection* active = collections_.active();
    return active ? shownName(active->name) : tr("Sammlung");
}

QString CollectionPanelModel::shownName(const std::string& name) {
    const QString text = QString::fromStdString(name);
    // Trimming serves only the test for blanks; a name with other characters is shown with its
    // outer spaces intact.
    return text.trimmed().isEmpty() ? tr("Sammlung ohne Namen") : SessionText::isolated(text);
}

void CollectionPanelModel::loadGoal() {
    const ChatCollection* active = collections_.active();
    const QString goal = active ? QString::fromStdString(active->goal) : QString();
    if (goal == goal_) return;
    goal_ = goal;
    emit goalChanged();
}

void CollectionPanelModel::setGoal(const QString& goal) {
    if (goal == goal_) return;
    // The new text is in place before the store is told, so whatever reads the goal during the
    // store's signals sees it.
    goal_ = goal;
    emit goalChanged();
    collections_.setGoal(goal);
}

bool CollectionPanelModel::canHandOver() const {
    const ChatCollection* active = collections_.active();
    return active && !active->items.empty();
}

// ---- Collections -------------------------------------------------------------------------------

void CollectionPanelModel::createFirst() { collections_.create(QStringLiteral("Neue Sammlung")); }

void CollectionPanelModel::createNumbered() {
    collections_.create(tr("Sammlung %1").arg(collections_.collections().size() + 1));
}

void CollectionPanelModel::choose(const QString& collectionId) { collections_.setActiveIdText(collectionId); }

void CollectionPanelModel::rename(const QString& name) {
    const auto& id = collections_.activeId();
    if (!id || name.isEmpty()) return;
    collections_.rename(QString::fromStdString(*id), name);
}

void CollectionPanelModel::deleteActive() {
    const ChatCollection* active = collections_.active();
    if (!active) return;
    // Copied out as a value, because the answer arrives after this function has returned and the
    // active pointer may no longer hold.
    const QString id = QString::fromStdString(active->id);
    Dialogs::Question question;
    question.title = tr("Sammlung löschen?");
    question.message =
        tr("„%1“ wird mit ihren Einträgen und Ergebnissen gelöscht.").arg(SessionText::isolated(active->name));
    // The order matters: the answer is the button's index, and the callback deletes only on 1,
    // "Löschen". Index 0 or no answer leaves the collection alone.
    question.buttons = {tr("Abbrechen"), tr("Löschen")};
    // The answer comes later: the panel or the collection may be gone by then (the store
    // treats an unknown id as nothing to do).
    dialogs_.ask(question, [self = QPointer<CollectionPanelModel>(this), id](std::optional<int> answer) {
        if (self && answer == 1) self->collections_.deleteCollection(id);
    });
}

// ---- Items -------------------------------------------------------------------------------------

void CollectionPanelModel::openItem(const QString& itemId) {
    const CollectionItem* item = findItem(collections_.active(), itemId);
    if (!item) return;
    if (appState_.mode() != AppState::Mode::Chats) appState_.setMode(AppState::Mode::Chats);
    // Stays empty for a whole-chat item, and setting it below then replaces an earlier target. For
    // picked messages the first one is the target.
    std::optional<QString> target;
    if (item->messageIds && !item->messageIds->empty()) target = QString::fromStdString(item->messageIds->front());
    // Selected before the target is set: a conversation view still open compares the selected id
    // with its own when the target changes, and leaves the target to the view that comes.
    appState_.setSelectedConversationId(QString::fromStdString(item->conversationId));
    appState_.setScrollTarget(target);
}

void CollectionPanelModel::useWholeChat(const QString& itemId) {
    const CollectionItem* item = findItem(collections_.active(), itemId);
    // An item without messageIds already stands for the whole chat, so there is nothing to widen.
    if (!item || !item->messageIds) return;
    collections_.add(QString::fromStdString(item->conversationId));
}

void CollectionPanelModel::removeItem(const QString& itemId) { collections_.removeItem(itemId); }

void CollectionPanelModel::moveItems(const QList<int>& offsets, int destination) {
    collections_.moveItems(offsets, destination);
}

QString CollectionPanelModel::itemTitle(const QString& conversationId) const {
    const auto& loaded = library_.conversations();
    const auto found = loaded.find(conversationId.toStdString());
    return found == loaded.end() ? tr("Nicht gefunden") : SessionText::isolated(found->second->title);
}

QString CollectionPanelModel::itemSymbol(const QString& conversationId) const {
    const auto& loaded = library_.conversations();
    const auto found = loaded.find(conversationId.toStdString());
    if (found == loaded.end()) return QStringLiteral("questionmark");
    return found->second->source == ChatSource::claudeCode ? QStringLiteral("chevron.left.forwardslash.chevron.right")
                                                          : QStringLiteral("bubble.left.and.bubble.right");
}

QString CollectionPanelModel::itemDetail(int messageCount) {
    // Any negative count reads as the whole chat; 0 falls through to the plural form.
    if (messageCount < 0) return tr("Ganzer Chat");
    if (messageCount == 1) return tr("1 ausgewählte Nachricht");
    return tr("%1 ausgewählte Nachrichten").arg(messageCount);
}

// ---- Handover and results ----------------------------------------------------------------------

void CollectionPanelModel::requestHandover(bool document) {
    const ChatCollection* active = collections_.active();
    // The same condition as canHandOver, tested again because this can be invoked whatever the
    // button shows.
    if (!active || active->items.empty()) return;
    appState_.setHandoverRequest(HandoverRequest::make(document ? HandoverKind::document : HandoverKind::prompt,
                                                       QString::fromStdString(active->id)));
}

void CollectionPanelModel::openResult(const QString& resultId) {
    const ChatCollection* active = collections_.active();
    if (!active) return;
    const std::string id = resultId.toStdString();
    // The first result with the id is shown; an unknown id does nothing.
    for (const auto& result : active->results)
        if (result.id == id) return appState_.setViewingResult(result);
}

void CollectionPanelModel::deleteResult(const QString& resultId) { collections_.deleteResult(resultId); }

// ---- Size --------------------------------------------------------------------------------------

QString CollectionPanelModel::estimateKey() const {
    const ChatCollection* active = collections_.active();
    if (!active) return {};
    std::size_t seed = active->items.size();
    // Each step mixes in the seed so far, so the order of the items counts as well as their
    // content: moving one normally gives a new key. Overflow just wraps, as the seed is unsigned.
    for (const auto& item : active->items)
        seed ^= hashValue(item) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    // The library enters by its size alone: with 12 conversations loaded the key ends in "-12",
    // and one more loaded starts a new estimate.
    return QString::number(seed) + '-' + QString::number(library_.conversations().size());
}

void CollectionPanelModel::refreshEstimate() {
    const QString key = estimateKey();
    if (key == estimateKey_) return;
    // Stored before the work starts, so signals that arrive while it runs with the same items
    // return above instead of starting it over.
    estimateKey_ = key;
    const ChatCollection* active = collections_.active();
    if (!active) {
        gatherer_.cancel();
        emit estimatingChanged();
        return;
    }
    gatherer_.gather(active->items, [this](Material material) {
        const auto chars = static_cast<qint64>(material.characters);
        // Sent ahead of the size comparison, so bindings read the busy state again even when the
        // new size equals the old one.
        emit estimatingChanged();
        if (chars == sizeChars_) return;
        sizeChars_ = chars;
        emit sizeChanged();
    });
    // The busy state is read straight from the gatherer, so its start has to be announced here.
    emit estimatingChanged();
}

int CollectionPanelModel::condensingSteps(qint64 characters) {
    constexpr auto threshold = static_cast<qint64>(HandoverWriter::condenseThreshold);
    constexpr auto part = static_cast<qint64>(HandoverWriter::partSize);
    if (characters <= threshold) return 0;
    // Rounds up, so a started part counts as a full step: one character more than two parts gives
    // 3. Material exactly at the threshold has already returned 0.
    return static_cast<int>((characters + part - 1) / part);
}

QString CollectionPanelModel::sizeLabel(qint64 characters, const QLocale& locale) {
    // Three characters are counted as one token, rounded down: 3000 characters give 1000.
    const QString size = tr("Umfang: ca. %1 Token").arg(NumberFormat::compact(characters / 3, locale));
    const int steps = condensingSteps(characters);
    if (steps == 0) return size;
    return size + QStringLiteral(" – ") + tr("wird in ca. %1 Schritten vorverdichtet").arg(steps);
}

QString CollectionPanelModel::sizeLabel(qint64 characters) { return sizeLabel(characters, NumberFormat::locale()); }

}  // namespace brinquell
