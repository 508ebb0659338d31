#pragma once

#include "screens/FavoritesScreenModel.h"

namespace brinquell {

// The favourites screen's list as QML makes it (registered in QmlTypes.h): one per screen over
// the environment's stores, so every new favourites screen starts grouped by date.
class QmlFavoritesScreenModel : public brinquell::FavoritesScreenModel {  // qualified for QML's type registry
    Q_OBJECT

public:
    explicit QmlFavoritesScreenModel(QObject* parent = nullptr);
};

}  // namespace brinquell
