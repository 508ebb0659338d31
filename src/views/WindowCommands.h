#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace brinquell {

class AppState;
class CollectionStore;
class Dialogs;
class LibraryStore;
class Settings;

// The main window's choices and actions that are more than a field write: which detail to
// show, the collection button's badge, the menu entries, the drop target, and the icon table
// for the sheet of symbols, and when the what's-new sheet is due.
class WindowCommands : public QObject {
    Q_OBJECT
    Q_PROPERTY(Detail detail READ detail NOTIFY detailChanged)
    Q_PROPERTY(int badgeCount READ badgeCount NOTIFY badgeCountChanged)
    Q_PROPERTY(QStringList iconSymbols READ iconSymbols CONSTANT)
    Q_PROPERTY(bool showWhatsNew READ showWhatsNew NOTIFY showWhatsNewChanged)

public:
    // Upper case: QML reaches enumerators only by capitalised names.
    enum class Detail { Welcome, Conversation, Favorites };
    Q_ENUM(Detail)

    WindowCommands(LibraryStore& library, CollectionStore& collections, AppState& appState, Dialogs& dialogs,
                   Settings& settings, QObject* parent = nullptr);

    // "claude.ai-Export importieren …"
    Q_INVOKABLE void importExport();
    // "Verlauf neu einlesen"
    Q_INVOKABLE void reload();
    // "Aktuellen Chat sammeln": collects or removes the selected chat as a whole, then shows the
    // collection pane. Nothing without a selection.
    Q_INVOKABLE void collectCurrentChat();
    // Files dropped on the window: the first one is imported; false refuses the drop.
    Q_INVOKABLE bool drop(const QList<QUrl>& urls);

    QStringList iconSymbols() const;

    // The what's-new sheet is up. Starts false each time the window is built.
    bool showWhatsNew() const { return showWhatsNew_; }
    // The window's content is shown: the sheet comes up until it has been closed once.
    Q_INVOKABLE void checkWhatsNew();
    // The sheet went away, closed in any way: it is not shown again.
    Q_INVOKABLE void whatsNewClosed();

    // Favourites in favourites mode; else the conversation when the library holds the selected
    // id; else the welcome screen (also while the selected id is not loaded yet).
    Detail detail() const { return detail_; }
    // The active collection's item count; 0 (no badge) without an active collection.
    int badgeCount() const { return badgeCount_; }

    // The native text of a shortcut ("Ctrl+Shift+K"), for help texts.
    Q_INVOKABLE static QString shortcutText(const QString& portable);

signals:
    void detailChanged();
    void badgeCountChanged();
    void showWhatsNewChanged();
    // Another start of the program asked for the window.
    void activationRequested();

private:
    void updateDetail();
    void updateBadge();

    Detail detail_ = Detail::Welcome;
    int badgeCount_ = 0;
    bool showWhatsNew_ = false;
    LibraryStore& library_;
    CollectionStore& collections_;
    AppState& appState_;
    Dialogs& dialogs_;
    Settings& settings_;
};

}  // namespace brinquell
