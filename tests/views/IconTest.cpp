/*
 * Checks that icons and brand marks are rendered as the views need them, by counting and comparing
 * pixels instead of matching stored pictures. The helpers reduce an image to a few numbers: how
 * many pixels are drawn and tinted, the box the ink fills, and how far two images differ in
 * coverage. The test slots render through IconImageProvider and hold those numbers against limits
 * that leave room for antialiasing. The remaining slots check the size steps of the mark, the
 * installed icon file and WebP decoding. The slots share no state, so each can run alone.
 */
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QTest>

#include <vector>

#include "BrandMark.h"
#include "IconImageProvider.h"
#include "IconTable.h"

using namespace brinquell;

namespace {

// Pixels that are not transparent, and how many carry the tint.
std::pair<int, int> inked(const QImage& image, const QColor& tint) {
    int drawn = 0, tinted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Pixels less than half opaque are left out, so faint antialiased edges count neither
            // as drawn nor as tinted.
            if (c.alpha() < 128) continue;
            ++drawn;
            if (std::abs(c.red() - tint.red()) < 8 && std::abs(c.green() - tint.green()) < 8 &&
                std::abs(c.blue() - tint.blue()) < 8)
                ++tinted;
        }
    return {drawn, tinted};
}

// The box of the drawn pixels; with `largestShape`, of the largest connected shape alone.
QRect inkBox(const QImage& image, bool largestShape) {
    const int w = image.width(), h = image.height();
    auto drawn = [&](int x, int y) { return image.pixelColor(x, y).alpha() >= 128; };
    // One entry per pixel, row by row: in an image 48 wide, (5, 2) is entry 2 * 48 + 5 = 101.
    std::vector<int> seen(std::size_t(w * h), 0);
    QRect best;
    int bestCount = 0;
    QRect all;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A drawn pixel not seen yet starts a new shape; the loop below then floods the whole
            // of it, so no shape is counted twice.
            if (!drawn(x, y) || seen[std::size_t(y * w + x)]) continue;
            QRect box(x, y, 1, 1);
            int count = 0;
            std::vector<QPoint> todo{{x, y}};
            seen[std::size_t(y * w + x)] = 1;
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                ++count;
                box = box.united(QRect(p, QSize(1, 1)));
                // Only the four direct neighbours connect, so shapes that touch at a corner remain
                // separate.
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint n = p + d;
                    if (n.x() < 0 || n.y() < 0 || n.x() >= w || n.y() >= h) continue;
                    if (seen[std::size_t(n.y() * w + n.x())] || !drawn(n.x(), n.y())) continue;
                    // Marked when queued, not when taken out; otherwise two neighbours could queue
                    // the same pixel and inflate `count`.
                    seen[std::size_t(n.y() * w + n.x())] = 1;
                    todo.push_back(n);
                }
            }
            all = all.united(box);
            // Size means pixels, not box area; on a tie the shape met first in the row scan stays.
            if (count > bestCount) {
                bestCount = count;
                best = box;
            }
        }
    // With nothing drawn both are null rectangles, of width and height 0.
    return largestShape ? best : all;
}

// Counts pixels whose alpha differs by more than 96 of 255; colour is ignored. `b` must be at
// least as large as `a`, whose size sets the loops.
int difference(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(a.pixelColor(x, y).alpha() - b.pixelColor(x, y).alpha()) > 96) ++n;
    return n;
}

}  // namespace

class IconTest : public QObject {
    Q_OBJECT

private slots:
    void everySymbolDrawsInTheCallersColour() {
        const QColor tint("#0b4f6c");
        for (const QString& symbol : IconTable::symbols()) {
            QVERIFY2(IconTable::file(symbol), qPrintable(symbol));
            const QImage image = IconImageProvider::render(symbol, tint, QSize(32, 32));
            QCOMPARE(image.size(), QSize(32, 32));
            auto [drawn, tinted] = inked(image, tint);
            QVERIFY2(drawn > 20, qPrintable(symbol));
            // Nine tenths in whole numbers: 200 drawn pixels need at least 180 tinted ones.
            QVERIFY2(tinted * 10 >= drawn * 9, qPrintable(symbol));  // drawn in the tint, not the file's colour
        }
        QVERIFY(!IconTable::file(QStringLiteral("no.such.symbol")));
        auto [drawn, tinted] = inked(IconImageProvider::render(QStringLiteral("no.such.symbol"), tint, {16, 16}), tint);
        QCOMPARE(drawn, 0);
    }

