/*
 * Holds the colours and font families of rich text and renders strings with them for the view. A
 * setter that changes the style emits styleChanged; strings already handed out keep their old
 * look, so the view must ask for them again. Links pass a check before they reach the desktop.
 */
#include "markdown/MarkdownText.h"

#include <QDesktopServices>
#include <QUrl>

#include "markdown/MarkdownParser.h"
#include "model/SearchQuery.h"

namespace brinquell {

// An unchanged value returns early, here and in the other setters, so that setting the same theme
// again causes no new rendering.
void MarkdownText::setCodeBackground(const QColor& color) {
    if (color == style_.codeBackground) return;
    style_.codeBackground = color;
    emit styleChanged();
}

void MarkdownText::setLinkColor(const QColor& color) {
    if (color == style_.link) return;
    style_.link = color;
    emit styleChanged();
}

void MarkdownText::setHighlight(const QColor& color) {
    if (color == style_.highlight) return;
    style_.highlight = color;
    emit styleChanged();
}

void MarkdownText::setMonoFamily(const QString& family) {
    if (family == style_.monoFamily) return;
    style_.monoFamily = family;
    emit styleChanged();
}

void MarkdownText::setBorderColor(const QColor& color) {
    if (color == style_.border) return;
    style_.border = color;
    emit styleChanged();
}

void MarkdownText::setBodyFamily(const QString& family) {
    if (family == style_.bodyFamily) return;
    style_.bodyFamily = family;
    emit styleChanged();
}

QString MarkdownText::inlineText(const QString& text, const QString& query) const {
    SearchQuery q(query.toStdString());
    return MarkdownParser::inlineText(text.toStdString(), &q, style_);
}

QString MarkdownText::highlighted(const QString& text, const QString& query, bool bold) const {
    return MarkdownParser::highlightedPlain(text.toStdString(), SearchQuery(query.toStdString()), style_,
                                            bold ? HighlightMark::bold : HighlightMark::background);
}

bool MarkdownText::isOpenableLink(const QString& url) const {
    return InlineMarkdown::isOpenableLink(url.toStdString());
}

// Does its own check, so a caller need not ask isOpenableLink() first. False can mean a refused
// link or a desktop that could not open it.
bool MarkdownText::openLink(const QString& url) const {
    if (!isOpenableLink(url)) return false;
    return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

}  // namespace brinquell
