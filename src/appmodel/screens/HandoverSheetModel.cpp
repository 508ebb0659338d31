/*
 * Carries one handover request from its collection to a stored result. start() looks the
 * collection up by id and gives its items to the gatherer, whose callback hands the texts to the
 * generator; the generator's finished text then goes back into the collection store. Most of what
 * a view reads is worked out on demand from gathering_, the generator's phase and edited_, so
 * changes to these are followed by signals. closed_ is never reset, and the callbacks test it
 * before they start or store anything.
 */
#include "screens/HandoverSheetModel.h"

#include "foundation/Text.h"
#include "stores/CollectionStore.h"
#include "texts/SessionText.h"

namespace brinquell {

using Phase = HandoverGenerator::Phase;

HandoverSheetModel::HandoverSheetModel(HandoverRequest request, CollectionStore& collections, const LibraryStore& library,
                                       QObject* parent)
    : QObject(parent), request_(std::move(request)), collections_(collections), gatherer_(library) {
    connect(&generator_, &HandoverGenerator::phaseChanged, this, &HandoverSheetModel::phaseChanged);
    // Once the text is editable, text() reads edited_ and no longer the output, so a late output
    // change alters only the state and not the shown text.
    connect(&generator_, &HandoverGenerator::outputChanged, this, [this] {
        if (!editable()) emit textChanged();
        emit stateChanged();   // the actions follow whether any text arrived
    });
    connect(&collections_, &CollectionStore::collectionsChanged, this, &HandoverSheetModel::stateChanged);
}

HandoverSheetModel::~HandoverSheetModel() {
    // The window or the program is going away: the run must not outlive the sheet.
    closed_ = true;
    gatherer_.cancel();
    generator_.cancel();
}

// The result points at the store's own entry, so callers use it at once and don't keep it across a
// change of the collections.
const ChatCollection* HandoverSheetModel::collection() const {
    const std::string id = request_.collectionId.toStdString();
    for (const auto& c : collections_.collections())
        if (c.id == id) return &c;
    return nullptr;
}

QString HandoverSheetModel::title() const { return QString::fromStdString(label(request_.kind)); }

QString HandoverSheetModel::collectionLine() const {
    const ChatCollection* c = collection();
    return c ? tr("· %1").arg(SessionText::isolated(c->name)) : QString();
}

bool HandoverSheetModel::running() const {
    const Phase p = phase();
    return gathering_ || p == Phase::Condensing || p == Phase::Writing;
}

QString HandoverSheetModel::status() const {
    if (gathering_) return tr("Claude schreibt …");
    switch (phase()) {
        case Phase::Idle: return {};
        case Phase::Condensing: return tr("Verdichten %1/%2").arg(generator_.phaseDone()).arg(generator_.phaseTotal());
        case Phase::Writing: return tr("Claude schreibt …");
        case Phase::Finished: return tr("Fertig – du kannst den Text noch bearbeiten");
        case Phase::Failed: return tr("Fehler");
    }
    return {};
}

qreal HandoverSheetModel::progress() const {
    if (phase() != Phase::Condensing) return 0;
    // A total of 0 or 1 counts as 1, which keeps the division defined; 3 of 4 parts done gives
    // 0.75.
    const int total = generator_.phaseTotal() < 2 ? 1 : generator_.phaseTotal();
    return qBound(0.0, qreal(generator_.phaseDone()) / total, 1.0);
}

QString HandoverSheetModel::placeholder() const {
    if (gathering_) return tr("Claude liest die gesammelten Chats …");
    switch (phase()) {
        case Phase::Condensing:
            // Names the part being worked on, not the number finished: with 2 of 5 done it speaks
            // of part 3, while status() shows 2/5.
            return tr("Große Sammlung – verdichte Abschnitt %1 von %2 …")
                .arg(generator_.phaseDone() + 1)
                .arg(generator_.phaseTotal());
        case Phase::Writing: return tr("Claude liest die gesammelten Chats …");
        case Phase::Failed: return generator_.phaseMessage();
        case Phase::Idle:
        case Phase::Finished: return {};
    }
    return {};
}

QString HandoverSheetModel::errorMessage() const {
    // A new gathering hides the message of the previous run, whose failed phase is still in place
    // until the writer starts.
    return phase() == Phase::Failed && !gathering_ ? generator_.phaseMessage() : QString();
}

QString HandoverSheetModel::text() const { return editable() ? edited_ : generator_.output(); }

void HandoverSheetModel::setText(const QString& text) {
    // Input is dropped while the writer's text is on show, and an equal text is not announced, so
    // a bound field can't echo its own value for ever.
    if (!editable() || text == edited_) return;
    edited_ = text;
    emit textChanged();
}

int HandoverSheetModel::characterCount() const {
    return static_cast<int>(text::graphemeCount(text().toStdString()));
}

// Judged by the generator's output and not by edited_: clearing the editable copy by hand leaves
// the actions enabled.
bool HandoverSheetModel::actionsDisabled() const { return running() || generator_.output().isEmpty(); }

void HandoverSheetModel::phaseChanged() {
    // The editable copy starts as the finished text; no other phase touches it.
    if (phase() == Phase::Finished) edited_ = generator_.output();
    emit stateChanged();
    // On reaching Finished, text() changes its source from the output to edited_, so its readers
    // have to ask again.
    emit textChanged();
}

void HandoverSheetModel::start() {
    if (closed_) return;
    const ChatCollection* c = collection();
    if (!c) return;
    // Goal and id are copied because the callback runs later, when the collection may have been
    // changed or removed.
    const QString goal = QString::fromStdString(c->goal);
    const QString collectionId = QString::fromStdString(c->id);
    gathering_ = true;
    emit stateChanged();
    gatherer_.gather(c->items, [this, goal, collectionId](Material material) {
        // From here the generator's phase alone decides what running() and editable() say.
        gathering_ = false;
        if (closed_) return;
        const HandoverKind kind = request_.kind;
        generator_.start(kind, goal, std::move(material.texts),
                         [this, kind, collectionId](const QString& text, const QString& model) {
                             // The sheet may have closed while the writer worked, so the flag is
                             // tested again before storing.
                             if (closed_) return;
                             collections_.addResult(GeneratedResult::make(kind, text.toStdString(), model.toStdString()),
                                                    collectionId);
                         });
        emit stateChanged();
    });
}

void HandoverSheetModel::cancel() {
    if (gathering_) {
        gatherer_.cancel();
        // Cleared before the phase is set, since errorMessage() stays empty while gathering_ is
        // true.
        gathering_ = false;
        // A run stopped before the writer started shows like one stopped while writing.
        generator_.setPhase(HandoverPhase::failed(tr("Abgebrochen.").toStdString()));
        emit stateChanged();
    }
    generator_.cancel();
}

void HandoverSheetModel::close() {
    // A repeated call only asks the window again; the run is ended once, and start() does nothing
    // from then on.
    if (!closed_) {
        cancel();
        closed_ = true;
    }
    emit closeRequested();
}

}  // namespace brinquell
