#pragma once

#include <QQuickImageProvider>

namespace brinquell {

// "image://icon/<symbol>/<rrggbb or aarrggbb>": a bundled symbol drawn in the caller's colour at
// the requested pixel size. "image://icon/mark.full" (and "mark.medium", "mark.small") draw
// the brand mark. An unknown symbol gives a transparent image.
class IconImageProvider : public QQuickImageProvider {
public:
    IconImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The drawing itself, for tests and the icon sheet.
    static QImage render(const QString& symbol, const QColor& color, const QSize& pixelSize);
    static QImage renderMark(const QString& which, const QSize& pixelSize);
};

}  // namespace brinquell
