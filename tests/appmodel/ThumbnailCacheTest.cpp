#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

#include <filesystem>

#include "TestImages.h"
#include "TestSupport.h"
#include "images/ThumbnailCache.h"

using namespace brinquell;
using test::encode;
using test::sample;
namespace fs = std::filesystem;

namespace {

// A JPEG whose EXIF block says "rotate 90° clockwise to show" (orientation 6).
QByteArray jpegWithOrientation6(const QImage& image) {
    QByteArray jpeg = encode(image, "jpeg");
    const char tiff[] = {'M', 'M', 0, 42, 0, 0, 0, 8,           // big-endian header, first IFD at 8
                         0, 1,                                  // one entry
                         0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0,   // Orientation, SHORT, 1, value 6
                         0, 0, 0, 0};                           // no next IFD
    QByteArray payload = QByteArray("Exif\0\0", 6) + QByteArray(tiff, sizeof tiff);
    const int length = payload.size() + 2;
    QByteArray app1;
    app1.append(char(0xFF)).append(char(0xE1)).append(char(length >> 8)).append(char(length & 0xFF)).append(payload);
    return jpeg.left(2) + app1 + jpeg.mid(2);   // right after the start-of-image marker
}

bool reddish(QRgb c) { return qRed(c) > 150 && qBlue(c) < 100; }
bool bluish(QRgb c) { return qBlue(c) > 150 && qRed(c) < 100; }

QImage loadNow(ThumbnailCache& cache, const QString& name, int maxPixel) {
    auto future = cache.load(name, maxPixel);
    future.waitForFinished();
    return future.result();
}

}  // namespace

class ThumbnailCacheTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> dir_;
    void put(const std::string& name, const QByteArray& bytes) { test::writeFile(dir_->path() / name, bytes.toStdString()); }

private slots:
    void init() { dir_ = std::make_unique<test::TempDir>(); }

    void anOrientedImageComesBackUpright() {
        put("rotated.jpg", jpegWithOrientation6(sample()));
        ThumbnailCache cache(dir_->path());
        QImage image = loadNow(cache, QStringLiteral("rotated.jpg"), 400);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(20, 40));
        // Turned clockwise, the red left half is now on top.
        QVERIFY(reddish(image.pixel(10, 5)));
        QVERIFY(bluish(image.pixel(10, 34)));

        QImage small = loadNow(cache, QStringLiteral("rotated.jpg"), 10);
        QCOMPARE(small.size(), QSize(5, 10));
        QCOMPARE(cache.count(), 2u);   // one entry per size
        QCOMPARE(cache.cached(QStringLiteral("rotated.jpg"), 10).size(), QSize(5, 10));
    }

    void aMissingFileGivesNothingUntilItExists() {
        ThumbnailCache cache(dir_->path());
        QVERIFY(cache.cached(QStringLiteral("later.png"), 64).isNull());
        QVERIFY(loadNow(cache, QStringLiteral("later.png"), 64).isNull());
        QCOMPARE(cache.count(), 0u);
        put("later.png", encode(sample(), "png"));
        QImage image = loadNow(cache, QStringLiteral("later.png"), 64);
        QCOMPARE(image.size(), QSize(40, 20));   // never enlarged
        QCOMPARE(cache.cached(QStringLiteral("later.png"), 64), image);
        put("broken.png", QByteArray("not an image"));
        QVERIFY(loadNow(cache, QStringLiteral("broken.png"), 64).isNull());
        QCOMPARE(cache.count(), 1u);
    }

    void webpDecodes() {
        QVERIFY2(QImageWriter::supportedImageFormats().contains("webp"), "the WebP image plugin is missing");
        put("bild.webp", encode(sample(), "webp"));
        ThumbnailCache cache(dir_->path());
        QImage image = loadNow(cache, QStringLiteral("bild.webp"), 20);
        QCOMPARE(image.size(), QSize(20, 10));
        QVERIFY(reddish(image.pixel(2, 5)));
        QVERIFY(bluish(image.pixel(17, 5)));
    }

    void onlyPlainNamesInsideTheFolder() {
        const fs::path inner = dir_->path() / "images";
        fs::create_directory(inner);
        put("outside.png", encode(sample(), "png"));
        test::writeFile(inner / "sub.png", encode(sample(), "png").toStdString());
        ::mkfifo((inner / "pipe.png").c_str(), 0600);   // must not block a reader
        ThumbnailCache cache(inner);
        for (const char* name : {"../outside.png", "/etc/passwd", "", ".", "..", "a/../sub.png", "pipe.png"}) {
            QVERIFY2(loadNow(cache, QString::fromUtf8(name), 64).isNull(), name);
        }
        QVERIFY(!loadNow(cache, QStringLiteral("sub.png"), 64).isNull());
        QVERIFY(ThumbnailCache::isPlainName(QStringLiteral("ab12.png")));
        QVERIFY(!ThumbnailCache::isPlainName(QStringLiteral("x/y.png")));
    }

    void entriesAndBytesAreBounded() {
        put("a.png", encode(sample(), "png"));
        const std::size_t oneImage = static_cast<std::size_t>(sample().sizeInBytes());   // 40 x 20 x 4
        ThumbnailCache byCount(dir_->path(), 3, 1u << 30);
        for (int px = 40; px < 46; ++px) loadNow(byCount, QStringLiteral("a.png"), px);
        QCOMPARE(byCount.count(), 3u);
        QVERIFY(byCount.cached(QStringLiteral("a.png"), 40).isNull());   // the least recently used went
        QVERIFY(!byCount.cached(QStringLiteral("a.png"), 45).isNull());

        ThumbnailCache byBytes(dir_->path(), 400, oneImage * 2 + 10);
        for (int px = 40; px < 46; ++px) loadNow(byBytes, QStringLiteral("a.png"), px);
        QCOMPARE(byBytes.count(), 2u);
        QVERIFY(byBytes.bytes() <= oneImage * 2 + 10);
    }
};

QTEST_MAIN(ThumbnailCacheTest)
#include "ThumbnailCacheTest.moc"
