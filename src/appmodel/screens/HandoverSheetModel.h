#pragma once

#include <QObject>
#include <QString>

#include "collection/MaterialGatherer.h"
#include "stores/AppState.h"
#include "stores/HandoverGenerator.h"

namespace brinquell {

class CollectionStore;
class LibraryStore;

// What the handover sheet shows and does for one request: gathers the collection's material off
// the main thread, has its own writer write from it, follows the writer's phase and text, and
// stores the finished text with the collection. The window makes one per request and drops it
// when the sheet goes away.
//
// Every way the sheet closes ends the run: close() (the button, Escape, the window's own way)
// and the destructor (the window or the program going away) cancel the gathering and the
// writer, whose program is stopped, and nothing is stored afterwards.
class HandoverSheetModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool document READ isDocument CONSTANT FINAL)
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(QString collectionLine READ collectionLine NOTIFY stateChanged FINAL)
    Q_PROPERTY(brinquell::HandoverGenerator::Phase phase READ phase NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool running READ running NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString status READ status NOTIFY stateChanged FINAL)
    Q_PROPERTY(qreal progress READ progress NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
    Q_PROPERTY(bool editable READ editable NOTIFY stateChanged FINAL)
    Q_PROPERTY(int characterCount READ characterCount NOTIFY textChanged FINAL)
    Q_PROPERTY(bool actionsDisabled READ actionsDisabled NOTIFY stateChanged FINAL)

public:
    HandoverSheetModel(HandoverRequest request, CollectionStore& collections, const LibraryStore& library,
                       QObject* parent = nullptr);
    ~HandoverSheetModel() override;

    HandoverGenerator& generator() { return generator_; }
    const HandoverRequest& request() const { return request_; }

    bool isDocument() const { return request_.kind == HandoverKind::document; }
    // The kind's name.
    QString title() const;
    // "· " and the collection's name; empty when the collection is gone.
    QString collectionLine() const;

    HandoverGenerator::Phase phase() const { return generator_.phase(); }
    // Gathering the material or the writer at work: "Abbrechen" instead of "Neu erzeugen".
    bool running() const;
    QString status() const;
    // Condensing: parts done out of all parts (at least one).
    qreal progress() const;
    QString placeholder() const;
    // The failure's message; it stays as long as the failed phase, beside any text that arrived.
    QString errorMessage() const;

    // The writer's text while it works; the user's editable copy once it has finished.
    QString text() const;
    void setText(const QString& text);   // only once finished
    bool editable() const { return !gathering_ && phase() == HandoverGenerator::Phase::Finished; }
    int characterCount() const;
    bool actionsDisabled() const;

    // Gathers the material and starts the writer ("Neu erzeugen" too); nothing when the
    // collection is gone or the sheet has closed.
    Q_INVOKABLE void start();
    Q_INVOKABLE void cancel();
    // The sheet goes away: ends the run for good and asks the window to drop the sheet.
    Q_INVOKABLE void close();

    // Tests only: waits until the writer's runs have ended (their program is gone).
    void waitForWorkForTesting() { generator_.waitForRunsForTesting(); }

signals:
    void stateChanged();
    void textChanged();
    void closeRequested();

private:
    const ChatCollection* collection() const;
    void phaseChanged();

    HandoverRequest request_;
    CollectionStore& collections_;
    HandoverGenerator generator_;
    MaterialGatherer gatherer_;
    QString edited_;
    bool gathering_ = false;
    bool closed_ = false;
};

}  // namespace brinquell
