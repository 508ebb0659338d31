#pragma once

#include <QObject>
#include <QString>

#include "markdown/MarkdownText.h"
#include "models/TranscriptModel.h"
#include "stores/RowViewState.h"
#include "transcript/RowActions.h"

namespace brinquell {

// What every block of a transcript's list shares with the others (registered in QmlTypes.h as
// TranscriptContext): the rows (where an opened tool call reads its output), the row-local view
// state, the row actions, the row marked for a moment, the search whose terms are marked, and
// what opens the links the reader clicks.
class TranscriptContext : public QObject {
    Q_OBJECT
    Q_PROPERTY(brinquell::TranscriptModel* transcript MEMBER transcript_ NOTIFY changed FINAL)
    Q_PROPERTY(brinquell::RowViewState* rowState MEMBER rowState_ NOTIFY changed FINAL)
    Q_PROPERTY(brinquell::RowActions* actions MEMBER actions_ NOTIFY changed FINAL)
    // The transcript row marked after a jump; empty for none.
    Q_PROPERTY(QString flashRow MEMBER flashRow_ NOTIFY flashRowChanged FINAL)
    // The applied search; empty for none.
    Q_PROPERTY(QString highlight MEMBER highlight_ NOTIFY changed FINAL)
    Q_PROPERTY(brinquell::MarkdownText* links MEMBER links_ NOTIFY changed FINAL)

public:
    using QObject::QObject;

signals:
    void changed();
    void flashRowChanged();

private:
    // Made beside the list in the same view, and gone with it.
    TranscriptModel* transcript_ = nullptr;
    RowViewState* rowState_ = nullptr;
    RowActions* actions_ = nullptr;
    QString flashRow_;
    QString highlight_;
    MarkdownText* links_ = nullptr;
};

}  // namespace brinquell
