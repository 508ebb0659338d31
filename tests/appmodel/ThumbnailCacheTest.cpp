/*
 * Checks ThumbnailCache against real image files: what size and colours a load gives, which names
 * it refuses, and when entries are kept or dropped. Before each test a new temporary folder is
 * made; the test writes its files there with put(), builds a cache on the folder and loads through
 * loadNow(). Loads are asynchronous in the cache but waited for here, so count(), bytes() and
 * cached() can be checked right after. The pictures come from sample(), 40 x 20 with a red left
 * and a blue right half.
 */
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

QString stored(const char* seed, const char* mediaType = "image/png") { return test::storedName(seed, mediaType); }

// A JPEG whose EXIF block says "rotate 90° clockwise to show" (orientation 6).
QByteArray jpegWithOrientation6(const QImage& image) {
    QByteArray jpeg = encode(image, "jpeg");
    const char tiff[] = {'M', 'M', 0, 42, 0, 0, 0, 8,           // big-endian header, first IFD at 8
                         0, 1,                                  // one entry
                         0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0,   // Orientation, SHORT, 1, value 6
                         0, 0, 0, 0};                           // no next IFD
    // The size 6 is given because the text holds NULs: without it QByteArray would stop after
    // "Exif".
    QByteArray payload = QByteArray("Exif\0\0", 6) + QByteArray(tiff, sizeof tiff);
    // The segment length counts its own two bytes but not the marker: 6 + 26 bytes of payload give
    // 34, written high byte first as 0, 34.
    const int length = payload.size() + 2;
    QByteArray app1;
    app1.append(char(0xFF)).append(char(0xE1)).append(char(length >> 8)).append(char(length & 0xFF)).append(payload);
    return jpeg.left(2) + app1 + jpeg.mid(2);   // right after the start-of-image marker
}

// Wide thresholds, as JPEG and WebP are lossy and don't give back exact colours.
bool reddish(QRgb c) { return qRed(c) > 150 && qBlue(c) < 100; }
bool bluish(QRgb c) { return qBlue(c) > 150 && qRed(c) < 100; }

// Waits without running the event loop. A failed load must still deliver a result, a null image,
// for result() to return.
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
    void put(const QString& name, const QByteArray& bytes) { test::writeFile(dir_->path() / name.toStdString(), bytes.toStdString()); }

private slots:
    void init() { dir_ = std::make_unique<test::TempDir>(); }

    void anOrientedImageComesBackUpright() {
        put(stored("rotated", "image/jpeg"), jpegWithOrientation6(sample()));
        ThumbnailCache cache(dir_->path());
        QImage image = loadNow(cache, stored("rotated", "image/jpeg"), 400);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(20, 40));
        // Turned clockwise, the red left half is now on top.
        QVERIFY(reddish(image.pixel(10, 5)));
        QVERIFY(bluish(image.pixel(10, 34)));

        // The limit holds for the longer side: 20 x 40 shrinks by four to 5 x 10.
        QImage small = loadNow(cache, stored("rotated", "image/jpeg"), 10);
        QCOMPARE(small.size(), QSize(5, 10));
        QCOMPARE(cache.count(), 2u);   // one entry per size
        QCOMPARE(cache.cached(stored("rotated", "image/jpeg"), 10).size(), QSize(5, 10));
    }

    void aMissingFileGivesNothingUntilItExists() {
        ThumbnailCache cache(dir_->path());
        QVERIFY(cache.cached(stored("later"), 64).isNull());
        QVERIFY(loadNow(cache, stored("later"), 64).isNull());
        // A failure leaves no entry; a remembered null would hide the file written next.
        QCOMPARE(cache.count(), 0u);
        put(stored("later"), encode(sample(), "png"));
        QImage image = loadNow(cache, stored("later"), 64);
        QCOMPARE(image.size(), QSize(40, 20));   // never enlarged
        QCOMPARE(cache.cached(stored("later"), 64), image);
        put(stored("broken"), QByteArray("not an image"));
        QVERIFY(loadNow(cache, stored("broken"), 64).isNull());
        QCOMPARE(cache.count(), 1u);
    }

    void webpDecodes() {
        QVERIFY2(QImageWriter::supportedImageFormats().contains("webp"), "the WebP image plugin is missing");
        put(stored("bild", "image/webp"), encode(sample(), "webp"));
        ThumbnailCache cache(dir_->path());
        // Halved to 20 x 10, so x = 2 lies in the red half and x = 17 in the blue one.
        QImage image = loadNow(cache, stored("bild", "image/webp"), 20);
        QCOMPARE(image.size(), QSize(20, 10));
        QVERIFY(reddish(image.pixel(2, 5)));
        QVERIFY(bluish(image.pixel(17, 5)));
    }

    void onlyStoredNamesInsideTheFolder() {
        const fs::path inner = dir_->path() / "images";
        fs::create_directory(inner);
        const QString outside = stored("outside"), sub = stored("sub"), pipe = stored("pipe");
        put(outside, encode(sample(), "png"));
        test::writeFile(inner / sub.toStdString(), encode(sample(), "png").toStdString());
        test::writeFile(inner / "plain.png", encode(sample(), "png").toStdString());
        ::mkfifo((inner / pipe.toStdString()).c_str(), 0600);   // must not block a reader
        ThumbnailCache cache(inner);
        // Several of these lead to images that exist, so a null result can't come from a missing
        // file.
        const QStringList refused = {QStringLiteral("../") + outside, QStringLiteral("/etc/passwd"), QString(),
                                     QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/../") + sub,
                                     QStringLiteral("file://") + QString::fromStdString((inner / sub.toStdString()).string()),
                                     QStringLiteral("plain.png"), pipe};
        for (const QString& name : refused) QVERIFY2(loadNow(cache, name, 64).isNull(), qPrintable(name));
        // The same image under its bare name loads, so the refusals above are due to the names.
        QVERIFY(!loadNow(cache, sub, 64).isNull());
    }

    void entriesAndBytesAreBounded() {
        put(stored("a"), encode(sample(), "png"));
        const std::size_t oneImage = static_cast<std::size_t>(sample().sizeInBytes());   // 40 x 20 x 4
        ThumbnailCache byCount(dir_->path(), 3, 1u << 30);
        // Nothing is enlarged, so all six loads give the same 40 x 20 picture, yet each requested
        // size is its own entry. Of 40 to 45 the last three stay.
        for (int px = 40; px < 46; ++px) loadNow(byCount, stored("a"), px);
        QCOMPARE(byCount.count(), 3u);
        QVERIFY(byCount.cached(stored("a"), 40).isNull());   // the least recently used went
        QVERIFY(!byCount.cached(stored("a"), 45).isNull());

        // Here the bytes are the limit: two images take 6400 of 6410, a third would need 9600.
        ThumbnailCache byBytes(dir_->path(), 400, oneImage * 2 + 10);
        for (int px = 40; px < 46; ++px) loadNow(byBytes, stored("a"), px);
        QCOMPARE(byBytes.count(), 2u);
        QVERIFY(byBytes.bytes() <= oneImage * 2 + 10);
    }
};

// The moc output is included below since the Q_OBJECT class is defined in this .cpp, not in a
// header.
QTEST_MAIN(ThumbnailCacheTest)
#include "ThumbnailCacheTest.moc"
