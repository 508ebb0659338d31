/*
 * Holds one text and a single-shot timer that clears it; the functions with fixed wordings all go
 * through show.
 */
#include "stores/Notices.h"

#include <QFileInfo>

#include "texts/SessionText.h"

namespace brinquell {

Notices::Notices(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setInterval(kShownMs);
    connect(&timer_, &QTimer::timeout, this, &Notices::dismiss);
}

void Notices::show(const QString& text) {
    if (text.isEmpty()) return;
    // Started before the comparison, so a text repeated after 3 of its 4 seconds stays for another
    // 4, without a change signal.
    timer_.start();
    if (text == current_) return;
    current_ = text;
    emit currentChanged();
}

void Notices::dismiss() {
    // Needed when called by hand, so that no old timeout is left running.
    timer_.stop();
    if (current_.isEmpty()) return;
    current_.clear();
    emit currentChanged();
}

void Notices::showImported(int count) {
    if (count == 0) show(tr("Alle Chats waren schon da"));
    else show(count == 1 ? tr("1 Chat importiert") : tr("%1 Chats importiert").arg(count));
}

void Notices::showSaved(const QString& path) {
    // The name comes from a conversation's title.
    show(tr("„%1“ gesichert").arg(SessionText::isolated(QFileInfo(path).fileName())));
}

void Notices::showCopiedWithoutBrowser() { show(tr("Kein Browser gefunden – der Text ist kopiert")); }

}  // namespace brinquell
