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
    void put(const std::string& name, const QByteArray& bytes) { test::writeFile(dir_->path() / name, bytes.toStdString()); }

private slots:
    void init() { dir_ = std::make_unique<test::TempDir>(); }

    void theImageProviderAnswersOffTheMainThread() {
        put("p.png", encode(sample(), "png"));
        ThumbnailCache cache(dir_->path());
        ThumbnailImageProvider provider(cache);
        std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(QStringLiteral("p.png"), QSize(10, 10)));
        QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
        QVERIFY(finished.wait(120000));
        std::unique_ptr<QQuickTextureFactory> texture(response->textureFactory());
        QVERIFY(texture);
        QCOMPARE(texture->image().size(), QSize(10, 5));
        QVERIFY(!cache.cached(QStringLiteral("p.png"), 10).isNull());

        // A cache hit is ready at once; its answer must still arrive after the caller connects.
        std::unique_ptr<QQuickImageResponse> hit(provider.requestImageResponse(QStringLiteral("p.png"), QSize(10, 10)));
        QSignalSpy hitFinished(hit.get(), &QQuickImageResponse::finished);
        QVERIFY(hitFinished.wait(120000));
        QVERIFY(hit->errorString().isEmpty());

        std::unique_ptr<QQuickImageResponse> missing(provider.requestImageResponse(QStringLiteral("nope.png"), QSize(10, 10)));
        QSignalSpy missingFinished(missing.get(), &QQuickImageResponse::finished);
        QVERIFY(missingFinished.wait(120000));
        QVERIFY(!missing->errorString().isEmpty());
    }
};

QTEST_MAIN(ThumbnailImageProviderTest)
#include "ThumbnailImageProviderTest.moc"
