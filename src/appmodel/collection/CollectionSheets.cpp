/*
 * Keeps at most one handover sheet and one result viewer in step with the handover request and the
 * viewing result in AppState. Closing either one only clears its value there; the change signal
 * then leads back to the follower, which drops the model. The constructor runs both followers once
 * to pick up values that were set before it connected.
 */
#include "collection/CollectionSheets.h"

#include "stores/AppState.h"

namespace brinquell {

CollectionSheets::CollectionSheets(AppState& appState, CollectionStore& collections, const LibraryStore& library,
                                   QObject* parent)
    : QObject(parent), appState_(appState), collections_(collections), library_(library) {
    connect(&appState_, &AppState::handoverRequestChanged, this, &CollectionSheets::followRequest);
    connect(&appState_, &AppState::viewingResultChanged, this, &CollectionSheets::followViewingResult);
    followRequest();
    followViewingResult();
}

CollectionSheets::~CollectionSheets() {
    // Destroyed with the window: the running writer stops now, not when the event loop is gone.
    delete handoverSheet_.data();
}

void CollectionSheets::dropHandoverSheet() {
    if (!handoverSheet_) return;
    HandoverSheetModel* sheet = handoverSheet_;
    // Cleared and disconnected before close(), so that a closeRequested sent from there cannot
    // wipe the request that is replacing this one.
    handoverSheet_.clear();
    sheet->disconnect(this);
    sheet->close();   // ends the run now; the object goes once its signals are done
    sheet->deleteLater();
    emit handoverSheetChanged();
}

void CollectionSheets::followRequest() {
    const auto& request = appState_.handoverRequest();
    // A change that keeps the id leaves the sheet and its run alone; going from id 7 to 8 replaces
    // both.
    if (handoverSheet_ && request && handoverSheet_->request().id == request->id) return;
    dropHandoverSheet();
    if (!request) return;
    auto* sheet = new HandoverSheetModel(*request, collections_, library_, this);
    if (settingsProvider_) sheet->generator().setSettingsProvider(settingsProvider_);
    connect(sheet, &HandoverSheetModel::closeRequested, this, [this, sheet] {
        if (handoverSheet_ == sheet) appState_.setHandoverRequest(std::nullopt);
    });
    // Stored before start(), since the handler above ignores a sheet that is not the current one.
    handoverSheet_ = sheet;
    emit handoverSheetChanged();
    sheet->start();
}

void CollectionSheets::followViewingResult() {
    const auto& result = appState_.viewingResult();
    if (resultViewer_ && result && resultViewer_->result() == *result) return;
    if (resultViewer_) {
        resultViewer_->deleteLater();
        resultViewer_.clear();
    }
    if (result) resultViewer_ = new ResultViewerModel(*result, this);
    emit resultViewerChanged();
}

void CollectionSheets::closeResultViewer() { appState_.setViewingResult(std::nullopt); }

}  // namespace brinquell
