/*
 * Turns a prompt's text into rich text with the search's terms marked. Each setter that changes
 * something ends in restyle, which outdates the former request and hands show its result: styled
 * on the spot, taken from a cache that all objects share, or plain first and styled later by a
 * worker.
 */
#include "markdown/InlineStyledText.h"

#include <memory>
#include <string>

#include "markdown/MarkdownParser.h"
#include "markdown/MarkdownText.h"
#include "markdown/SizedCache.h"
#include "model/SearchQuery.h"
#include "stores/WorkQueue.h"

namespace brinquell {

namespace {

using Styled = std::shared_ptr<const QString>;

// The styled prompt texts shown lately, keyed by text, search and style.
SizedCache<Styled>& cache() {
    // The limit is in the unit of the cost given to insert, bytes: 16 times 1,048,576.
    static SizedCache<Styled> c(16u << 20);
    return c;
}

std::string keyOf(const std::string& text, const std::string& query, const RichTextStyle& style) {
    // Colours are named with their alpha, so a change of transparency alone makes a new key. An
    // invalid highlightText leaves its field empty, apart from every valid colour.
    std::string key = style.codeBackground.name(QColor::HexArgb).toStdString() + "|" +
                      style.highlight.name(QColor::HexArgb).toStdString() + "|" +
                      (style.highlightText.isValid() ? style.highlightText.name(QColor::HexArgb).toStdString() : "") + "|" +
                      style.link.name(QColor::HexArgb).toStdString() + "|" + style.monoFamily.toStdString() + "|" +
                      query + "|";
    key += text;
    return key;
}

QString style(const std::string& text, const std::string& query, const RichTextStyle& richStyle) {
    const SearchQuery search(query);
    return MarkdownParser::inlineText(text, &search, richStyle);
}

// The text as it reads before it is styled: escaped, with its line breaks.
QString plain(const QString& text) { return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")); }

}  // namespace

InlineStyledText::InlineStyledText(QObject* parent) : QObject(parent) {}

// A job not yet begun returns at its check; one already styling runs to its end, as the token is
// read just once.
InlineStyledText::~InlineStyledText() { cancel_.cancel(); }

void InlineStyledText::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    emit textChanged();
    restyle();
}

void InlineStyledText::setHighlight(const QString& highlight) {
    if (highlight == highlight_) return;
    highlight_ = highlight;
    emit highlightChanged();
    restyle();
}

void InlineStyledText::setInlineStyle(MarkdownText* style) {
    if (style == inlineStyle_) return;
    // Otherwise the former style's changes would go on restyling this text.
    disconnect(styleConnection_);
    inlineStyle_ = style;
    if (style) styleConnection_ = connect(style, &MarkdownText::styleChanged, this, &InlineStyledText::restyle);
    emit inlineStyleChanged();
    restyle();
}

void InlineStyledText::restyle() {
    // Cancelling can't stop a job past its check or a result already queued; the number lets those
    // be told from the current request.
    const quint64 generation = ++generation_;
    cancel_.cancel();
    cancel_ = CancelToken();
    const RichTextStyle richStyle = inlineStyle_ ? inlineStyle_->style() : RichTextStyle();
    std::string text = text_.toStdString();
    std::string query = highlight_.toStdString();
    if (text_.size() <= kAtOnceChars) {
        show(style(text, query, richStyle), true);
        return;
    }
    std::string key = keyOf(text, query, richStyle);
    if (Styled hit = cache().find(key)) {
        show(*hit, true);
        return;
    }
    // Shown plain until the styled text is there; a newer text or search drops this result.
    show(plain(text_), false);
    if (!work_) work_ = std::make_unique<WorkQueue>();
    // The job works on its own copies, since the members may change on the object's thread while
    // it runs.
    work_->post([this, generation, cancel = cancel_, key = std::move(key), text = std::move(text),
                 query = std::move(query), richStyle] {
        if (cancel.isCancelled()) return;
        auto styled = std::make_shared<const QString>(style(text, query, richStyle));
        // Stored even if the request is outdated by now, so that going back to that text finds it.
        // A key of 3,000 bytes with 4,000 styled characters costs 11,000.
        cache().insert(key, styled, key.size() + static_cast<std::size_t>(styled->size()) * sizeof(QChar));
        QMetaObject::invokeMethod(
            this,
            [this, generation, styled] {
                // Runs on the object's thread, where generation_ is also changed, so the
                // comparison needs no lock.
                if (generation == generation_) show(*styled, true);
            },
            Qt::QueuedConnection);
    });
}

void InlineStyledText::show(QString styled, bool ready) {
    if (styled != styled_) {
        // Set before ready_, so that a handler of readyChanged already reads the text that belongs
        // to it.
        styled_ = std::move(styled);
        emit styledChanged();
    }
    if (ready != ready_) {
        ready_ = ready;
        emit readyChanged();
    }
}

}  // namespace brinquell
