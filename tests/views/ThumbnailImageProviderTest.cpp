// The image provider of the window's thumbnails: answers off the main thread, from the cache.
#include <QGuiApplication>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <memory>

#include "TestImages.h"
#include "TestSupport.h"
#include "ThumbnailImageProvider.h"
#include "images/ThumbnailCache.h"

using namespace brinquell;
using test::encode;
using test::sample;
namespace fs = std::filesystem;

class ThumbnailImageProviderTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> dir_;
    void put(const QString& name, const QByteArray& bytes) { test::writeFile(dir_->path() / name.toStdString(), bytes.toStdString()); }

private slots:
    void init() { dir_ = std::make_unique<test::TempDir>(); }

    void theImageProviderAnswersOffTheMainThread() {
        put(test::storedName("p"), encode(sample(), "png"));
        ThumbnailCache cache(dir_->path());
        ThumbnailImageProvider provider(cache);
        std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(test::storedName("p"), QSize(10, 10)));
        QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
        QVERIFY(finished.wait(120000));
        std::unique_ptr<QQuickTextureFactory> texture(response->textureFactory());
        QVERIFY(texture);
        QCOMPARE(texture->image().size(), QSize(10, 5));
        QVERIFY(!cache.cached(test::storedName("p"), 10).isNull());

        // A cache hit is ready at once; its answer must still arrive after the caller connects.
        std::unique_ptr<QQuickImageResponse> hit(provider.requestImageResponse(test::storedName("p"), QSize(10, 10)));
        QSignalSpy hitFinished(hit.get(), &QQuickImageResponse::finished);
        QVERIFY(hitFinished.wait(120000));
        QVERIFY(hit->errorString().isEmpty());

        std::unique_ptr<QQuickImageResponse> missing(provider.requestImageResponse(test::storedName("nope"), QSize(10, 10)));
        QSignalSpy missingFinished(missing.get(), &QQuickImageResponse::finished);
        QVERIFY(missingFinished.wait(120000));
        QVERIFY(!missing->errorString().isEmpty());

        // The id arrives percent-encoded: a path hidden in it is refused after decoding, even
        // when the file it names is a readable image.
        fs::create_directory(dir_->path() / "sub");
        put(QStringLiteral("sub/") + test::storedName("p"), encode(sample(), "png"));
        std::unique_ptr<QQuickImageResponse> escaped(
            provider.requestImageResponse(QStringLiteral("sub%2F") + test::storedName("p"), QSize(10, 10)));
        QSignalSpy escapedFinished(escaped.get(), &QQuickImageResponse::finished);
        QVERIFY(escapedFinished.wait(120000));
        QVERIFY(!escaped->errorString().isEmpty());
    }
};

QTEST_MAIN(ThumbnailImageProviderTest)
#include "ThumbnailImageProviderTest.moc"