    void pairsShownOnlyByTheIconDiffer() {
        const std::pair<const char*, const char*> pairs[] = {
            {"star", "star.fill"},
            {"tray.and.arrow.down", "tray.full.fill"},
            {"wrench.and.screwdriver", "wrench.and.screwdriver.fill"},
            {"tray", "tray.full"},
        };
        // The limit grows with the area: 121 / 8 = 15 pixels at side 11, 256 / 8 = 32 at side 16.
        for (int side : {11, 16}) {
            for (const auto& [a, b] : pairs) {
                const QImage first = IconImageProvider::render(a, Qt::black, QSize(side, side));
                const QImage second = IconImageProvider::render(b, Qt::black, QSize(side, side));
                QVERIFY2(difference(first, second) >= side * side / 8, a);
            }
        }
    }

    // The two authors' symbols of a favourite card stand side by side at one size: Claude's
    // sparkle is one shape as tall as the person, not a small diamond with two dots beside it.
    void theCardsAuthorSymbolsAreAlike() {
        const int side = 48;
        const QImage person = IconImageProvider::render(QStringLiteral("person.fill"), Qt::black, QSize(side, side));
        const QImage sparkle = IconImageProvider::render(QStringLiteral("sparkle"), Qt::black, QSize(side, side));
        // The person's box spans all its shapes, the sparkle's only its largest, so loose dots
        // cannot add to the sparkle's height.
        const QRect personBox = inkBox(person, false), sparkleShape = inkBox(sparkle, true);
        QVERIFY2(sparkleShape.height() * 10 >= personBox.height() * 9,
                 qPrintable(
                     QStringLiteral("sparkle %1 tall, person %2").arg(sparkleShape.height()).arg(personBox.height())));
        QVERIFY(sparkleShape.width() >= personBox.width());
    }

    void theRequestedPixelSizeIsDrawn() {
        IconImageProvider provider;
        QSize size;
        // The id is the symbol, a slash and the colour in hex without "#"; the mark's id further
        // down has no colour part.
        const QImage image = provider.requestImage(QStringLiteral("magnifyingglass/ff0000"), &size, QSize(48, 48));
        QCOMPARE(size, QSize(48, 48));
        QVERIFY(inked(image, Qt::red).second > 40);
        const QImage mark = provider.requestImage(QStringLiteral("mark.full"), &size, QSize(64, 64));
        QCOMPARE(mark.pixelColor(32, 8).alpha(), 255);
    }

    void brandMarkBySize() {
        // Each step includes its lower bound, and fractions are not rounded up: 29.9 is still
        // small.
        QCOMPARE(BrandMark::forSide(29.9), QStringLiteral("small"));
        QCOMPARE(BrandMark::forSide(30), QStringLiteral("medium"));
        QCOMPARE(BrandMark::forSide(55.9), QStringLiteral("medium"));
        QCOMPARE(BrandMark::forSide(56), QStringLiteral("full"));
        for (const char* which : {"full", "medium", "small"})
            QVERIFY(!IconImageProvider::renderMark(QLatin1String(which), QSize(40, 40)).isNull());
        QVERIFY(BrandMark::svg(QStringLiteral("huge")).isEmpty());
    }

    // The icon that `make install` puts into the desktop's icon theme is the window's full mark.
    void theInstalledIconIsTheFullMark() {
        QFile file(QStringLiteral(BRINQUELL_VIEWS_TEST_DIR "/../../resources/desktop/org.brinquell.Brinquell.svg"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        // Only the file's outer whitespace is trimmed; the rest must match byte for byte.
        QCOMPARE(file.readAll().trimmed(), BrandMark::svg(QStringLiteral("full")));
    }

    void webpImagesDecode() {
        QVERIFY2(QImageReader::supportedImageFormats().contains("webp"), "the WebP image plugin is missing");
        QImage source(40, 30, QImage::Format_RGB32);
        source.fill(QColor("#5db3d5"));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(source.save(&buffer, "WEBP"));
        QImage decoded;
        QVERIFY(decoded.loadFromData(bytes));
        QCOMPARE(decoded.size(), QSize(40, 30));
        // Lossy compression may shift the colour, so blue may be anything from 202 to 224 around
        // 213.
        QVERIFY(std::abs(decoded.pixelColor(20, 15).blue() - 0xd5) < 12);
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc code has to be included after it.
QTEST_MAIN(IconTest)
#include "IconTest.moc"
