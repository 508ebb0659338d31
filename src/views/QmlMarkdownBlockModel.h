#pragma once

#include <QQmlParserStatus>

#include "markdown/MarkdownBlockModel.h"

namespace brinquell {

// The Markdown block model as QML makes it (registered in QmlTypes.h as MarkdownBlockModel): it
// styles its text once, when QML has set all of its properties, not again for each of them.
class QmlMarkdownBlockModel : public brinquell::MarkdownBlockModel,  // qualified for QML's type registry
                              public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)

public:
    explicit QmlMarkdownBlockModel(QObject* parent = nullptr) : MarkdownBlockModel(parent) {}

    void classBegin() override { setDeferred(true); }
    void componentComplete() override { setDeferred(false); }
};

}  // namespace brinquell
