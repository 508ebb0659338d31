#include "WindowCommands.h"

#include <QKeySequence>

#include "IconTable.h"
#include "flows/ImportPanel.h"
#include "stores/AppState.h"
#include "stores/CollectionStore.h"
#include "stores/LibraryStore.h"
#include "stores/Settings.h"

namespace brinquell {

WindowCommands::WindowCommands(LibraryStore& library, CollectionStore& collections, AppState& appState,
                               Dialogs& dialogs, Settings& settings, QObject* parent)
    : QObject(parent),
      library_(library),
      collections_(collections),
      appState_(appState),
      dialogs_(dialogs),
      settings_(settings) {
    connect(&appState_, &AppState::modeChanged, this, &WindowCommands::updateDetail);
    connect(&appState_, &AppState::selectedConversationIdChanged, this, &WindowCommands::updateDetail);
    connect(&library_, &LibraryStore::conversationsChanged, this, &WindowCommands::updateDetail);
    connect(&collections_, &CollectionStore::collectionsChanged, this, &WindowCommands::updateBadge);
    connect(&collections_, &CollectionStore::activeChanged, this, &WindowCommands::updateBadge);
    connect(&collections_, &CollectionStore::activeIdChanged, this, &WindowCommands::updateBadge);
    updateDetail();
    updateBadge();
}

void WindowCommands::updateDetail() {
    Detail next = Detail::Welcome;
    if (appState_.mode() == AppState::Mode::Favorites) {
        next = Detail::Favorites;
    } else if (const auto& id = appState_.selectedConversationId();
               id && library_.conversations().count(id->toStdString())) {
        next = Detail::Conversation;
    }
    if (next == detail_) return;
    detail_ = next;
    emit detailChanged();
}

void WindowCommands::updateBadge() {
    const auto* active = collections_.active();
    const int count = active ? int(active->items.size()) : 0;
    if (count == badgeCount_) return;
    badgeCount_ = count;
    emit badgeCountChanged();
}

QString WindowCommands::shortcutText(const QString& portable) {
    return QKeySequence(portable, QKeySequence::PortableText).toString(QKeySequence::NativeText);
}

void WindowCommands::importExport() { ImportPanel::run(dialogs_, library_); }

void WindowCommands::reload() { library_.reload(); }

void WindowCommands::collectCurrentChat() {
    const auto& id = appState_.selectedConversationId();
    if (!id) return;
    if (collections_.contains(*id)) collections_.remove(*id);
    else collections_.add(*id);
    appState_.setShowCollection(true);
}

bool WindowCommands::drop(const QList<QUrl>& urls) { return ImportPanel::drop(urls, library_); }

QStringList WindowCommands::iconSymbols() const { return IconTable::symbols(); }

void WindowCommands::checkWhatsNew() {
    if (settings_.whatsNew20Shown() || showWhatsNew_) return;
    showWhatsNew_ = true;
    emit showWhatsNewChanged();
}

void WindowCommands::whatsNewClosed() {
    settings_.setWhatsNew20Shown(true);
    if (!showWhatsNew_) return;
    showWhatsNew_ = false;
    emit showWhatsNewChanged();
}

}  // namespace brinquell
