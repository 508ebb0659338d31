#pragma once

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>

#include "collection/MaterialGatherer.h"

namespace brinquell {

class AppState;
class CollectionStore;
class Dialogs;
class LibraryStore;

// One naming rule for the window's screens and sheets: the C++ model of a screen is
// `<Screen>Model` and lives in this folder, the QML view that shows it is `<Screen>.qml` (this
// model and collections/CollectionPanel.qml). The models of lists and rows stay in models/.
//
// What the collection panel does, so that its screen only binds: the header menu (choose,
// create, rename, delete), the items (open in their chat, whole chat, remove, move), the goal
// written while typing, the size line and the two handover requests, and the earlier results.
//
// The size estimate formats every loaded item's conversation, which for a large session takes
// long: it runs through MaterialGatherer, only when its key (the items and the number of loaded
// conversations) changes, and an estimate under an older key never lands.
class CollectionPanelModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasActive READ hasActive NOTIFY activeChanged)
    Q_PROPERTY(QString menuTitle READ menuTitle NOTIFY activeChanged)
    Q_PROPERTY(QString goal READ goal WRITE setGoal NOTIFY goalChanged)
    Q_PROPERTY(bool canHandOver READ canHandOver NOTIFY activeChanged)
    Q_PROPERTY(qint64 sizeChars READ sizeChars NOTIFY sizeChanged)
    Q_PROPERTY(QString sizeLabel READ sizeLabelText NOTIFY sizeChanged)
    Q_PROPERTY(bool estimating READ estimating NOTIFY estimatingChanged)
    // Counts the library's changes: item rows read it to look their chats up again.
    Q_PROPERTY(int libraryRevision READ libraryRevision NOTIFY libraryChanged)

public:
    CollectionPanelModel(CollectionStore& collections, const LibraryStore& library, AppState& appState, Dialogs& dialogs,
                         QObject* parent = nullptr);

    bool hasActive() const;
    // The active collection's name, "Sammlung" when none is active.
    QString menuTitle() const;

    QString goal() const { return goal_; }
    // Every change is stored with the active collection at once.
    void setGoal(const QString& goal);

    bool canHandOver() const;
    qint64 sizeChars() const { return sizeChars_; }
    QString sizeLabelText() const { return sizeLabel(sizeChars_); }
    bool estimating() const { return gatherer_.isBusy(); }
    int libraryRevision() const { return libraryRevision_; }

    // The empty state's button: a collection named "Neue Sammlung".
    Q_INVOKABLE void createFirst();
    // The menu's entry: "Sammlung " and the number of collections plus one.
    Q_INVOKABLE void createNumbered();
    Q_INVOKABLE void choose(const QString& collectionId);
    // An empty name changes nothing; any other is stored as typed.
    Q_INVOKABLE void rename(const QString& name);
    // Asks first; the collection goes with its items and results.
    Q_INVOKABLE void deleteActive();

    Q_INVOKABLE void openItem(const QString& itemId);
    Q_INVOKABLE void useWholeChat(const QString& itemId);
    Q_INVOKABLE void removeItem(const QString& itemId);
    Q_INVOKABLE void moveItems(const QList<int>& offsets, int destination);
    // One row dragged in front of the row at `destination` (counted before the move).
    Q_INVOKABLE void moveItem(int offset, int destination) { moveItems({offset}, destination); }
    // The item row's texts: the conversation's title, isolated ("Nicht gefunden" when not loaded),
    // and the detail for an item of `messageCount` picked messages (-1: the whole chat).
    Q_INVOKABLE QString itemTitle(const QString& conversationId) const;
    Q_INVOKABLE static QString itemDetail(int messageCount);
    // A collection's name as the header and the menu show it, isolated: a name of blanks alone
    // (a rename may store one) reads "Sammlung ohne Namen".
    static QString shownName(const std::string& name);
    // The source symbol of the item's chat; "questionmark" while it is not loaded.
    Q_INVOKABLE QString itemSymbol(const QString& conversationId) const;

    Q_INVOKABLE void requestHandover(bool document);
    Q_INVOKABLE void openResult(const QString& resultId);
    Q_INVOKABLE void deleteResult(const QString& resultId);

    // The size line for `characters` of material in the locale's compact notation (the
    // interface's by default), with the number of condensing steps once the material is over the
    // writer's threshold.
    static QString sizeLabel(qint64 characters, const QLocale& locale);
    static QString sizeLabel(qint64 characters);
    // 0 when the material is not condensed.
    static int condensingSteps(qint64 characters);

    // Tests only: the key under which the last estimate was started.
    QString estimateKeyForTesting() const { return estimateKey_; }

signals:
    void activeChanged();
    void goalChanged();
    void sizeChanged();
    void estimatingChanged();
    void libraryChanged();

private:
    void loadGoal();
    void refreshEstimate();
    QString estimateKey() const;

    CollectionStore& collections_;
    const LibraryStore& library_;
    AppState& appState_;
    Dialogs& dialogs_;
    MaterialGatherer gatherer_;
    QString goal_;
    qint64 sizeChars_ = 0;
    QString estimateKey_;
    int libraryRevision_ = 0;
};

}  // namespace brinquell
