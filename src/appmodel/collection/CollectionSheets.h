#pragma once

#include <QObject>
#include <QPointer>

#include "screens/HandoverSheetModel.h"
#include "screens/ResultViewerModel.h"
#include "stores/HandoverGenerator.h"

namespace brinquell {

class AppState;
class CollectionStore;
class LibraryStore;

// The two sheets of the collection, made from AppState: a handover sheet (started at once) for
// each new handover request and a result viewer while a result is being viewed. A sheet that
// closes clears its field; a cleared field, a new request or this object going away (the window
// closes, the program quits) ends the sheet before it is dropped, so no writer outlives it.
class CollectionSheets : public QObject {
    Q_OBJECT
    Q_PROPERTY(brinquell::HandoverSheetModel* handoverSheet READ handoverSheet NOTIFY handoverSheetChanged)
    Q_PROPERTY(brinquell::ResultViewerModel* resultViewer READ resultViewer NOTIFY resultViewerChanged)

public:
    CollectionSheets(AppState& appState, CollectionStore& collections, const LibraryStore& library,
                     QObject* parent = nullptr);
    ~CollectionSheets() override;

    HandoverSheetModel* handoverSheet() const { return handoverSheet_; }
    ResultViewerModel* resultViewer() const { return resultViewer_; }
    // The viewer closes (its button or Escape).
    Q_INVOKABLE void closeResultViewer();

    // Where the writers of new sheets take their settings (the AI settings by default).
    void setSettingsProvider(HandoverGenerator::SettingsProvider provider) { settingsProvider_ = std::move(provider); }

signals:
    void handoverSheetChanged();
    void resultViewerChanged();

private:
    void followRequest();
    void followViewingResult();
    void dropHandoverSheet();

    AppState& appState_;
    CollectionStore& collections_;
    const LibraryStore& library_;
    HandoverGenerator::SettingsProvider settingsProvider_;
    QPointer<HandoverSheetModel> handoverSheet_;
    QPointer<ResultViewerModel> resultViewer_;
};

}  // namespace brinquell
