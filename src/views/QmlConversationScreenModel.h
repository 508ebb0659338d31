#pragma once

#include "screens/ConversationScreenModel.h"

namespace brinquell {

// The shown conversation's state as QML makes it (registered in QmlTypes.h): one per
// conversation view over the environment's stores and dialogs.
class QmlConversationScreenModel : public brinquell::ConversationScreenModel {  // qualified for QML's type registry
    Q_OBJECT

public:
    explicit QmlConversationScreenModel(QObject* parent = nullptr);
};

}  // namespace brinquell
