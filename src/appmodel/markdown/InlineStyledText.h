#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

#include "foundation/ThreadPool.h"
#include "markdown/MarkdownText.h"

namespace brinquell {

class WorkQueue;

// The rich text of one prompt block (inline Markdown, line breaks kept, the search's terms
// marked), styled off the main thread as answers are. Until a long text's styling arrives the
// text shows plain, so that its row has its height from the start; a text styled before (a row
// scrolled back into view) comes from the cache at once, and a short one is styled at once.
class InlineStyledText : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
    // The search whose terms are marked; empty for none.
    Q_PROPERTY(QString highlight READ highlight WRITE setHighlight NOTIFY highlightChanged FINAL)
    // The colours and the code font; the defaults without one.
    Q_PROPERTY(brinquell::MarkdownText* inlineStyle READ inlineStyle WRITE setInlineStyle NOTIFY inlineStyleChanged FINAL)
    // Rich text for a TextEdit.
    Q_PROPERTY(QString styled READ styled NOTIFY styledChanged FINAL)
    // The styled text is the current text's, search's and style's.
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged FINAL)

public:
    // Texts up to this many characters are styled on the spot: it costs less than a trip to a
    // worker thread.
    static constexpr int kAtOnceChars = 2000;

    explicit InlineStyledText(QObject* parent = nullptr);
    ~InlineStyledText() override;

    QString text() const { return text_; }
    void setText(const QString& text);
    QString highlight() const { return highlight_; }
    void setHighlight(const QString& highlight);
    MarkdownText* inlineStyle() const { return inlineStyle_; }
    void setInlineStyle(MarkdownText* style);
    QString styled() const { return styled_; }
    bool ready() const { return ready_; }

signals:
    void textChanged();
    void highlightChanged();
    void inlineStyleChanged();
    void styledChanged();
    void readyChanged();

private:
    void restyle();
    void show(QString styled, bool ready);

    QString text_;
    QString highlight_;
    QPointer<MarkdownText> inlineStyle_;
    QMetaObject::Connection styleConnection_;
    QString styled_;
    bool ready_ = true;
    quint64 generation_ = 0;
    CancelToken cancel_;
    std::unique_ptr<WorkQueue> work_;  // made for the first long text; last: waits for its job
};

}  // namespace brinquell
