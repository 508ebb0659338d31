#pragma once

#include "models/ConversationScreen.h"

namespace brinquell {

// The shown conversation's state as QML makes it (registered in QmlTypes.h): one per
// conversation view over the environment's stores and dialogs.
class ConversationScreenItem : public brinquell::ConversationScreen {  // qualified for QML's type registry
    Q_OBJECT

public:
    explicit ConversationScreenItem(QObject* parent = nullptr);
};

}  // namespace brinquell
