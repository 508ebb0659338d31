#pragma once

#include <QColor>
#include <QObject>
#include <QString>

#include "markdown/StyledText.h"

namespace brinquell {

// The Markdown reader's inline operations as QML calls them: rich text for Text and TextEdit,
// coloured from the theme, and the one place where a link from a transcript is opened.
class MarkdownText : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor codeBackground READ codeBackground WRITE setCodeBackground NOTIFY styleChanged FINAL)
    Q_PROPERTY(QColor highlight READ highlight WRITE setHighlight NOTIFY styleChanged FINAL)
    Q_PROPERTY(QColor linkColor READ linkColor WRITE setLinkColor NOTIFY styleChanged FINAL)
    Q_PROPERTY(QString monoFamily READ monoFamily WRITE setMonoFamily NOTIFY styleChanged FINAL)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY styleChanged FINAL)
    Q_PROPERTY(QString bodyFamily READ bodyFamily WRITE setBodyFamily NOTIFY styleChanged FINAL)

public:
    using QObject::QObject;

    const RichTextStyle& style() const { return style_; }
    QColor codeBackground() const { return style_.codeBackground; }
    void setCodeBackground(const QColor& color);
    QColor highlight() const { return style_.highlight; }
    void setHighlight(const QColor& color);
    QColor linkColor() const { return style_.link; }
    void setLinkColor(const QColor& color);
    QString monoFamily() const { return style_.monoFamily; }
    void setMonoFamily(const QString& family);
    QColor borderColor() const { return style_.border; }
    void setBorderColor(const QColor& color);
    QString bodyFamily() const { return style_.bodyFamily; }
    void setBodyFamily(const QString& family);

    // Inline Markdown with the terms of `query` marked (nothing marked for an empty query).
    Q_INVOKABLE QString inlineText(const QString& text, const QString& query = QString()) const;
    // A plain text (code, tool output) with the terms marked; bold instead of a background when
    // `bold` is set.
    Q_INVOKABLE QString highlighted(const QString& text, const QString& query, bool bold = false) const;
    Q_INVOKABLE bool isOpenableLink(const QString& url) const;
    // Opens http, https and mailto links with the desktop; anything else is refused.
    Q_INVOKABLE bool openLink(const QString& url) const;

signals:
    void styleChanged();

private:
    RichTextStyle style_;
};

}  // namespace brinquell
