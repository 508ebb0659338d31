#pragma once

#include <QObject>
#include <QString>

#include "texts/Welcome.h"

namespace brinquell {

class FavoritesStore;
class LibraryStore;

// What the welcome screen shows of the library: the greeting and the figures. Follows the
// stores; the greeting is worked out each time the screen asks for it.
class WelcomeModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int claudeCodeCount READ claudeCodeCount NOTIFY figuresChanged)
    Q_PROPERTY(int claudeAICount READ claudeAICount NOTIFY figuresChanged)
    Q_PROPERTY(int favoritesCount READ favoritesCount NOTIFY figuresChanged)
    Q_PROPERTY(int archivedCount READ archivedCount NOTIFY figuresChanged)

public:
    WelcomeModel(const LibraryStore& library, const FavoritesStore& favorites, QObject* parent = nullptr);

    int claudeCodeCount() const { return static_cast<int>(figures_.claudeCode); }
    int claudeAICount() const { return static_cast<int>(figures_.claudeAI); }
    int favoritesCount() const { return static_cast<int>(figures_.favorites); }
    int archivedCount() const { return static_cast<int>(figures_.archived); }

    // By the current hour and the user's first name (AppPaths::userName).
    Q_INVOKABLE QString greeting() const;

signals:
    void figuresChanged();

private:
    void update();

    const LibraryStore& library_;
    const FavoritesStore& favorites_;
    Welcome::Figures figures_;
};

}  // namespace brinquell
