#include "screens/ConversationScreenModel.h"

#include <QTimer>

#include "base/QtValues.h"
#include "flows/MarkdownExport.h"
#include "flows/SessionRestore.h"
#include "stores/AppState.h"
#include "stores/CollectionStore.h"
#include "stores/ErrorQueue.h"
#include "stores/LibraryStore.h"
#include "stores/RowViewState.h"
#include "stores/Settings.h"
#include "texts/SessionText.h"

namespace brinquell {

namespace {

// Tells a grown or otherwise renewed value of a conversation from the one shown: messages,
// last update, blocks of the last message; and the flags and title the header shows.
std::string liveKeyOf(const Conversation& c) {
    std::string key = std::to_string(c.messages.size()) + "-" + std::to_string(c.updatedAt.unixTime()) + "-" +
                      std::to_string(c.messages.empty() ? 0 : c.messages.back().blocks.size());
    key += c.isArchived ? "-a" : "-";
    key += c.title;
    return key;
}

// The library's value of a conversation, for the rows to refer to.
std::shared_ptr<const Conversation> sharedConversation(const LibraryStore& library, const std::string& id) {
    return library.conversation(id);
}

}  // namespace

ConversationScreenModel::ConversationScreenModel(QObject* parent) : QObject(parent) {
    TranscriptModel* t = transcript_.get();
    connect(t, &TranscriptModel::conversationChanged, this, &ConversationScreenModel::conversationChanged);
    for (auto signal : {&TranscriptModel::matchesChanged, &TranscriptModel::matchIndexChanged,
                        &TranscriptModel::currentMatchChanged, &TranscriptModel::matchTextChanged,
                        &TranscriptModel::queryChanged})
        connect(t, signal, this, &ConversationScreenModel::matchesChanged);
    connect(t, &TranscriptModel::queryChanged, this, &ConversationScreenModel::queryMatched);
    // Around a newer value of the conversation: followed only from the bottom.
    connect(t, &TranscriptModel::aboutToGrow, this, [this] {
        positioner_->aboutToGrow();
        emit aboutToGrow();
    });
    // Blocks that come or go above a held one (a row's text cut anew) move it in the list.
    connect(t, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { positioner_->rowsInserted(first, last - first + 1); });
    connect(t, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { positioner_->rowsRemoved(first, last - first + 1); });
    connect(t, &TranscriptModel::grew, this, [this] {
        positioner_->grew();
        emit grew();
    });
    // A value is shown: the first one loads the view, any may change what the header offers.
    connect(t, &TranscriptModel::conversationChanged, this, [this] {
        if (!loadedSent_ && loaded()) {
            loadedSent_ = true;
            emit loadedChanged();
            lookUpRawEntry();
        }
        updateShownFlags();
    });
    // A new query's matches are in: the first one is current.
    connect(t, &TranscriptModel::queryChanged, this, [this] {
        if (positioner_->opened() && transcript_->matchCount() > 0) jumpToMatch();
    });
    // In a long row the current match's place is found off the main thread: the view moves on
    // from the row to the match once it is known.
    connect(t, &TranscriptModel::currentMatchPlaced, this, [this] {
        if (positioner_->opened() && transcript_->currentMatchRow() >= 0)
            positioner_->centre(transcript_->currentMatchBlock(), true, transcript_->currentMatchOffset() >= 0);
    });
    connect(positioner_, &TranscriptPositioner::rowsLaidOut, this, &ConversationScreenModel::rowsLaidOut);
}

ConversationScreenModel::~ConversationScreenModel() = default;

void ConversationScreenModel::follow(LibraryStore& library, CollectionStore& collections, AppState& appState,
                                Dialogs& dialogs, ErrorQueue& errors, const std::filesystem::path& rawDir,
                                std::filesystem::path saveFolder) {
    library_ = &library;
    collections_ = &collections;
    appState_ = &appState;
    dialogs_ = &dialogs;
    errors_ = &errors;
    saveFolder_ = std::move(saveFolder);
    restore_ = std::make_unique<SessionRestore>(dialogs, rawDir);
    connect(restore_.get(), &SessionRestore::runningChanged, this, &ConversationScreenModel::puttingBackChanged);
    connect(&library, &LibraryStore::conversationsChanged, this, &ConversationScreenModel::followLibrary);
    connect(&library, &LibraryStore::queryChanged, this, [this] {
        if (library_) transcript_->setQuery(library_->query());
    });
    // A scroll target set while the view is open is followed at once.
    connect(&appState, &AppState::scrollTargetChanged, this, [this] {
        if (positioner_->opened() && appState_ && appState_->scrollTarget()) followScrollTarget();
    });
    connect(&collections, &CollectionStore::collectionsChanged, this, &ConversationScreenModel::updateCollected);
    connect(&collections, &CollectionStore::activeChanged, this, &ConversationScreenModel::updateCollected);
    connect(&collections, &CollectionStore::activeIdChanged, this, &ConversationScreenModel::updateCollected);
    followLibrary();
}

void ConversationScreenModel::setSettings(Settings* settings) { settings_ = settings; }

QString ConversationScreenModel::title() const { return SessionText::isolated(transcript_->title()); }

void ConversationScreenModel::setConversationId(const QString& id) {
    if (id == conversationId_) return;
    conversationId_ = id;
    emit conversationIdChanged();
    followLibrary();
}

bool ConversationScreenModel::puttingBack() const { return restore_ && restore_->running(); }

void ConversationScreenModel::setRestoreDispatchForTesting(WorkQueue::Dispatch dispatch) {
    if (restore_) restore_->setDispatchForTesting(std::move(dispatch));
}

void ConversationScreenModel::followLibrary() {
    updateCollected();
    if (!library_ || conversationId_.isEmpty()) return;
    const std::string id = qtv::str(conversationId_);
    const auto it = library_->conversations().find(id);
    // A conversation that left the library stays shown as it was until the view goes.
    if (it == library_->conversations().end()) return;
    std::string key = liveKeyOf(*it->second);
    if (key == liveKey_) return;
    liveKey_ = std::move(key);

    // The first value brings the library's query along; the view loads once the transcript
    // has read it (at once, or off the main thread for a long one).
    const bool first = !loaded() && !transcript_->isReading();
    transcript_->setConversation(sharedConversation(*library_, id));
    if (first) transcript_->setQuery(library_->query());
}

void ConversationScreenModel::updateShownFlags() {
    if (archived_ != isArchived()) {
        archived_ = isArchived();
        emit isArchivedChanged();
    }
    if (canPutBack_ != canPutBack()) {
        canPutBack_ = canPutBack();
        emit canPutBackChanged();
    }
}

void ConversationScreenModel::lookUpRawEntry() {
    // Once per shown conversation: one that becomes archived while shown offers its copy only
    // when it is opened again.
    if (lookedUp_ || !restore_ || !loaded()) return;
    lookedUp_ = true;
    const auto& conversation = *transcript_->conversation();
    restore_->findEntry(conversation.id, conversation.isArchived,
                        [this](std::optional<RawArchive::Entry> entry) {
                            rawEntry_ = std::move(entry);
                            updateShownFlags();
                        });
}

void ConversationScreenModel::putBack() {
    if (!restore_ || !canPutBack()) return;
    restore_->run(*rawEntry_, [self = QPointer<ConversationScreenModel>(this)](bool restored) {
        if (!self || !restored) return;
        self->rawEntry_.reset();
        self->updateShownFlags();
    });
}

void ConversationScreenModel::saveMarkdown() {
    if (!dialogs_ || !errors_ || !loaded()) return;
    MarkdownExport::save(*dialogs_, *errors_, transcript_->conversation(), saveFolder_,
                         [self = QPointer<ConversationScreenModel>(this)](const std::filesystem::path& file) {
                             if (self) emit self->markdownSaved(QString::fromStdString(file.string()));
                         });
}

void ConversationScreenModel::toggleCollect() {
    if (!collections_ || conversationId_.isEmpty()) return;
    if (collections_->contains(conversationId_))
        collections_->remove(conversationId_);
    else
        collections_->add(conversationId_);
    if (appState_) appState_->setShowCollection(true);
}

void ConversationScreenModel::updateCollected() {
    const bool collected = collections_ && !conversationId_.isEmpty() && collections_->contains(conversationId_);
    if (collected == isCollected_) return;
    isCollected_ = collected;
    emit isCollectedChanged();
}

void ConversationScreenModel::flash(const QString& rowId) {
    setFlashRow(rowId);
    // Each mark clears only itself: a later mark of another row stays its full time.
    auto clear = [self = QPointer<ConversationScreenModel>(this), rowId] {
        if (self && self->flashRow_ == rowId) self->setFlashRow(QString());
    };
    if (schedule_)
        schedule_(kFlashMs, std::move(clear));
    else
        QTimer::singleShot(kFlashMs, this, std::move(clear));
}

QString ConversationScreenModel::rowIdAt(int row) const {
    const auto& rows = transcript_->rows();
    if (row < 0 || row >= static_cast<int>(rows.size())) return {};
    return qtv::str(rows[static_cast<std::size_t>(row)].id);
}

void ConversationScreenModel::flashRowAt(int row) {
    if (const QString id = rowIdAt(row); !id.isEmpty()) flash(id);
}

void ConversationScreenModel::setFlashRow(const QString& rowId) {
    if (rowId == flashRow_) return;
    flashRow_ = rowId;
    emit flashRowChanged();
}

int ConversationScreenModel::takeScrollTarget() { return transcript_->takeScrollTarget(appState_); }

void ConversationScreenModel::rowsLaidOut() {
    if (appState_ && appState_->scrollTarget())
        followScrollTarget();
    else if (transcript_->matchCount() > 0)
        jumpToMatch();
}

void ConversationScreenModel::followScrollTarget() {
    // A view on its way out (another conversation was just selected) leaves the target to the
    // one that comes.
    if (appState_ && appState_->selectedConversationId() && *appState_->selectedConversationId() != conversationId_)
        return;
    const int row = takeScrollTarget();
    if (row < 0) return;
    positioner_->centre(transcript_->firstBlockOf(row), false);
    flashRowAt(row);
}

void ConversationScreenModel::step(int delta) {
    if (transcript_->matchCount() < 2) return;
    transcript_->step(delta);
    jumpToMatch();
}

void ConversationScreenModel::jumpToMatch() {
    const int row = transcript_->currentMatchRow();
    if (row < 0) return;
    if (transcript_->currentMatchIsActivity()) {
        if (settings_ && !settings_->showActivity()) settings_->setShowActivity(true);
        // The group opens as the search reaches it; opened here, before the move, its steps are
        // rows of the list already, so the place held is the one that stays. (Opened by its view
        // once made, the steps came in after the hold had let go, on a busy machine.)
        if (RowViewState* state = transcript_->rowState(); state && std::size_t(row) < transcript_->rows().size())
            state->setExpanded(qtv::str(transcript_->rows()[std::size_t(row)].id), true);
    }
    positioner_->centre(transcript_->currentMatchBlock(), true, transcript_->currentMatchOffset() >= 0);
    flashRowAt(row);
}

}  // namespace brinquell
