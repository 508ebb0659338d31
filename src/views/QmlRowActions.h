#pragma once

#include "transcript/RowActions.h"

namespace brinquell {

// The row actions as QML makes them (registered in QmlTypes.h): one per transcript list, over
// the environment's stores.
class QmlRowActions : public brinquell::RowActions {  // qualified for QML's type registry
    Q_OBJECT

public:
    explicit QmlRowActions(QObject* parent = nullptr);
};

}  // namespace brinquell
