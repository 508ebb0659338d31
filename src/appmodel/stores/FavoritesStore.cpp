#include "stores/FavoritesStore.h"

#include <QDateTime>
#include <QVariantMap>

namespace brinquell {

namespace {

QString toQ(const std::string& s) { return QString::fromStdString(s); }
QDateTime toDateTime(Date d) { return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(d.unixTime() * 1000.0)); }

}  // namespace

FavoritesStore::FavoritesStore(std::filesystem::path file, QObject* parent) : QObject(parent), file_(std::move(file)) {
    state_.favorites = FavoriteList::load(file_);
    state_.ids = FavoriteList::idsOf(state_.favorites);
}

void FavoritesStore::applied(const FavoriteList::State& before) {
    if (state_.favorites != before.favorites) emit favoritesChanged();
    if (state_.ids != before.ids) emit idsChanged();
    FavoriteList::save(file_, state_.favorites);
}

void FavoritesStore::toggle(const Favorite& favorite) {
    const auto before = state_;
    FavoriteList::toggle(state_, favorite);
    applied(before);
}

void FavoritesStore::remove(const QString& id) {
    const auto before = state_;
    FavoriteList::remove(state_, id.toStdString());
    applied(before);
}

void FavoritesStore::setNote(const QString& note, const QString& id) {
    const auto before = state_;
    if (!FavoriteList::setNote(state_, note.toStdString(), id.toStdString())) return;
    applied(before);
}

QVariantList FavoritesStore::favoritesList() const {
    QVariantList out;
    for (const auto& f : state_.favorites) {
        QVariantMap m;
        m.insert(QStringLiteral("id"), toQ(f.id));
        m.insert(QStringLiteral("conversationId"), toQ(f.conversationId));
        m.insert(QStringLiteral("messageId"), toQ(f.messageId));
        m.insert(QStringLiteral("role"), toQ(std::string(rawValue(f.role))));
        m.insert(QStringLiteral("text"), toQ(f.text));
        m.insert(QStringLiteral("conversationTitle"), toQ(f.conversationTitle));
        m.insert(QStringLiteral("source"), toQ(std::string(rawValue(f.source))));
        m.insert(QStringLiteral("messageDate"), f.messageDate ? QVariant(toDateTime(*f.messageDate)) : QVariant());
        m.insert(QStringLiteral("addedAt"), toDateTime(f.addedAt));
        m.insert(QStringLiteral("note"), toQ(f.note));
        out << m;
    }
    return out;
}

QStringList FavoritesStore::idsList() const {
    QStringList out;
    for (const auto& id : state_.ids) out << toQ(id);
    return out;
}

}  // namespace brinquell
